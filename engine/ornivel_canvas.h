// The work area: one whole slide document (its pages, each page's objects
// back to front, the current page, the selection on it, the tool, the undo
// history and the export options), and the operations the editor drives it
// with. It knows nothing of windows: the host widget copies its size into
// Width and Height, shows Color and Cursor, and sets RepaintHook, which the
// operations call whenever they repaint (an immediate repaint of the control).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "canvas.h"
#include "mouse_input.h"
#include "pdf_object.h"
#include "pdf_types.h"
#include "pdf_writer.h"
#include "resources.h"
#include "svg_writer.h"
#include "types.h"
#include "undo.h"

namespace ornivel {

using TPDFObjects = std::vector<std::unique_ptr<TPDFObject>>;

struct TPage {
  bool IsMaster = false;   // never exported, never counted in page numbers
  bool UseMaster = false;  // shows the objects of the nearest master at or before it
  TPDFObjects Objects;     // index 0 at the back
  std::string Title;
  std::string MajorOutline;  // outline entry of level 0; empty: none
  std::string MinorOutline;  // outline entry of level 1; empty: none
};
using TPages = std::vector<TPage>;

enum class TTool : std::uint8_t { tNone, tSelect, tDropper, tSpecial };

// Screen cursor numbers the host shows.
constexpr int crDefault = 0;
constexpr int crDropper = 8;

// The most pages a document holds: page indices travel in one byte.
constexpr std::int32_t MaxPages = 256;

// The most objects one export writes, link areas included, a master page's
// objects counted once for every page that shows them: as many as a
// document that opens may hold of its own, 4096 on each page. Each page that shows a master writes its
// objects again, so a small document could otherwise ask for hundreds of
// times its own size.
constexpr std::size_t MaxExportedObjects = std::size_t(4096) * MaxPages;

// The text an export lays out and writes, its length in coded bytes and in
// bytes written, a master page's texts counted once for every page that
// shows them: 256 KiB on each page, four times what a page of forty boxes
// of 150 words in small print writes, so that a deck of such pages exports,
// while a small file cannot make an export write without end. Each coded
// byte is measured and broken into lines, and a tab or a line of one
// character in a narrow box writes a new text position of some thirty bytes.
constexpr std::size_t MaxExportedText = std::size_t(262144) * MaxPages;

class TOrnivelCanvas;

// Events, the work area first.
using TNotifyEvent = std::function<void(TOrnivelCanvas& Sender)>;
using TPDFObjectEvent = std::function<void(TOrnivelCanvas& Sender, TPDFObject& PDFObject)>;
// The handler becomes the object's owner.
using TDeleteObjectEvent = std::function<void(TOrnivelCanvas& Sender, std::unique_ptr<TPDFObject> PDFObject)>;
using TDropOutsideEvent = std::function<void(TOrnivelCanvas& Sender, std::int32_t X, std::int32_t Y)>;
using TTextEvent = std::function<void(TOrnivelCanvas& Sender, const std::string& Text)>;
using TPDFWriteSectionEvent = std::function<void(TOrnivelCanvas& Sender, TPDFSection Section, std::int32_t Code)>;
using TMouseEvent = std::function<void(TOrnivelCanvas& Sender, TMouseButton Button, TShiftState Shift, std::int32_t X,
                                       std::int32_t Y)>;

class TOrnivelCanvas {
 public:
  // One page that uses a master, page 0 current, tool tSelect.
  TOrnivelCanvas();
  // Frees every object still on the pages, soft-deleted ones included,
  // without OnDeleteObject.
  ~TOrnivelCanvas();
  TOrnivelCanvas(const TOrnivelCanvas&) = delete;
  TOrnivelCanvas& operator=(const TOrnivelCanvas&) = delete;

  // Events (unset ones are skipped).
  TNotifyEvent OnSelectionChanged;
  TNotifyEvent OnRepaint;  // at the end of every DrawOn
  TNotifyEvent OnPageChanged;
  TNotifyEvent OnUndoChanged;
  TPDFObjectEvent OnObjectChanged;
  // Without a handler the object is freed.
  TDeleteObjectEvent OnDeleteObject;
  TDropOutsideEvent OnDropOutside;
  TPDFWriteSectionEvent OnWriteSection;
  TPDFWriteSectionEvent OnWritingSection;
  TTextEvent OnLog;

  // The host's immediate repaint of the control.
  std::function<void()> RepaintHook;
  // The host's processing of its pending messages, run once after each
  // section report of an export that has a handler. The host must hold back
  // user input there (repaints may run): the writer reads the pages in place.
  std::function<void()> ProcessMessagesHook;

