/*
 * Drives the main editor window through the `MainWindow` fixture: start-up defaults, command
 * enabling, hints, New, Open, Save, Save As and closing. Each test queues message-box replies in
 * `Answers` and file-dialog results in `Chosen`, where `std::nullopt` stands for a cancelled
 * dialog. It then checks the boxes recorded in `Asked`, the status text and the files left in
 * `Folder`. `Start` comes first in every test, after any `MakeForm` call that sets the command
 * line. `Edit` marks the document modified and titles page 0 "Edited".
 */
#include "main_window_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QListWidget>
#include <QMenu>
#include <QStatusTipEvent>
#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "document_fixture.h"
#include "filestuf.h"
#include "temp_folder.h"
#include "work_area_widget.h"

namespace ornivel::test {
namespace {

// With no command line, the window starts with one page titled "New Slide", snapping to an 8-unit
// grid with compression and undo on. The font table holds the built-in fonts plus the extra ones,
// and an empty `Asked` means start-up raised no box.
TEST_F(MainWindow, StartsWithAnEmptyUntitledDocument) {
  Start();
  EXPECT_EQ(Form->FileName, "(untitled)");
  EXPECT_EQ(Form->windowTitle(), "(untitled) - Ornivel");
  EXPECT_EQ(Application.Title, "(untitled) - Ornivel");
  EXPECT_FALSE(Form->Modified);
  EXPECT_EQ(Form->WorkArea().PageCount(), 1);
  ASSERT_EQ(Form->PageList->count(), 1);
  EXPECT_EQ(Form->PageList->item(0)->text(), "1: New Slide");
  EXPECT_EQ(DocumentInfo.Title, "New Document");
  EXPECT_EQ(DocumentInfo.Author, EnvironmentInfo.UserName);
  EXPECT_TRUE(Form->WorkArea().SnapToGrid);
  EXPECT_EQ(Form->WorkArea().GridSize, 8);
  EXPECT_TRUE(Form->WorkArea().Compressed);
  EXPECT_TRUE(Form->WorkArea().Undoable);
  EXPECT_EQ(FontTable.size(), std::size_t(BuiltInFontCount + ExtraFonts.size()));
  EXPECT_TRUE(Asked.empty());
}

TEST_F(MainWindow, FileCommandsWorkAndTheOthersWaitDisabled) {
  Start();
  for (QAction* A : {Form->New1, Form->Open1, Form->Save1, Form->Saveas1, Form->Exit1, Form->About1, Form->TB_New,
                     Form->TB_Open, Form->TB_Save, Form->GeneratePDF1, Form->GenerateSVG1, Form->TB_ToPDF,
                     Form->TB_ToSVG, Form->DocumentProperties1})
    EXPECT_TRUE(A->isEnabled()) << A->text().toStdString();
  // These commands need a selection or an undo history, so an empty new document leaves them
  // disabled along with the Object menu.
  for (QAction* A : {Form->Undo1, Form->Redo1, Form->Copy1, Form->Cut1, Form->TB_Delete, Form->TB_Props})
    EXPECT_FALSE(A->isEnabled()) << A->text().toStdString();
  EXPECT_FALSE(Form->ObjectMenu->menuAction()->isEnabled());
  EXPECT_EQ(Form->New1->shortcut(), QKeySequence("Ctrl+N"));
  EXPECT_EQ(Form->Exit1->shortcut(), QKeySequence("Alt+F4"));
  EXPECT_EQ(Form->TB_Save->toolTip(), "Save (Ctrl+S)");

  // A selection opens the Object menu and enables Copy and Properties.
  TOrnivelCanvas& WA = Form->WorkArea();
  // `AddToSelection` updates the menus by itself; clearing `Selection` directly does not, so
  // `WorkAreaSelectionChanged` is called by hand before the menu is checked again.
  WA.Add(std::make_unique<TPDFRectangle>(10, 10, 50, 50));
  WA.Selection.clear();
  WA.AddToSelection(0);
  EXPECT_TRUE(Form->ObjectMenu->menuAction()->isEnabled());
  EXPECT_TRUE(Form->Copy1->isEnabled());
  EXPECT_TRUE(Form->TB_Props->isEnabled());
  WA.Selection.clear();
  Form->WorkAreaSelectionChanged();
  EXPECT_FALSE(Form->ObjectMenu->menuAction()->isEnabled());
}

TEST_F(MainWindow, MovingAnObjectWithTheMouseModifiesTheDocument) {
  Start();
  TOrnivelCanvas& WA = Form->WorkArea();
  WA.Add(std::make_unique<TPDFRectangle>(40, 40, 200, 160));
  // `ScreenPoint` maps the model point (100, 100), inside the 40..200 by 40..160 rectangle, to
  // control coordinates, so the press lands on the rectangle only if the view has room to show it.
  ASSERT_TRUE(WA.ViewHasRoom());
  const TPoint From = WA.ScreenPoint({100, 100});
  WA.MouseDown(TMouseButton::mbLeft, ssLeft, From.X, From.Y);
  WA.MouseMove(ssLeft, From.X + 30, From.Y + 20);
  // The drag is 30 right and 20 down, but the check is only that `X1` left 40, because snapping to
  // the grid may round the new position.
  WA.MouseUp(TMouseButton::mbLeft, 0, From.X + 30, From.Y + 20);
  EXPECT_NE(WA.Pages[0].Objects[0]->X1, 40);
  EXPECT_TRUE(Form->Modified);
}

// If hiding and showing again reran start-up, the edited title and the modified flag would be
// reset to a fresh document.
TEST_F(MainWindow, StartUpRunsOnTheFirstShowingOnly) {
  Start();
  Edit();
  Form->hide();
  Form->show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(Form->Modified);
  EXPECT_EQ(Form->WorkArea().Pages[0].Title, "Edited");
  EXPECT_TRUE(Asked.empty());
}

// Neither the empty first entry nor the options are taken as documents. The damaged file gives one
// warning naming it, and `Good` is the first file to load. `Other` would also load, so `FileName`
// equal to `Good` shows that loading stops there.
TEST_F(MainWindow, CommandLineOpensTheFirstDocumentThatLoads) {
  const std::string Good = SampleFile("good.ovd");
  const std::string Other = SampleFile("other.ovd");
  ASSERT_TRUE(WriteStringToFile(Folder / "bad.ovd", "garbage"));
  Form = MakeForm({"", "-style", "+x", QString::fromStdString(Folder / "bad.ovd"), QString::fromStdString(Good),
                   QString::fromStdString(Other)});
  // One Ok answers the single warning about the damaged file.
  Answers = {TModalResult::mrOk};
  Start();
  EXPECT_EQ(Form->FileName, Good);
  EXPECT_EQ(Form->WorkArea().PageCount(), 3);
  EXPECT_EQ(Status(), Good + " opened successfully");
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Text.toStdString(), "Could not open " + Folder / "bad.ovd" + ":\nNot a valid file, or later version.");
}

// The warning joins the path with the system's error text, and the window stays untitled.
TEST_F(MainWindow, ACommandLineDocumentThatFailsSaysWhichFileAndWhy) {
  Form = MakeForm({"/no/such/file.ovd"});
  Answers = {TModalResult::mrOk};
  Start();
  EXPECT_EQ(Form->FileName, "(untitled)");
  EXPECT_EQ(Status(), "Load failed");
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Kind, TMessageKind::mkWarning);
  EXPECT_EQ(Asked[0].Text, "Could not open /no/such/file.ovd:\nNo such file or directory.");
}

