// The base class of every slide object, its class descriptor, and the seam
// through which link annotations are attached to objects.
//
// Page coordinates are whole points with the origin at the page's top left,
// y growing downwards. Every coordinate that is to survive the object record
// lies in MinRecordCoord ... MaxRecordCoord; the operations that move,
// resize, normalise or place an object keep it there.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "constants.h"
#include "pdf_types.h"
#include "resources.h"
#include "types.h"

namespace ornivel {

class TCanvas;
class TOrnivelCanvas;
class TPDFGradient;
class TPDFObject;

// What the class registry, cloning and the class tests need of an object
// class: its type code, its virtual constructor and its parent. Every class
// defines one as its static ClassInfo and returns it from GetClass(); plug-ins
// define their own the same way, so the registry is a table of these.
struct TPDFObjectClass {
  const char* Name;
  const TPDFObjectClass* Parent;  // null for TPDFObject
  std::int32_t TypeID;            // NoTypeID for the abstract classes
  // The virtual constructor: a new object with the class's defaults at the
  // box. Null for the abstract classes.
  std::unique_ptr<TPDFObject> (*Create)(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);

  static constexpr std::int32_t NoTypeID = -1;

  // True when this class is Ancestor or derives from it.
  bool InheritsFrom(const TPDFObjectClass& Ancestor) const;
};

// The virtual constructor of a concrete class T.
template <class T>
std::unique_ptr<TPDFObject> CreateInstance(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  return std::make_unique<T>(X1, Y1, X2, Y2);
}

// What an object needs of a link annotation attached to it. The link
// annotation class implements this beside its slide-object base and
// registers its factory with SetAnnotFactory; until one is registered, a
// record that carries attached annotations fails to load.
class TAttachedAnnot {
 public:
  virtual ~TAttachedAnnot() = default;
  // The annotation as a slide object (its record, page references, output).
  virtual TPDFObject& AnnotObject() = 0;
  virtual const TPDFObject& AnnotObject() const = 0;
  // 0 absolute page jump, 1 relative page jump, 2 web link, 3 file link.
  virtual std::uint8_t AnnotKind() const = 0;
  // The jump target's page: an exported page index from 0, -1 the last page.
  virtual std::int32_t AnnotTargetPage() const = 0;
  virtual void SetAttached(bool Value) = 0;
};

using TPDFAnnots = std::vector<std::unique_ptr<TAttachedAnnot>>;

// Makes a new link annotation at (0, 0, 0, 0).
using TAnnotFactory = std::unique_ptr<TAttachedAnnot> (*)();
void SetAnnotFactory(TAnnotFactory Factory);
TAnnotFactory GetAnnotFactory();

class TPDFObject {
 public:
  static const TPDFObjectClass ClassInfo;

