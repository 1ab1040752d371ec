// Small slide-object classes for the engine spine's tests, standing in for
// the concrete classes: a box, a line and a curve derived from it, and a
// link annotation that plugs into the annotation seam.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "canvas.h"
#include "errors.h"
#include "ornivel_canvas.h"
#include "pdf_object.h"
#include "record.h"

namespace ornivel::spine_test {

// A byte string from byte values.
inline std::string Bytes(std::initializer_list<int> B) {
  std::string S;
  for (int V : B) S += char(V);
  return S;
}

// A box with a colour; record extension: colour, then 4 reserved bytes.
class TTestBox : public TPDFNormalised {
 public:
  static const TPDFObjectClass ClassInfo;
  TTestBox(std::int32_t AX1, std::int32_t AY1, std::int32_t AX2, std::int32_t AY2)
      : TPDFNormalised(AX1, AY1, AX2, AY2) {}
  TColor Colour = clBlack;
  const TPDFObjectClass& GetClass() const override { return ClassInfo; }
  void AssignAttributes(TPDFObject& Dest) const override {
    auto* B = dynamic_cast<TTestBox*>(&Dest);
    if (!B) return;
    TPDFNormalised::AssignAttributes(Dest);
    B->Colour = Colour;
  }
  std::string SaveToString() override {
    std::string S = TPDFNormalised::SaveToString();
    TRecordWriter W(S);
    W.Colour(Colour);
    W.Zeros(4);
    return S;
  }
  std::string_view LoadFromString(std::string_view S) override {
    TRecordReader R(TPDFNormalised::LoadFromString(S));
    Colour = R.Colour();
    R.Skip(4);
    return R.Rest();
  }
};
inline const TPDFObjectClass TTestBox::ClassInfo{"TTestBox", &TPDFNormalised::ClassInfo, 201,
                                                 &CreateInstance<TTestBox>};

// Like a line: keeps its point order, line width 1 by default.
class TTestLine : public TPDFObject {
 public:
  static const TPDFObjectClass ClassInfo;
  TTestLine(std::int32_t AX1, std::int32_t AY1, std::int32_t AX2, std::int32_t AY2)
      : TPDFObject(AX1, AY1, AX2, AY2) {
    LineWidth = 1.0;
  }
  const TPDFObjectClass& GetClass() const override { return ClassInfo; }
};
inline const TPDFObjectClass TTestLine::ClassInfo{"TTestLine", &TPDFObject::ClassInfo, 202,
                                                  &CreateInstance<TTestLine>};

class TTestCurve : public TTestLine {
 public:
  static const TPDFObjectClass ClassInfo;
  using TTestLine::TTestLine;
  const TPDFObjectClass& GetClass() const override { return ClassInfo; }
};
inline const TPDFObjectClass TTestCurve::ClassInfo{"TTestCurve", &TTestLine::ClassInfo, 203,
                                                   &CreateInstance<TTestCurve>};

// A link annotation: kind and target page in its record extension; shifts
// its absolute target like the real one; places itself on its own page.
class TTestAnnot : public TTestBox, public TAttachedAnnot {
 public:
  static const TPDFObjectClass ClassInfo;
  TTestAnnot(std::int32_t AX1, std::int32_t AY1, std::int32_t AX2, std::int32_t AY2) : TTestBox(AX1, AY1, AX2, AY2) {}
  std::uint8_t Kind = 0;
  std::int32_t TargetPage = 0;
  bool Attached = false;
  std::int32_t Number = 0;  // PDF number given by the last GetPDFResources

  const TPDFObjectClass& GetClass() const override { return ClassInfo; }
  TPDFObject& AnnotObject() override { return *this; }
  const TPDFObject& AnnotObject() const override { return *this; }
  std::uint8_t AnnotKind() const override { return Kind; }
  std::int32_t AnnotTargetPage() const override { return TargetPage; }
  void SetAttached(bool Value) override { Attached = Value; }

