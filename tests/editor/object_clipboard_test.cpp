// The object clipboard: clones in selection order that outlive the document,
// with the store entries their content lives in.
#include "object_clipboard.h"

#include <gtest/gtest.h>

#include "rectangle.h"

namespace ornivel::test {
namespace {

// A box whose content is kept in one store entry, as a stored picture's is.
class TStoredBox : public TPDFRectangle {
 public:
  static const TPDFObjectClass ClassInfo;
  using TPDFRectangle::TPDFRectangle;
  std::string Entry = "photo.jpg";
  const TPDFObjectClass& GetClass() const override { return ClassInfo; }
  std::vector<std::string> StoredResources() const override { return {Entry}; }
};
const TPDFObjectClass TStoredBox::ClassInfo{"TStoredBox", &TPDFRectangle::ClassInfo, 200,
                                            &CreateInstance<TStoredBox>};

TEST(ObjectClipboard, HoldsClonesInTheGivenOrderAndPastesFreshClones) {
  TResourceManager Store;
  TObjectClipboard Clipboard;
  EXPECT_TRUE(Clipboard.PasteClones(Store).empty());
  TPDFRectangle A(1, 2, 3, 4), B(10, 20, 30, 40);
  Clipboard.Copy({&B, &A}, Store);
  B.X1 = 99;  // the clipboard keeps what was copied
  for (int Paste = 0; Paste < 2; ++Paste) {
    const auto Clones = Clipboard.PasteClones(Store);
    ASSERT_EQ(Clones.size(), 2u);
    EXPECT_EQ(Clones[0]->X1, 10);
    EXPECT_EQ(Clones[1]->Y2, 4);
    EXPECT_NE(Clones[0].get(), Clipboard.List->Objects[0].get());
  }
  Clipboard.Copy({&A}, Store);
  EXPECT_EQ(Clipboard.List->Objects.size(), 1u);
}

TEST(ObjectClipboard, APastePutsBackTheStoreEntriesItsObjectsUse) {
  TResourceManager Store;
  Store.Add("photo.jpg", "picture bytes");
  Store.Add("other.png", "unused");
  TStoredBox Picture(0, 0, 32, 32);
  TObjectClipboard Clipboard;
  Clipboard.Copy({&Picture, &Picture}, Store);
  ASSERT_EQ(Clipboard.Entries.size(), 1u);

  // A new document clears the store.
  Store.Clear();
  EXPECT_EQ(Clipboard.PasteClones(Store).size(), 2u);
  EXPECT_EQ(Store.Count(), 1);
  EXPECT_EQ(Store.GetData("photo.jpg"), "picture bytes");

  // An entry the document has again is left as it is.
  Store.Add("photo.jpg", "the document's own");
  Clipboard.PasteClones(Store);
  EXPECT_EQ(Store.GetData("photo.jpg"), "the document's own");
}

}  // namespace
}  // namespace ornivel::test