  // The control.
  std::int32_t Width = 0;   // pixels
  std::int32_t Height = 0;  // pixels
  TColor Color = RGB(0xF0, 0xF0, 0xF0);  // the area around the page
  int Cursor = crDefault;

  TPDFSelection Selection;

  bool ShowHighlight = true;
  bool DoubleBuffered = false;
  bool FullScreen = true;
  bool ShowOutlines = true;
  bool Compressed = false;
  bool SnapToGrid = false;

  // The canvas objects paint on; set by painting.
  TCanvas* SecondCanvas = nullptr;
  // The cached page background; null until the first paint.
  std::unique_ptr<TBitmap> StaticImage;
  // The bitmap of a cleared background, to hold the next one in the memory
  // it has.
  std::unique_ptr<TBitmap> SpareStatic;
  // The off-screen buffer of double-buffered paints, kept for the next
  // paint on the same control and resized with it (each paint covers it
  // wholly first).
  std::unique_ptr<TBitmap> PaintBuffer;
  const TCanvas* PaintBufferFor = nullptr;

  // The current page. Write it through SetPage; the writers set the field
  // directly while they walk the pages.
  std::int32_t Page = 0;
  std::int32_t GridSize = 0;  // points

  TPages Pages;

  TTool Tool = TTool::tSelect;  // write it through SetTool
  bool Undoable = false;

  // Mouse state.
  TPoint LastDelta;
  bool IgnoreMouseDown = false;
  std::unique_ptr<TPDFObject> DropperSource;

  bool PaintEnabled = true;
  TTool LatchedTool = TTool::tNone;

  // PDF writer state: the graphics-state cache (Name = operator, Value =
  // operand with one trailing blank) and an open text object.
  TResources GraphicsState;
  bool InTextObject = false;
  // The names the picture files written beside an SVG get (Name: a
  // picture's file, FileName: the name of its copy), so that two files never
  // share one; the SVG writer may empty it when an export begins.
  TResources SVGFileNames;
  // The index of SVGFileNames that naming a copy consults, made afresh when
  // the list was emptied: the entry of each picture's file, the names
  // given, and, by bare name, a number below which every numbered name is
  // given (names are only added while an export runs).
  struct TSVGNameIndex {
    std::size_t Indexed = 0;  // entries of SVGFileNames taken in
    std::unordered_map<std::string, std::size_t> BySource;
    std::unordered_set<std::string> Names;
    std::unordered_map<std::string, std::int32_t> FirstFree;
    // Candidate names tried since the index was made: what naming costs,
    // for tests and profiles.
    std::uint64_t Work = 0;
  } SVGNameIndex;
  // While GenerateSVG runs: the path the SVG will be written to, or empty.
  std::string SVGTargetPath;
  // While an export runs (absent otherwise): what pictures sharing one
  // rendering made of it (the PDF image object, the SVG's PNG copy), by what
  // it was made for, so that a picture shown many times is encoded once.
  std::optional<std::unordered_map<std::string, std::string>> PictureCopies;
  // While an export runs (absent otherwise): how many bytes its texts may
  // still write.
  std::optional<std::size_t> ExportTextRoom;
  // During an export, takes the Bytes a text wrote from ExportTextRoom:
  // EExportError once the texts would write more than MaxExportedText.
  void TakeExportText(std::size_t Bytes);

  bool EventsEnabled = true;
  std::int32_t NextObjectID = 0;  // never reset

  TUndoStack UndoStack;
  TUndoItem PendingUndo;

  std::int32_t RepaintHolds = 0;
  bool RepaintWanted = false;

  // Mouse state.
  std::uint8_t DragHandles = 0;
  TPoint DownPoint;
  TPoint GrabOffset;
  std::int32_t DragIndex = 0;

  // The view transform: screen = (page - Offset) * Zoom div 1000.
  std::int32_t OffsetX = 0;
  std::int32_t OffsetY = 0;
  std::int32_t ZoomX = 1;
  std::int32_t ZoomY = 1;

  std::int32_t PageWidth = 432;   // points, every page
  std::int32_t PageHeight = 324;