  std::string SaveToString() override {
    std::string S = TTestBox::SaveToString();
    TRecordWriter W(S);
    W.Byte(Kind);
    W.Word(TargetPage + 32768);
    return S;
  }
  std::string_view LoadFromString(std::string_view S) override {
    TRecordReader R(TTestBox::LoadFromString(S));
    Kind = R.Byte();
    TargetPage = std::int32_t(R.Word()) - 32768;
    return R.Rest();
  }
  void ShiftPages(std::int32_t Delta, std::int32_t AtPage) override {
    TTestBox::ShiftPages(Delta, AtPage);
    const std::int32_t A = Canvas->GetAbsolutePage(AtPage);
    if (A != -1 && Kind == 0 && TargetPage != -1 && TargetPage >= A - 1) TargetPage += Delta;
  }
  void SwapPages(const TMultiSwap& Swaps) override {
    TTestBox::SwapPages(Swaps);
    if (Kind != 0 || TargetPage == -1) return;
    for (const TPageSwap& S : Swaps)
      if (S.OldPage - 1 == TargetPage) {
        TargetPage = S.NewPage - 1;
        return;
      }
  }
  TPDFResources GetPDFResources(std::int32_t FirstNumber) override {
    Number = FirstNumber;
    return {{"Annot", "link " + std::to_string(FirstNumber), false}};
  }
  TPDFSelection GetPageAnnots(std::int32_t PageIndex) override {
    return PageIndex == Page ? TPDFSelection{Number} : TPDFSelection{};
  }
  std::string GetSVGLinks(TOrnivelCanvas&) override { return "<a" + std::to_string(TargetPage) + "/>"; }
};
inline const TPDFObjectClass TTestAnnot::ClassInfo{"TTestAnnot", &TTestBox::ClassInfo, 208,
                                                   &CreateInstance<TTestAnnot>};

inline std::unique_ptr<TAttachedAnnot> MakeTestAnnot() { return std::make_unique<TTestAnnot>(0, 0, 0, 0); }

inline std::unique_ptr<TTestAnnot> Annot(std::uint8_t Kind, std::int32_t TargetPage) {
  auto A = std::make_unique<TTestAnnot>(1, 2, 3, 4);
  A->Kind = Kind;
  A->TargetPage = TargetPage;
  return A;
}

// Registers the test annotation class (or another factory) with the seam
// for one scope.
class TAnnotFactoryScope {
 public:
  explicit TAnnotFactoryScope(TAnnotFactory Factory = &MakeTestAnnot) : Old(GetAnnotFactory()) {
    SetAnnotFactory(Factory);
  }
  ~TAnnotFactoryScope() { SetAnnotFactory(Old); }
  TAnnotFactoryScope(const TAnnotFactoryScope&) = delete;
  TAnnotFactoryScope& operator=(const TAnnotFactoryScope&) = delete;

 private:
  TAnnotFactory Old;
};

using TEvents = std::vector<std::string>;

// Binds every event of the work area and its repaint hook to entries of
// Events ("sel 2 0", "page 1", "undo 1/2" for position and steps, "delete
// ID", "log text", "repaint"); deleted objects are kept in Removed.
inline void RecordEvents(TOrnivelCanvas& Area, TEvents& Events, std::vector<std::unique_ptr<TPDFObject>>& Removed) {
  Area.OnSelectionChanged = [&Events](TOrnivelCanvas& S) {
    std::string E = "sel";
    for (std::int32_t i : S.Selection) E += " " + std::to_string(i);
    Events.push_back(E);
  };
  Area.OnPageChanged = [&Events](TOrnivelCanvas& S) { Events.push_back("page " + std::to_string(S.Page)); };
  Area.OnUndoChanged = [&Events](TOrnivelCanvas& S) {
    Events.push_back("undo " + std::to_string(S.UndoStack.Position) + "/" + std::to_string(S.UndoStack.Items.size()));
  };
  Area.OnDeleteObject = [&Events, &Removed](TOrnivelCanvas&, std::unique_ptr<TPDFObject> Obj) {
    Events.push_back("delete " + std::to_string(Obj->ID));
    Removed.push_back(std::move(Obj));
  };
  Area.OnLog = [&Events](TOrnivelCanvas&, const std::string& Text) { Events.push_back("log " + Text); };
  Area.RepaintHook = [&Events] { Events.push_back("repaint"); };
}

}  // namespace ornivel::spine_test