// A hint of the form "short|long" shows the part after the bar, a hint with no bar is shown whole,
// and an empty hint leaves the status bar as it was. Status-tip events from actions follow the
// same rules.
TEST_F(MainWindow, HintsShowTheirLongPartAndAnEmptyHintKeepsTheText) {
  Start();
  Form->HandleHints("Save|Save the document to disk");
  EXPECT_EQ(Status(), "Save the document to disk");
  Form->HandleHints("");
  EXPECT_EQ(Status(), "Save the document to disk");
  Form->HandleHints("Page list. Click to change page.");
  EXPECT_EQ(Status(), "Page list. Click to change page.");
  QStatusTipEvent Tip(Form->Open1->statusTip());
  QCoreApplication::sendEvent(Form.get(), &Tip);
  EXPECT_EQ(Status(), "Open an existing file");
  QStatusTipEvent Empty("");
  QCoreApplication::sendEvent(Form.get(), &Empty);
  EXPECT_EQ(Status(), "Open an existing file");
}

// New asks only because `Edit` set `Modified`; Cancel leaves the edited page and the flag
// untouched.
TEST_F(MainWindow, NewAsksToSaveAModifiedDocument) {
  Start();
  Edit();
  Answers = {TModalResult::mrCancel};
  Form->New1Click();
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Kind, TMessageKind::mkYesNoCancel);
  EXPECT_EQ(Asked[0].Text, "Save changes to (untitled)?");
  EXPECT_EQ(Asked[0].Caption, "Ornivel");
  EXPECT_EQ(Form->WorkArea().Pages[0].Title, "Edited");
  EXPECT_TRUE(Form->Modified);

  // Yes for an untitled document asks for a name; cancelling the dialog
  // leaves the document and shows no box.
  Answers = {TModalResult::mrYes};
  // Yes on an untitled document opens the file dialog proposing "untitled.ovd"; the nullopt
  // cancels it, so New stops with the document kept.
  Chosen = {std::nullopt};
  Form->New1Click();
  // Only the save question was added to `Asked`; the cancelled dialog shows no box of its own.
  EXPECT_EQ(Asked.size(), 2u);
  EXPECT_EQ(DialogProposals, std::vector<std::string>{"untitled.ovd"});
  EXPECT_EQ(Form->WorkArea().Pages[0].Title, "Edited");

  // No discards the edits and gives a fresh page titled "New Slide".
  Answers = {TModalResult::mrNo};
  Form->New1Click();
  EXPECT_EQ(Form->WorkArea().Pages[0].Title, "New Slide");
  EXPECT_FALSE(Form->Modified);
}

