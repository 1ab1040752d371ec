/*
 * Tests for the class registry, which maps numeric codes to object classes and back, saves objects
 * to coded records and rebuilds them, and for object lists freeing what they own. StartEngine
 * creates the global LookupTableManager and ResourceManager, and StopEngine clears both; the other
 * tests build a local TLookupTableManager so they can choose what it registers. TCounted keeps its
 * counters in static fields that every test shares, so each test that reads them resets them
 * first.
 */
#include "lookup_table.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "errors.h"
#include "gradient.h"
#include "spine_test_objects.h"

namespace ornivel {
namespace {

using namespace spine_test;

// Counts the objects alive, to see the lists free exactly their members.
class TCounted : public TTestBox {
 public:
  static const TPDFObjectClass ClassInfo;
  // Shared by every test, so a test sets Alive to 0 (and clears Freed) before it counts.
  static inline int Alive = 0;
  static inline std::vector<int> Freed;
  TCounted(std::int32_t AX1, std::int32_t AY1, std::int32_t AX2, std::int32_t AY2) : TTestBox(AX1, AY1, AX2, AY2) {
    ++Alive;
  }
  ~TCounted() override {
    --Alive;
    // Records the ID at destruction, so the order in which a list frees its members can be
    // compared.
    Freed.push_back(ID);
  }
  const TPDFObjectClass& GetClass() const override { return ClassInfo; }
};
// Registered under code 7, the same code the built-in gradient holds, so a registry holding both
// shows which entry a lookup picks.
inline const TPDFObjectClass TCounted::ClassInfo{"TCounted", &TTestBox::ClassInfo, 7, &CreateInstance<TCounted>};

TEST(Registry, BuiltInClasses) {
  StartEngine();
  ASSERT_TRUE(LookupTableManager);
  EXPECT_EQ(LookupTableManager->FindClass(7), &TPDFGradient::ClassInfo);
  EXPECT_EQ(LookupTableManager->FindCode(TPDFGradient::ClassInfo), 7);
  EXPECT_EQ(LookupTableManager->FindCode(TPDFNormalised::ClassInfo), UnregisteredCode);
  EXPECT_EQ(LookupTableManager->FindClass(0), nullptr);
  EXPECT_EQ(LookupTableManager->FindClass(9), nullptr);
  EXPECT_EQ(LookupTableManager->CreateObject(9, "anything"), nullptr);
  StopEngine();
  EXPECT_FALSE(LookupTableManager);
}

TEST(Registry, EngineStartMakesTheResourceStoreAndStopRemovesItsFolder) {
  StartEngine();
  ASSERT_TRUE(ResourceManager);
  const std::string Dir = ResourceManager->Dir();
  ASSERT_FALSE(Dir.empty());
  EXPECT_TRUE(std::filesystem::is_directory(Dir));
  StopEngine();
  EXPECT_FALSE(ResourceManager);
  EXPECT_FALSE(std::filesystem::exists(Dir));
}

// Add returns the new entry's index and accepts duplicates; FindClass returns the first class
// listed under a code, and FindCode returns the code of the exact class asked for.
TEST(Registry, FirstMatchWinsBothWays) {
  TLookupTableManager M;
  EXPECT_EQ(M.Add(TPDFGradient::ClassInfo), 0);
  EXPECT_EQ(M.Add(TCounted::ClassInfo), 1);  // a plug-in's second class under code 7
  EXPECT_EQ(M.Add(TPDFGradient::ClassInfo), 2);
  EXPECT_EQ(M.FindClass(7), &TPDFGradient::ClassInfo);
  EXPECT_EQ(M.FindCode(TCounted::ClassInfo), 7);
  EXPECT_EQ(M.FindCode(TTestBox::ClassInfo), UnregisteredCode);  // a parent does not match its subclass
  // The test expects this class to be refused outright rather than added.
  EXPECT_THROW(M.Add(TPDFNormalised::ClassInfo), std::logic_error);
}

TEST(Registry, SaveAndRebuild) {
  TLookupTableManager M;
  AddBuiltInClasses(M);
  M.Add(TTestBox::ClassInfo);
  TOrnivelCanvas Area;
  auto& Box = static_cast<TTestBox&>(Area.Add(std::make_unique<TTestBox>(5, 6, 7, 8)));
  Box.Colour = RGB(1, 2, 3);
  Box.SetGradient(std::make_unique<TPDFGradient>(0, 0, 0, 0));
  const TStringRep Rep = M.SaveObject(Box);
  EXPECT_EQ(Rep.Code, 201);
  std::unique_ptr<TPDFObject> Copy = M.CreateObject(Rep.Code, Rep.Data);
  auto& C = dynamic_cast<TTestBox&>(*Copy);
  EXPECT_EQ((std::array{C.X1, C.Y1, C.X2, C.Y2}), (std::array{5, 6, 7, 8}));
  EXPECT_EQ(C.Colour, RGB(1, 2, 3));
  EXPECT_TRUE(C.Gradient);
  // The rebuilt copy belongs to no work area until it is added to one.
  EXPECT_EQ(C.Canvas, nullptr);
  // Saving the rebuilt copy gives the same data again, so the load keeps everything the record
  // holds.
  EXPECT_EQ(M.SaveObject(*Copy).Data, Rep.Data);

  // Every class present survives the trip: the gradient on its own.
  TPDFGradient G(0, 0, 0, 0);
  G.Kind = gkRadial;
  const TStringRep GRep = M.SaveObject(G);
  EXPECT_EQ(GRep.Code, 7);
  auto GCopy = M.CreateObject(GRep.Code, GRep.Data);
  EXPECT_EQ(dynamic_cast<TPDFGradient&>(*GCopy).Kind, gkRadial);

  TTestLine Unregistered(0, 0, 0, 0);
  EXPECT_EQ(M.SaveObject(Unregistered).Code, UnregisteredCode);
  // A record under the unregistered code rebuilds to nothing rather than throwing.
  EXPECT_EQ(M.CreateObject(UnregisteredCode, M.SaveObject(Unregistered).Data), nullptr);
}

TEST(Registry, ARecordThatFailsToLoadFreesItsObject) {
  TLookupTableManager M;
  M.Add(TCounted::ClassInfo);
  TCounted::Alive = 0;
  // Code 7 finds TCounted, so the object is made before its data is read; when the read throws,
  // the object must still be destroyed.
  EXPECT_THROW(M.CreateObject(7, "\x01\x02"), ERangeError);
  EXPECT_EQ(TCounted::Alive, 0);
}

TEST(ObjectList, FreesItsMembersInIndexOrder) {
  TCounted::Alive = 0;
  TCounted::Freed.clear();
  {
    // Three slots are made empty; only the one filled below holds an object that needs freeing.
    std::unique_ptr<TPDFObjectList> List = TPDFObjectList::CreateSized(3);
    ASSERT_EQ(List->Objects.size(), 3u);
    List->Objects[1] = std::make_unique<TCounted>(0, 0, 0, 0);
    EXPECT_EQ(TCounted::Alive, 1);
  }
  EXPECT_EQ(TCounted::Alive, 0);
  {
    TPDFObjectList List(std::make_unique<TCounted>(0, 0, 0, 0));
    List.Objects[0]->SetID(1);
    List.Objects.push_back(std::make_unique<TCounted>(0, 0, 0, 0));
    List.Objects[1]->SetID(2);
  }
  // 0 comes from the first block's object, which kept its ID of 0; 1 then 2 shows the second list
  // freeing index 0 before index 1.
  EXPECT_EQ(TCounted::Freed, (std::vector<int>{0, 1, 2}));
}

}  // namespace
}  // namespace ornivel