  TPDFObject(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  // Releases the gradient, then every attached annotation.
  virtual ~TPDFObject();
  TPDFObject(const TPDFObject&) = delete;
  TPDFObject& operator=(const TPDFObject&) = delete;

  TOrnivelCanvas* Canvas = nullptr;  // the work area; set by SetCanvas
  TPDFAnnots Annots;                 // attached link annotations, owned
  std::int32_t HelpContext = -1;
  std::int32_t ID = 0;  // given by the work area; the gradient carries the same
  std::int32_t Y1 = 0;
  std::int32_t X1 = 0;
  std::int32_t Y2 = 0;
  std::int32_t X2 = 0;
  std::int32_t Page = 0;  // index of the page that holds the object
  bool Locked = false;    // click selection passes over the object
  double LineWidth = 0.0;  // points
  TDashPattern DashPattern;
  std::unique_ptr<TPDFGradient> Gradient;  // attached fill, owned
  bool Deleted = false;  // soft-deleted: kept for undo only

  // The class descriptor of the object's exact class.
  virtual const TPDFObjectClass& GetClass() const { return ClassInfo; }
  // The type code; a programming error (std::logic_error) for an abstract class.
  std::uint8_t TypeID() const;

  // Copying. AssignTo copies attributes, then geometry, as this object's
  // class decides; Assign copies Source into this object.
  virtual void AssignTo(TPDFObject& Dest) const;
  void Assign(const TPDFObject& Source) { Source.AssignTo(*this); }
  // Line width, dash pattern and a copy of the gradient (Dest's gradient is
  // released when this object has none). Overrides copy nothing at all to a
  // Dest that is not of their class.
  virtual void AssignAttributes(TPDFObject& Dest) const;
  // Coordinates, Locked and Deleted; returns Dest.
  virtual TPDFObject* AssignGeometry(TPDFObject& Dest) const;
  // A new object of this class (made with the virtual constructor at
  // (0, 0, 0, 0)) holding this object's attributes and geometry; no page, ID,
  // work area or annotations.
  std::unique_ptr<TPDFObject> Clone() const;
  // True when Other is of this object's class or of a class derived from it.
  bool IsSameClass(const TPDFObject& Other) const;

  // Geometry and editing. A mask bit moves a coordinate: hmX1 adds DX to X1,
  // hmX2 to X2, hmY1 adds DY to Y1, hmY2 to Y2; the gradient is refitted.
  // Each axis's delta is limited so that no moved coordinate leaves the
  // record's range (the box keeps its size).
  virtual void MoveHandles(std::uint8_t Mask, std::int32_t DX, std::int32_t DY);
  // The mask a press at the page point (X, Y) grabs: corners 10, 3, 12, 5,
  // inside 15, else 0.
  virtual std::uint8_t HitTest(std::int32_t X, std::int32_t Y) const;
  // Snaps the coordinates to the work area's grid (kept within the record's
  // range) and refits the gradient.
  virtual void Normalise();
  virtual TRect ConstrainRect(const TRect& R) { return R; }
  virtual TRect SetBounds(const TRect& R);
  // Handle-mask bits of coordinates that carry no state of this class and
  // are restored by the class itself on load (a horizontal guide's Y2, a
  // gradient's derived points): the record stores their low 16 bits
  // unchecked, and moves and snapping do not keep them in range.
  virtual std::uint8_t FreeCoords() const { return 0; }
  // The stored coordinates that a move by Mask changes, by axis: those whose
  // range limits the move. The box's coordinates Mask selects, less the
  // free ones; a class with points of its own adds those the mask moves.
  struct TMovedCoords {
    std::vector<std::int32_t> Xs, Ys;
  };
  virtual TMovedCoords MovedCoords(std::uint8_t Mask) const;

  // Drawing, on the SecondCanvas of the work area passed (converted with its
  // zoom and offset).
  virtual void Draw(TOrnivelCanvas& Canvas);  // paints nothing
  virtual void DrawSelected(TOrnivelCanvas& Canvas);
  // An inverted dotted rectangle round the box passed.
  virtual void DrawOutline(TOrnivelCanvas& Canvas, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  // Four 8-by-8 corner handles.
  virtual void DrawHandles(TOrnivelCanvas& Canvas, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  // One straight segment of screen pixels from (Left, Top) to (Right,
  // Bottom) with the pen as the caller set it; dash lengths are Pattern
  // entries times LineWidth (at least 1) pixels.
  void DrawDashedLine(TOrnivelCanvas& Canvas, const TRect& Segment, const TDashPattern& Pattern) const;

  // Output. GetPDF is abstract here (std::logic_error); the base GetSVG
  // draws nothing.
  virtual std::string GetPDF(TOrnivelCanvas& Canvas);
  virtual std::string GetSVG(TOrnivelCanvas& Canvas);
  // The link areas: the attached annotations' anchors, in the order of the
  // PDF's /Annots. The SVG writer puts them above the page's drawing, where
  // the PDF's link annotations are.
  virtual std::string GetSVGLinks(TOrnivelCanvas& Canvas);
  // GetSVG appended to Out; objects that write much append in place.
  virtual void AppendSVG(TOrnivelCanvas& Canvas, std::string& Out) { Out += GetSVG(Canvas); }
  // The gradient's extra objects, then each annotation's, numbered on from
  // FirstNumber.
  virtual TPDFResources GetPDFResources(std::int32_t FirstNumber);
  // Appends the annotations' dictionaries to Res, numbered on from
  // FirstNumber after Res's own entries.
  void AddAnnotPDFResources(TPDFResources& Res, std::int32_t FirstNumber);
  virtual TResources GetSVGResources();
  // The names of the resource-store entries the object's content lives in
  // (a picture kept in the document); a copy of the object that outlives the
  // store keeps these entries with it. None here.
  virtual std::vector<std::string> StoredResources() const { return {}; }
  // The PDF dash and line-width operators through the own work area's
  // graphics-state cache.
  std::string PDFLineStyle() const;
  void AppendPDFLineStyle(std::string& Out) const;
  // The SVG stroke attributes, each followed by a blank; the dash array
  // only when Dashes.
  std::string SVGLineStyle() const;
  void AppendSVGLineStyle(std::string& Out, bool Dashes = true) const;
  // For a dashed line of width 0, its dashes along the polyline Points
  // (closed back to the first point when Closed) as SVG path data, one
  // subpath a dash, in page units; empty for any other line. Such a line is
  // drawn without scaling, and a browser then measures a dash array in the
  // view's pixels, where the PDF measures it in page units: dashes that are
  // pieces of the path keep the PDF's lengths at any zoom.
  std::string SVGHairDashes(const std::vector<std::pair<double, double>>& Points, bool Closed) const;

  // Page references of the attached annotations.
  virtual TPDFSelection GetPageAnnots(std::int32_t PageIndex);
  virtual void ShiftPages(std::int32_t Delta, std::int32_t AtPage);
  virtual void SwapPages(const TMultiSwap& Swaps);

  // The state record. SaveToString raises ERangeError for a value that its
  // field cannot hold; LoadFromString raises ERangeError for a record that
  // ends early and returns the bytes after this object's record (a view
  // into S).
  virtual std::string SaveToString();
  virtual std::string_view LoadFromString(std::string_view S);

  // Work area, gradient and annotations.
  void SetCanvas(TOrnivelCanvas* C);  // also on the gradient
  void SetAnnotsCanvas();             // the own work area on every annotation
  void SetID(std::int32_t Value);     // also on the gradient
  // Attaches and owns Annot, marks it attached, gives it the work area.
  void AddAnnot(std::unique_ptr<TAttachedAnnot> Annot);
  void ClearAnnots();
  // Releases the gradient attached so far and attaches G (may be null); G
  // gets the work area and the ID and is fitted to the box.
  void SetGradient(std::unique_ptr<TPDFGradient> G);
  std::unique_ptr<TPDFGradient> DetachGradient();

  // Conversions, with the work area's zoom and offset (screen) or page
  // height (PDF). Screen conversion works in 64 bits and raises EIntOverflow
  // when a result leaves 32 bits.
  static TPoint ObjToScreenPos(const TOrnivelCanvas& Canvas, std::int32_t X, std::int32_t Y);
  static TRect ObjToScreenRect(const TOrnivelCanvas& Canvas, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  static TPoint ObjToPDFPos(const TOrnivelCanvas& Canvas, std::int32_t X, std::int32_t Y);
  static TRect ObjToPDFRect(const TOrnivelCanvas& Canvas, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  // Three fractions in the general format with 3 digits: "0.502 0.502 0.502".
  static std::string ColorToPDF(TColor Colour);
  // "#" and six upper-case hexadecimal digits, red first.
  static std::string ColorToSVG(TColor Colour);
  static void AppendColorSVG(std::string& Out, TColor Colour);

 protected:
  // The surface objects paint on: Canvas's SecondCanvas (std::logic_error
  // when it has none).
  static TCanvas& ScreenOf(TOrnivelCanvas& Canvas);
  // The pen width in pixels that LineWidth gives at Canvas's zoom:
  // Trunc(ZoomX x LineWidth) div 1000 (ERangeError beyond 32 bits).
  std::int32_t ScreenPenWidth(const TOrnivelCanvas& Canvas) const;
  // One 8-by-8-pixel handle (black border, aqua fill) centred on each screen
  // point, in order.
  static void DrawHandleMarks(TOrnivelCanvas& Canvas, std::span<const TPoint> Points);
  // Refits the attached gradient to the box, if any.
  void RefitGradient();
  // Snaps each coordinate with Grid's SnapValue (none without a work area)
  // and keeps the stored ones within the record's range.
  void SnapCoords(const TOrnivelCanvas* Grid);
};

// The intermediate class of the box-shaped objects: Normalise also orders
// the corners and mirrors the gradient with them.
class TPDFNormalised : public TPDFObject {
 public:
  static const TPDFObjectClass ClassInfo;
  using TPDFObject::TPDFObject;
  const TPDFObjectClass& GetClass() const override { return ClassInfo; }
  void Normalise() override;
};

// The ID the page background's gradient carries while the writers or the
// painter use it, so that its SVG definition name ("Grad-1") never equals an
// object's: object IDs count up from 0.
constexpr std::int32_t BackgroundGradientID = -1;

}  // namespace ornivel