// The chosen name "report" has no extension, so ".ovd" is appended. The status reports the size of
// the file as found on disk, and `DocumentDir` becomes the folder, compared here with a slash
// added.
TEST_F(MainWindow, SaveOfAnUntitledDocumentAsksForANameAndAppliesTheExtension) {
  Start();
  Edit();
  Chosen = {Folder / "report"};
  Form->Save1Click();
  const std::string Path = Folder / "report.ovd";
  EXPECT_EQ(Form->FileName, Path);
  EXPECT_EQ(Form->windowTitle().toStdString(), Path + " - Ornivel");
  EXPECT_FALSE(Form->Modified);
  EXPECT_EQ(Form->DocumentDir + "/", Folder.Path());
  const std::string OnDisk = ReadFileToString(Path);
  EXPECT_EQ(Status(), std::to_string(OnDisk.size()) + " bytes written to " + Path);
  // Reloading into a separate test document confirms what was written, independent of the window's
  // own state.
  TTestDocument Loaded;
  LoadDocumentFile(Loaded.Parts(), Path, nullptr);
  EXPECT_EQ(Loaded.WorkArea.Pages[0].Title, "Edited");

  // Saving again writes to the same name without asking.
  Edit();
  // Once the document has a name, Save writes straight to it: no dialog, no question.
  Form->WorkArea().Pages[0].Title = "Again";
  Form->Save1Click();
  EXPECT_TRUE(Asked.empty());
  LoadDocumentFile(Loaded.Parts(), Path, nullptr);
  EXPECT_EQ(Loaded.WorkArea.Pages[0].Title, "Again");
}