  // Repaints at once through RepaintHook; while repaints are held, only
  // notes that one is wanted.
  void Repaint();
  // Holding repaints: loading, New and batches of adds ask for a repaint per
  // step, and one paint at the end shows the same. Releasing the last hold
  // repaints once when any repaint was asked for meanwhile.
  void HoldRepaints() { ++RepaintHolds; }
  void ReleaseRepaints();
  bool RepaintsHeld() const { return RepaintHolds > 0; }
  // Holds repaints for its lifetime. Left by an exception, it drops its hold
  // without painting (the wanted repaint stays noted for the next release).
  class TRepaintHold {
   public:
    explicit TRepaintHold(TOrnivelCanvas& A);
    ~TRepaintHold() noexcept(false);
    TRepaintHold(const TRepaintHold&) = delete;
    TRepaintHold& operator=(const TRepaintHold&) = delete;

   private:
    TOrnivelCanvas& Area;
    int Unwinding;
  };

  // Painting and view (work_area_paint.cpp). The control's own canvas is the
  // host's: painting without one, or with no room (a size, page size or
  // zoom below 1), draws nothing.
  TCanvas* ControlCanvas = nullptr;
  TNotifyEvent OnPaint;   // after the page background, on every paint
  TNotifyEvent OnResize;  // the control's resize event
  // The control's paint handler: zoom and offset to fit, background (from
  // the cache when there is one), OnPaint, then DrawOn(*this, ...).
  void Paint();
  // Draws this work area's current page onto Target's SecondCanvas with
  // Target's zoom and offset; OnRepaint at the end.
  void DrawOn(TOrnivelCanvas& Target, bool DrawSelected, bool DrawUnselected, bool DrawPageObjects, bool DrawMaster);
  void CreateStatic();
  void DrawStatic();
  void ClearStatic();
  void Resize();  // the control's resize handler

  // Repainting after a change of the selection alone (work_area_marks.cpp).
  // The host's repaint of those parts of the control (pixel rectangles) whose
  // pixels changed on ControlCanvas; without it every repaint is a full one.
  std::function<void(const std::vector<TRect>& Rects)> RepaintRectsHook;
  // The selection changed and nothing else did: when the page below the
  // marks is still the one the last paint drew, it comes from its cache and
  // only the marks are drawn anew; the host repaints where the old and the
  // new marks lie (the whole control while a drag outline or the band is
  // shown). Otherwise, or while repaints are held, it is Repaint. The
  // pixels are those of a full paint either way.
  void RepaintSelection();
  // The page below the selection marks as the last paint drew it (a paint
  // through the buffer keeps it), the state it was drawn from, and where
  // that paint's marks lie, one rectangle per selection entry.
  std::unique_ptr<TBitmap> ContentImage;
  std::uint64_t ContentStamp = 0;
  bool ContentKept = false;
  std::vector<TRect> MarkRects;
  // What the page below the marks is drawn from, as one number: the view,
  // the background and the objects shown with their boxes.
  std::uint64_t ContentFingerprint() const;

