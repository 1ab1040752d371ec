// Pictures that keep their file in the document across undo and redo: the
// history's states hold the store entries they name, so a state brought back
// finds its picture even when the file is gone from disk, and an entry that
// only the history held goes with the history.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

#include "filestuf.h"
#include "image.h"
#include "lookup_table.h"
#include "ornivel_canvas.h"
#include "picture_files.h"
#include "resource_manager.h"

namespace ornivel {
namespace {

TColor Colours(int X, int Y) { return RGB(std::uint8_t(X * 25), std::uint8_t(Y * 40), 200); }

class StoredPictureUndo : public test::TPictureTest {
 protected:
  TOrnivelCanvas Area;
  TResourceManager& Store = *ResourceManager;
  std::string File = Folder / "kept.bmp";
  std::string Bytes;

  StoredPictureUndo() {
    test::WriteImage(File, test::MakeImage(6, 4, Colours), "BMP");
    Bytes = ReadFileToString(File);
    Area.Undoable = true;
  }
  ~StoredPictureUndo() override { Area.ClearUndo(); }

  TPDFImage& AddPicture(bool Stored) {
    auto& P = static_cast<TPDFImage&>(Area.Add(TPDFImage::CreateImage(0, 0, File)));
    Area.Selection = {Area.GetObjectIndex(&P, Area.Page)};
    Area.StartUndo();
    P.SetStoreInFile(Stored);
    Area.EndUndo();
    return P;
  }
  // A change made on a clone and copied back, as the object properties do.
  void EditThroughClone(TPDFImage& P, const std::string& NewName) {
    Area.StartUndo();
    auto Clone = P.Clone();
    static_cast<TPDFImage&>(*Clone).SetFileName(NewName);
    P.Assign(*Clone);
    Clone.reset();
    Area.EndUndo();
  }
};

TEST_F(StoredPictureUndo, UndoingANewFileNameBringsBackTheStoredPicture) {
  TPDFImage& P = AddPicture(true);
  ASSERT_EQ(::unlink(File.c_str()), 0);  // only the document's copy is left
  EditThroughClone(P, Folder / "elsewhere.bmp");
  EXPECT_FALSE(P.Loaded);
  EXPECT_EQ(Store.GetData(File), Bytes);  // the history keeps it for undo

  for (int Round = 0; Round < 2; ++Round) {
    Area.Undo();
    EXPECT_EQ(P.FileName(), File) << Round;
    EXPECT_TRUE(P.Loaded) << Round;
    EXPECT_TRUE(P.StoreInFile()) << Round;
    EXPECT_EQ(P.Bitmap->Width(), 6) << Round;
    EXPECT_EQ(Store.GetData(File), Bytes) << Round;
    Area.Redo();
    EXPECT_FALSE(P.Loaded) << Round;
  }
  Area.Undo();
  // The picture on the page stores the file again: the history going does
  // not take the entry with it, and a save finds it.
  Area.ClearUndo();
  EXPECT_TRUE(P.Loaded);
  EXPECT_EQ(Store.GetData(File), Bytes);
}

TEST_F(StoredPictureUndo, AnEntryOnlyTheHistoryHoldsGoesWithIt) {
  TPDFImage& P = AddPicture(true);
  Area.Undo();  // not stored any more; redo would store it again
  EXPECT_FALSE(P.StoreInFile());
  EXPECT_EQ(Store.GetData(File), Bytes);
  Area.Redo();
  EXPECT_TRUE(P.StoreInFile());
  Area.Undo();
  Area.ClearUndo();
  EXPECT_EQ(Store.IndexOf(File), -1);
}

}  // namespace
}  // namespace ornivel