// The dialog returns "report.txt"; its extension is replaced, so the overwrite question names
// "report.ovd". No reopens the dialog proposing "report.ovd", and the queued nullopt cancels it,
// so `SaveAs` returns false and the old file keeps its content.
TEST_F(MainWindow, SaveAsAsksTheOverwriteQuestionForTheNameWithItsExtension) {
  Start();
  const std::string Existing = Folder / "report.ovd";
  ASSERT_TRUE(WriteStringToFile(Existing, "keep me"));
  Chosen = {Folder / "report.txt", std::nullopt};
  Answers = {TModalResult::mrNo};
  EXPECT_FALSE(Form->SaveAs());
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Kind, TMessageKind::mkYesNo);
  EXPECT_EQ(Asked[0].Text.toStdString(), Existing + " already exists.\nDo you want to replace it?");
  EXPECT_EQ(ReadFileToString(Existing), "keep me");
  EXPECT_EQ(DialogProposals, (std::vector<std::string>{"untitled.ovd", "report.ovd"}));

  // Without an extension the name again becomes report.ovd, and Yes replaces the existing file.
  Chosen = {Folder / "report"};
  Answers = {TModalResult::mrYes};
  EXPECT_TRUE(Form->SaveAs());
  EXPECT_EQ(Form->FileName, Existing);
  EXPECT_NE(ReadFileToString(Existing), "keep me");

  // The name as typed exists, the one written does not: nothing to ask, and
  // the typed file is left alone.
  const std::string Typed = Folder / "notes.txt";
  // notes.txt exists but the written name notes.ovd does not; the overwrite check goes by the
  // written name, so no question is asked.
  ASSERT_TRUE(WriteStringToFile(Typed, "other file"));
  Asked.clear();
  Chosen = {Typed};
  EXPECT_TRUE(Form->SaveAs());
  EXPECT_TRUE(Asked.empty());
  EXPECT_EQ(Form->FileName, Folder / "notes.ovd");
  EXPECT_EQ(ReadFileToString(Typed), "other file");
}

// A 70000-character page title is one the save refuses. The name stays, the document stays
// modified, and the earlier file keeps its bytes.
TEST_F(MainWindow, AFailedSaveIsReportedAndKeepsNameModifiedAndOldFile) {
  Start();
  const std::string Path = Folder / "doc.ovd";
  Chosen = {Path};
  ASSERT_TRUE(Form->SaveAs());
  const std::string Before = ReadFileToString(Path);

  Edit();
  Form->WorkArea().Pages[0].Title.assign(70000, 'x');
  Answers = {TModalResult::mrOk};
  Form->Save1Click();
  EXPECT_EQ(Status(), "Save failed");
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Kind, TMessageKind::mkWarning);
  EXPECT_EQ(Asked[0].Text.toStdString(), "Could not save to file " + Path);
  EXPECT_EQ(Form->FileName, Path);
  EXPECT_TRUE(Form->Modified);
  EXPECT_EQ(ReadFileToString(Path), Before);

  // A target that cannot be written: no status text, the same box.
  Form->WorkArea().Pages[0].Title = "short";
  // The parent folder does not exist, so the write fails with ENOENT. The status text set before
  // stays, and the warning appends `strerror`'s text.
  Form->FileName = Folder / "missing/doc.ovd";
  Form->SetStatusText("before");
  Answers = {TModalResult::mrOk};
  Form->Save1Click();
  EXPECT_EQ(Status(), "before");
  ASSERT_EQ(Asked.size(), 2u);
  EXPECT_EQ(Asked[1].Text.toStdString(), "Could not save to file " + Form->FileName + ": " + std::strerror(ENOENT));
}

// The sample has three pages with page 1 stored as current. A load leaves no undo history and
// keeps the grid setting.
TEST_F(MainWindow, OpenLoadsTheChosenDocument) {
  Start();
  const std::string Path = SampleFile("sample.ovd");
  Chosen = {Path};
  Form->Open1Click();
  EXPECT_EQ(Form->FileName, Path);
  EXPECT_EQ(Form->WorkArea().PageCount(), 3);
  EXPECT_EQ(Form->WorkArea().Page, 1);
  EXPECT_EQ(DocumentInfo.Title, "Sample");
  EXPECT_TRUE(DocumentInfo.UseGradient);
  EXPECT_EQ(Status(), Path + " opened successfully");
  EXPECT_FALSE(Form->Modified);
  EXPECT_TRUE(Form->WorkArea().SnapToGrid);
  EXPECT_TRUE(Form->WorkAreaControl().isVisible());
  EXPECT_FALSE(Form->WorkArea().UndoPossible());
  EXPECT_TRUE(Asked.empty());

  // Saving the opened document gives the same bytes.
  const std::string Copy = Folder / "copy.ovd";
  // A positive result from `SaveDocument` means success, and identical bytes show that load then
  // save loses nothing.
  EXPECT_GT(Form->SaveDocument(Copy), 0);
  EXPECT_EQ(ReadFileToString(Copy), ReadFileToString(Path));
}