  // Mouse editing and tools (work_area_mouse.cpp), in control pixels. While
  // the view has no room they do nothing, except that a release ends a drag.
  TMouseEvent OnMouseDown;  // the control's own
  TNotifyEvent OnDblClick;  // the control's own
  // A dotted drag outline or the rubber band is on the control now; a paint
  // removes it.
  bool OutlineShown = false;
  void MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y);
  void MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y);
  void MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y);
  void DblClick();
  // The page point under a control pixel, and back.
  TPoint PagePoint(std::int32_t X, std::int32_t Y) const;
  TPoint ScreenPoint(TPoint P) const;
  // Whether the view can be shown and hit: control, page and zoom of at
  // least one unit each.
  bool ViewHasRoom() const;

  // Properties.
  // Sets the current page (0 ... PageCount - 1, or 0 for a document without
  // pages; ERangeError otherwise), empties the selection and, when
  // EventsEnabled, fires OnPageChanged and OnSelectionChanged. No repaint.
  void SetPage(std::int32_t Value);
  std::int32_t PageCount() const { return std::int32_t(Pages.size()); }
  // Removes pages from the end or appends pages that use a master; no
  // events. ERangeError above MaxPages.
  void SetPageCount(std::int32_t Value);
  std::int32_t AbsolutePage() const { return GetAbsolutePage(Page); }
  void SetTool(TTool Value);

  // Pages. AddPage raises ERangeError when the document holds MaxPages pages.
  void AddPage(std::int32_t Index, bool UseMaster, bool IsMaster);
  void RemovePage(std::int32_t Index);
  void Clear();

  // Objects. Add puts Obj on the current page and selects it (with the
  // select tool; OnSelectionChanged tells of the change); when its
  // undo step cannot be recorded (a record its writer refuses), the object
  // is freed and the error goes on, the work area left as before.
  TPDFObject& Add(std::unique_ptr<TPDFObject> Obj);
  std::int32_t GetObjectIndex(const TPDFObject* Obj, std::int32_t PageIndex) const;
  void Delete(std::int32_t PageIndex, std::int32_t Index);
  void DeleteSelected();
  // Takes the object off its page for good and hands it to OnDeleteObject.
  // ERangeError for an index outside the page or its list.
  void RemoveObject(std::int32_t PageIndex, std::int32_t Index);

  // Selection.
  bool IsSelected(std::int32_t Index) const;
  void AddToSelection(std::int32_t Index);
  // Adds the objects of the current page at Indices, as AddToSelection
  // would one by one, with one OnSelectionChanged at the end when anything
  // was added. ERangeError for an index outside the page, before any is
  // added.
  void AddToSelection(const TPDFSelection& Indices);
  // Adds every object of the current page not selected yet, in page order
  // (soft-deleted ones only WithDeleted), the same way.
  void AddAllToSelection(bool WithDeleted);
  void RemoveFromSelection(std::int32_t Index);
  void MoveSelection(std::int32_t DX, std::int32_t DY);

  // Z-order.
  void BringToFront(std::int32_t PageIndex, std::int32_t Index);
  void MoveForward(std::int32_t PageIndex, std::int32_t Index);
  void MoveBack(std::int32_t PageIndex, std::int32_t Index);
  void SendToBack(std::int32_t PageIndex, std::int32_t Index);

  // Tools.
  void LatchTool();
  void UnlatchTool();

  // Grid. No snapping while SnapToGrid is off or GridSize is not positive.
  TPoint SnapCoordsToGrid(TPoint P) const;
  std::int32_t SnapValue(std::int32_t V) const;

  // Page numbers: only pages that are not master pages count.
  std::int32_t GetAbsolutePage(std::int32_t Index) const;
  // Style 0 decimal, 1 Roman, 2 lower-case Roman, 3 letters, 4 lower-case
  // letters; "??" outside the document, "X" on a master page.
  std::string PageNumberText(std::int32_t Index, std::int32_t Origin, std::int32_t Style) const;
  // Roman numerals up to MaxRomanNumber ("MMMCMXCIX"), decimal digits above
  // it, empty below 1.
  static constexpr std::int32_t MaxRomanNumber = 3999;
  static std::string IntToRoman(std::int32_t N);
  // "A" ... "Z", then "AA" ... "AZ", "BA" ... "ZZ", "AAA" and so on, as
  // spreadsheet columns are named; empty below 1.
  static std::string IntToLetters(std::int32_t N);

  // Page references. ShiftPageReferences clears the undo history first: its
  // states hold the links in the old numbering.
  void ShiftPageReferences(std::int32_t Delta, std::int32_t AtPage);
  void RemapPageReferences(const TMultiSwap& Swaps);

  void Log(const std::string& Text);

  // Undo and redo.
  void StartUndo();
  void EndUndo();
  void CancelUndo();
  void ClearUndo();
  bool UndoPossible() const;
  bool RedoPossible() const;
  void Undo();
  void Redo();
  void RenumberUndo(std::int32_t PageIndex, std::int32_t OldIndex, std::int32_t NewIndex);

  // PDF writer services: each returns the operator text to append.
  std::string SetGraphicsState(std::string_view Operator, std::string_view Value);
  // The same text appended to Out in place (nothing when the state holds
  // Value already).
  void AppendGraphicsState(std::string& Out, std::string_view Operator, std::string_view Value);
  std::string BeginText();
  std::string EndText();

  // The objects an export writes: those that each exported page shows, its
  // master page's included, deleted ones left out, each with its attached
  // link areas.
  std::size_t ExportedObjectCount() const;
  // The bytes of coded text that the texts an export writes lay out, each
  // text coded for the page it is written on; the count stops once past
  // Enough.
  std::size_t ExportedTextSize(std::size_t Enough = SIZE_MAX);
  // The whole document as one PDF 1.1 file. EExportError, before anything
  // is written, when no page is exported (every page is a master page) or
  // when the export would write more than MaxExportedObjects objects or lay
  // out more than MaxExportedText bytes of text, and once its texts write
  // more than that; an object's failure ends the export with its
  // exception. Page is restored either way.
  std::string GeneratePDF();
  // The whole document as one SVG drawing in Out.Text, with the picture
  // files to write beside it in Out.Resources. EExportError, before
  // anything is made, when the export would write more than
  // MaxExportedObjects objects or lay out more than MaxExportedText bytes
  // of text, and once its texts write more than that. An object's failure
  // ends the export with its exception and leaves Out empty. Page is
  // restored either
  // way. Given Path, where the SVG is to be written, no picture file is
  // named after a file beside it that the export would replace with other
  // bytes: the copy takes the next free numbered name.
  void GenerateSVG(TSVGOutput& Out, const std::string& Path = std::string());
  // The outline pane of the SVG drawing, left of the pages.
  std::string WriteSVGOutlines(const TOutline& Outline) const;
  // PDF mode: "\", "(" and ")" escaped with a backslash. XML mode: the five
  // XML entities, every byte above 127 as a numeric reference to its code
  // page 1252 character, and the control bytes that XML cannot hold (below
  // 32 except tab, line feed and carriage return) left out.
  static std::string EscapeText(const std::string& Text, bool XML);
  // The "/Annots" entry of a page dictionary (annotations of the page, then
  // of its master), or empty.
  std::string GetPageAttributes(std::int32_t PageIndex);
  static void AddXref(TXrefTable& Xref, std::int32_t Number, std::int32_t Offset);
  static std::string WriteXref(const TXrefTable& Xref);
  // Appends an outline entry; the outline starts at level 0 (with the
  // document title, "Slideshow" when it is empty) and climbs one level at a
  // time. ERangeError for a page index above 255.
  static void AddOutlineItem(TOutline& Outline, std::int32_t Level, std::int32_t PageIndex, const std::string& Title);
  // The outline objects, numbered from NextNumber (the root) on; every one
  // is entered into Xref at BaseOffset plus its place in the result.
  std::string WritePDFOutlines(const TOutline& Outline, TXrefTable& Xref, std::int32_t BaseOffset,
                               std::int32_t& NextNumber) const;
  static std::string WriteDest(const TJumpTarget& Target);
  static std::string FormatDest(std::int32_t PageIndex, std::int32_t Left, std::int32_t Top, double Zoom);

  // The document's background gradient (DocumentInfo), pointed at this work
  // area and carrying BackgroundGradientID, for the writers and the painter
  // to use; null while the background is a colour.
  TPDFGradient* PrepareBackgroundGradient();

  // Name look-ups in a resource list. Bit 0 of Flags set: exact; clear:
  // both sides lower-cased (A to Z only) first.
  static std::int32_t IndexOfName(const TResources& List, std::string_view Name, std::uint8_t Flags);
  static std::string GetAttribute(const TResources& List, const std::string& Name, std::uint8_t Flags);

 private:
  void FireSelectionChanged();
  // Fires an export event when it has a handler, then lets the host process
  // its pending messages.
  void ReportSection(const TPDFWriteSectionEvent& Event, TPDFSection Section, std::int32_t Code);
  // The writers' look-up of an object: the host runs between reports, so
  // the lists are looked up afresh after each one. Null when the page or the
  // index is out of range by now.
  TPDFObject* ObjectAt(std::int32_t PageIndex, std::size_t Index) const;
  // The writers' walk over the pages with the psPage reports: each page in
  // turn becomes the current page; for each exported page Write gets its
  // index, its exported index and the objects it shows (those of the master
  // page it uses first), back to front, deleted ones left out.
  using TPageWriter =
      std::function<void(std::int32_t PageIndex, std::int32_t Exported, const std::vector<TPDFObject*>& Shown)>;
  void WriteExportedPages(const TPageWriter& Write);
  // EExportError past MaxExportedObjects objects, saying how many the
  // export would write, or past MaxExportedText bytes of text.
  void CheckExportSize();
  // The outline entries of the exported pages, with the psOutline reports.
  TOutline BuildOutline();
  TPage& PageAt(std::int32_t PageIndex);
  std::unique_ptr<TPDFObject> TakeObject(std::int32_t PageIndex, std::int32_t Index);
  void HandOver(std::unique_ptr<TPDFObject> Obj);
  void MoveInList(std::int32_t PageIndex, std::int32_t From, std::int32_t To);
  void PushUndo(TUndoItem Item);
  void RestoreStep(const TUndoItem& Step, bool UseBefore);
  void ApplyStep(std::int32_t StepIndex, bool UseBefore, std::int32_t PositionDelta);
  // The selection marks on Target (step 6 of DrawOn); drawn on this work
  // area's own paint, their rectangles go to MarkRects.
  void DrawMarks(TOrnivelCanvas& Target);
  // Keeps what SecondCanvas shows now as the page below the marks.
  void KeepContent();
  bool CanRepaintSelectionOnly() const;
  bool KeepingContent = false;
};

}  // namespace ornivel
