// The recent-files list and its items at the end of the File menu.
#include "mru.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include "main_window.h"
#include "temp_folder.h"

namespace ornivel::test {
namespace {

// Gathers the texts of the menu's items from position From to the end, so a test can start at the
// first recent-file item and skip the fixed entries before it.
std::vector<std::string> Captions(QMenu& Menu, int From) {
  std::vector<std::string> Texts;
  const QList<QAction*> Items = Menu.actions();
  for (qsizetype i = From; i < Items.size(); ++i) Texts.push_back(Items[i]->text().toStdString());
  return Texts;
}

// Create gives a capacity of 10, of which 9 names are kept: of the ten files added, f1 is pushed
// out, leaving f10 first and f2 last.
TEST(MRU, KeepsCapacityLessOneNamesNewestFirstWithoutDuplicates) {
  QMenu Menu;
  Menu.addAction("New");
  Menu.addSeparator();
  auto List = TMRU::Create(&Menu);
  // "New" and the separator take positions 0 and 1, so the list's items start at 2.
  EXPECT_EQ(List->FirstIndex, 2);
  EXPECT_EQ(List->Capacity, 10);
  // Files tests false until the first AddFile.
  EXPECT_FALSE(List->Files);
  for (int i = 1; i <= 10; ++i) List->AddFile("/d/f" + std::to_string(i) + ".ovd");
  ASSERT_EQ(List->Files->size(), 9u);
  EXPECT_EQ(List->Files->front(), "/d/f10.ovd");
  EXPECT_EQ(List->Files->back(), "/d/f2.ovd");  // the oldest went
  // The same path in other letter case moves to the top.
  List->AddFile("/D/F5.OVD");
  // The differently cased path replaces its old entry, so the count stays at 9 rather than
  // growing.
  ASSERT_EQ(List->Files->size(), 9u);
  EXPECT_EQ(List->Files->front(), "/D/F5.OVD");
  const std::vector<std::string> Items = Captions(Menu, 2);
  ASSERT_EQ(Items.size(), 9u);
  // Captions are an accelerator number and the name without its folder, in the letter case last
  // added.
  EXPECT_EQ(Items[0], "&1 F5.OVD");
  EXPECT_EQ(Items[1], "&2 f10.ovd");
  EXPECT_EQ(Menu.actions()[2]->statusTip(), "/D/F5.OVD");
  // Each item's data is its zero-based place in the list: the ninth item, at menu position 2 + 8,
  // carries 8.
  EXPECT_EQ(Menu.actions()[2 + 8]->data().toInt(), 8);
}

// Capacities are held to 1..37: -128 and 0 become 1, and 38 and 127 become 37. That gives at most
// 36 items, for the accelerators 1 to 9, 0 and A to Z.
TEST(MRU, CapacitiesAreKeptWithinWhatTheAcceleratorsAllow) {
  const struct {
    std::int32_t Asked, Kept;
  } Cases[] = {{-128, 1}, {0, 1}, {1, 1}, {10, 10}, {37, 37}, {38, 37}, {127, 37}};
  for (const auto& C : Cases) {
    QMenu Menu;
    auto List = TMRU::CreateCap(&Menu, C.Asked);
    EXPECT_EQ(List->Capacity, C.Kept) << C.Asked;
    // Fifty names, each with an ampersand, so that both the trimming and the caption escaping are
    // exercised.
    for (int i = 0; i < 50; ++i) List->AddFile("/f" + std::to_string(i) + "&x.ovd");
    EXPECT_EQ(List->Files->size(), std::size_t(C.Kept - 1)) << C.Asked;
    const std::vector<std::string> Items = Captions(Menu, 0);
    ASSERT_EQ(Items.size(), std::size_t(C.Kept - 1));
    if (C.Kept == 37) {
      // With 36 kept, newest first, item 0 is f49, so item 9 ("&0") is f40 and item 35 ("&Z") is
      // f14; the name's "&" is doubled so that it shows as a plain character.
      EXPECT_EQ(Items[9], "&0 f40&&x.ovd");
      EXPECT_EQ(Items[35], "&Z f14&&x.ovd");
    }
  }
}

TEST(MRU, OpeningAnItemThatMovesToTheTopOpensTheWholePath) {
  // Paths too long to be kept inside the string object itself.
  const std::string A = "/a/folder/with/a/long/name/first.ovd", B = "/b/folder/with/a/long/name/second.ovd";
  QMenu Menu;
  auto List = TMRU::Create(&Menu);
  std::vector<std::string> Opened;
  // OnOpen moves the chosen path to the top, which rebuilds the items while the triggered one is
  // still running; the path it was given must still be whole afterwards.
  List->OnOpen = [&](const std::string& Path) {
    // As opening does: the path goes to the top, then is used again.
    List->AddFile(Path);
    Opened.push_back(Path);
  };
  List->AddFile(A);
  List->AddFile(B);
  Menu.actions()[1]->trigger();  // "&2 first.ovd"
  EXPECT_EQ(Opened, std::vector<std::string>{A});
  // After the reopen, A is first again and B second.
  EXPECT_EQ(*List->Files, (std::vector<std::string>{A, B}));
  EXPECT_EQ(Menu.actions()[0]->statusTip().toStdString(), A);
}

TEST(MRU, TheWindowOpensTheSecondRecentDocumentUnderItsWholeName) {
  TTempFolder Folder;
  // Any message box in this test means the open failed, so it is reported as a failure.
  SetMessageAnswerer([](const TMessageRequest& R) {
    ADD_FAILURE() << R.Text.toStdString();
    return TModalResult::mrOk;
  });
  {
    TForm1 Form;
    Form.show();
    QCoreApplication::processEvents();
    const std::string A = Folder / "a-document-with-a-long-name.ovd", B = Folder / "b-document-with-a-long-name.ovd";
    ASSERT_GE(Form.SaveDocument(A), 0);
    ASSERT_GE(Form.SaveDocument(B), 0);
    // The File menu's recent items begin at position 12; B, saved last, is at 12 and A at 13.
    Form.MRU->Menu->actions()[13]->trigger();  // "&2 a-document..."
    EXPECT_EQ(Form.FileName, A);
    EXPECT_EQ(Form.StatusText().toStdString(), A + " opened successfully");
    EXPECT_EQ(*Form.MRU->Files, (std::vector<std::string>{A, B}));
  }
  SetMessageAnswerer(nullptr);
}

// Opening a missing file shows an error but keeps its entry at the top; a later save then goes
// above it.
TEST(MRU, ChoosingAnItemOpensItsPathAndAFailedOpenKeepsTheEntry) {
  TTempFolder Folder;
  std::vector<TMessageRequest> Asked;
  SetMessageAnswerer([&](const TMessageRequest& R) {
    Asked.push_back(R);
    return TModalResult::mrOk;
  });
  {
    TForm1 Form;
    Form.show();
    QCoreApplication::processEvents();
    const std::string Missing = Folder / "gone.ovd";
    Form.MRU->AddFile(Missing);
    QMenu* File = Form.MRU->Menu;
    ASSERT_TRUE(File);
    // Twelve fixed File menu items, then the single recent entry.
    ASSERT_EQ(File->actions().size(), 13);
    EXPECT_EQ(Form.MRU->FirstIndex, 12);
    File->actions()[12]->trigger();
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Text, "Could not open file");
    EXPECT_EQ(Asked[0].Caption, "Ornivel");
    EXPECT_EQ(Form.MRU->Files->front(), Missing);

    // A save puts the document on top.
    ASSERT_GE(Form.SaveDocument(Folder / "saved.ovd"), 0);
    EXPECT_EQ(Form.MRU->Files->front(), Folder / "saved.ovd");
    EXPECT_EQ(File->actions()[12]->text(), "&1 saved.ovd");
  }
  SetMessageAnswerer(nullptr);
}

}  // namespace
}  // namespace ornivel::test