TEST_F(MainWindow, OpeningAFileOfAnotherTypeChangesNothing) {
  Start();
  Edit();
  // A file with a different header gets the version warning; the edited untitled document, its
  // flag and its grid setting survive.
  ASSERT_TRUE(WriteStringToFile(Folder / "other.ovd", "OVX\x01 and more"));
  Chosen = {Folder / "other.ovd"};
  Answers = {TModalResult::mrOk};
  Form->Open1Click();
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Kind, TMessageKind::mkWarning);
  EXPECT_EQ(Asked[0].Text, "Not a valid file, or later version.");
  EXPECT_EQ(Asked[0].Caption, "Ornivel");
  EXPECT_EQ(Status(), "Load failed");
  EXPECT_EQ(Form->FileName, "(untitled)");
  EXPECT_TRUE(Form->Modified);
  EXPECT_EQ(Form->WorkArea().Pages[0].Title, "Edited");
  EXPECT_TRUE(Form->WorkArea().SnapToGrid);
}

TEST_F(MainWindow, ADocumentOfTooManyObjectsIsRefusedWithTheReason) {
  Start();
  // One object above `MaxDocumentObjects` makes the load refuse the file, and the warning states
  // the limit.
  ASSERT_TRUE(WriteScrambledFile(Folder / "many.ovd", ImageOfRectangles(MaxDocumentObjects + 1)));
  Chosen = {Folder / "many.ovd"};
  Answers = {TModalResult::mrOk};
  Form->Open1Click();
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_TRUE(Asked[0].Text.contains("more than 1048576 objects")) << Asked[0].Text.toStdString();
  EXPECT_EQ(Status(), "Load failed");
  EXPECT_EQ(Form->FileName, "(untitled)");
}

// Cancelling the save question ends Open before the dialog result is used, so only the question
// was asked and nothing loaded.
TEST_F(MainWindow, CancellingTheSaveQuestionOfOpenShowsNoBox) {
  Start();
  Edit();
  const std::string Path = SampleFile("sample.ovd");
  Chosen = {Path};
  Answers = {TModalResult::mrCancel};
  Form->SetStatusText("before");
  Form->Open1Click();
  EXPECT_EQ(Asked.size(), 1u);  // the question only
  EXPECT_EQ(Form->FileName, "(untitled)");
  EXPECT_TRUE(Form->Modified);
  EXPECT_EQ(Form->WorkArea().PageCount(), 1);
  EXPECT_EQ(Form->WorkArea().Pages[0].Title, "Edited");
  EXPECT_TRUE(Form->WorkAreaControl().isVisible());
  EXPECT_TRUE(Form->WorkArea().SnapToGrid);
}

// Cutting three bytes off the plain image leaves the last resource incomplete. `LoadDocument`
// returns -1 and leaves what was read as an untitled, unmodified document with at least one page.
TEST_F(MainWindow, ADamagedDocumentLeavesAnUntitledPartialDocument) {
  Start();
  const std::string Path = SampleFile("sample.ovd");
  std::string Image = ExpandDocumentString(ReadScrambledFile(Path), nullptr);
  Image.resize(Image.size() - 3);  // inside the last resource
  ASSERT_TRUE(WriteScrambledFile(Path, Image));
  EXPECT_EQ(Form->LoadDocument(Path), -1);
  EXPECT_EQ(Status(), "Load failed");
  EXPECT_EQ(Form->FileName, "(untitled)");
  EXPECT_FALSE(Form->Modified);
  EXPECT_GE(Form->WorkArea().PageCount(), 1);
  EXPECT_TRUE(Form->WorkAreaControl().isVisible());
  EXPECT_TRUE(Form->WorkArea().SnapToGrid);
}

// User input from the window system waits while a load runs (Qt holds it
// back for ExcludeUserInputEvents); other pending events, repaints among
// them, are processed after each stage.
TEST_F(MainWindow, LoadProcessesPendingEventsAfterEachStage) {
  // The event is posted before the load and recorded once, with the status at "Initiating load
  // ...". That shows pending events are handled just after the first stage.
  Start();
  const std::string Path = SampleFile("sample.ovd");
  struct TRecorder : QObject {
    TForm1* Form = nullptr;
    std::vector<std::string> Seen;  // the status text when each event arrived
    bool event(QEvent* E) override {
      if (E->type() == QEvent::User) Seen.push_back(Form->StatusText().toStdString());
      return QObject::event(E);
    }
  } Recorder;
  Recorder.Form = Form.get();
  QCoreApplication::postEvent(&Recorder, new QEvent(QEvent::User));
  ASSERT_GT(Form->LoadDocument(Path), 0);
  EXPECT_EQ(Recorder.Seen, std::vector<std::string>{"Initiating load ..."});
}

TEST_F(MainWindow, ClosingAnUnchangedDocumentAsksNothing) {
  Start();
  bool SettingsWritten = false;
  // The lambda records that settings were written. Closing an unchanged document also empties the
  // resource manager.
  Form->WriteSettings = [&] { return SettingsWritten = true; };
  ResourceManager->Add("picture", "data");
  EXPECT_TRUE(Form->close());
  EXPECT_TRUE(Asked.empty());
  EXPECT_TRUE(SettingsWritten);
  EXPECT_EQ(ResourceManager->Count(), 0);
}

// Cancel on the close question refuses the close and the window stays visible.
TEST_F(MainWindow, TheCloseQuestionDecidesWhetherTheWindowCloses) {
  Start();
  Edit();
  Answers = {TModalResult::mrCancel};
  EXPECT_FALSE(Form->close());
  EXPECT_TRUE(Form->isVisible());
  EXPECT_EQ(Asked.back().Text, "Save changes to (untitled)?");

  // Yes, then cancelling the file dialog, keeps the window open.
  Answers = {TModalResult::mrYes};
  Chosen = {std::nullopt};
  EXPECT_FALSE(Form->close());
  EXPECT_TRUE(Form->isVisible());

  // Yes saves the document, then the window closes.
  Answers = {TModalResult::mrYes};
  // The name gets ".ovd" appended, the save succeeds, and only then does the window close.
  Chosen = {Folder / "closing"};
  EXPECT_TRUE(Form->close());
  EXPECT_FALSE(Form->isVisible());
  TTestDocument Loaded;
  LoadDocumentFile(Loaded.Parts(), Folder / "closing.ovd", nullptr);
  EXPECT_EQ(Loaded.WorkArea.Pages[0].Title, "Edited");
}

// No closes the window without writing, so the folder stays empty.
TEST_F(MainWindow, NoClosesWithoutSaving) {
  Start();
  Edit();
  Answers = {TModalResult::mrNo};
  EXPECT_TRUE(Form->close());
  EXPECT_FALSE(Form->isVisible());
  EXPECT_TRUE(FindFiles(Folder / "*", faAnyFile, false).empty());
}

// A settings write that fails asks Ok/Cancel. Stencils are written before the question, and Cancel
// keeps the resources because the document stays open.
TEST_F(MainWindow, SettingsThatCannotBeWrittenAskWhetherToCloseAnyway) {
  Start();
  ResourceManager->Add("picture", "data");
  Form->WriteSettings = [] { return false; };
  bool StencilsWritten = false;
  Form->WriteUserStencils = [&] { return StencilsWritten = true; };
  Answers = {TModalResult::mrCancel};
  EXPECT_FALSE(Form->close());
  EXPECT_EQ(Asked.back().Kind, TMessageKind::mkOkCancel);
  EXPECT_EQ(Asked.back().Text, "Could not save settings");
  EXPECT_TRUE(StencilsWritten);  // written whatever the answer
  EXPECT_EQ(ResourceManager->Count(), 1);  // the document's pictures stay usable

  Answers = {TModalResult::mrOk};
  EXPECT_TRUE(Form->close());
  EXPECT_EQ(ResourceManager->Count(), 0);
}

TEST_F(MainWindow, SaveFailureOnCloseKeepsTheWindowOpenWithAWarning) {
  Start();
  Edit();
  Form->FileName = Folder / "missing/doc.ovd";
  // Yes to the save question, then Ok to the save warning; the failed save refuses the close.
  Answers = {TModalResult::mrYes, TModalResult::mrOk};
  EXPECT_FALSE(Form->close());
  EXPECT_TRUE(Form->isVisible());
  EXPECT_EQ(Asked.back().Text.toStdString(),
            "Could not save to file " + Folder / "missing/doc.ovd" + ": " + std::strerror(ENOENT));
}

}  // namespace
}  // namespace ornivel::test
