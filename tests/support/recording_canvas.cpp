/*
 * A canvas that draws nothing and appends each call to Log instead, together with the pen, brush
 * and font in force at that moment. Tests compare Lines() with expected strings, and text is
 * measured with fixed CharWidth and CellHeight. Bitmaps it creates are TRecordingBitmap objects,
 * which hold a white-filled pixel array with range checks and resize Recorder along with it.
 * Record is const, so const members such as CopyTo can log too.
 */
#include "recording_canvas.h"

#include <cstdio>

#include "errors.h"

namespace ornivel {
namespace {

std::string Hex(TColor Color) {
  char Buffer[16];
  // A colour above 0xFFFFFF prints with 8 digits so its top byte shows: 0xFF0000 prints "FF0000"
  // and 0x020000FF prints "020000FF".
  std::snprintf(Buffer, sizeof Buffer, Color > 0xFFFFFF ? "%08X" : "%06X", unsigned(Color));
  return Buffer;
}

std::string Numbers(const std::vector<std::int32_t>& Values) {
  std::string Result;
  for (std::size_t i = 0; i < Values.size(); ++i) {
    if (i > 0) Result += ',';
    Result += std::to_string(Values[i]);
  }
  return Result;
}

std::string PointList(const std::vector<TPoint>& Points) {
  std::string Result;
  for (std::size_t i = 0; i < Points.size(); ++i) {
    if (i > 0) Result += ',';
    Result += '(' + std::to_string(Points[i].X) + ',' + std::to_string(Points[i].Y) + ')';
  }
  return Result;
}

}  // namespace

std::string PenToString(const TPen& Pen) {
  // Names are picked by the enums' underlying values, so their order must follow the order of the
  // enum members.
  static const char* const Styles[] = {"solid", "dot", "clear"};
  static const char* const Modes[] = {"copy", "not"};
  return "pen=" + Hex(Pen.Color) + '/' + std::to_string(Pen.Width) + '/' + Styles[int(Pen.Style)] +
         '/' + Modes[int(Pen.Mode)];
}

std::string BrushToString(const TBrush& Brush) {
  // Any style other than bsSolid prints as clear.
  return "brush=" + Hex(Brush.Color) + (Brush.Style == TBrushStyle::bsSolid ? "/solid" : "/clear");
}

std::string FontToString(const TFont& Font) {
  std::string Style;
  if (Font.Bold) Style += 'B';
  if (Font.Italic) Style += 'I';
  if (Font.Underline) Style += 'U';
  // A font with no style shows "-", as in "font=Sans/12/-/000000".
  if (Style.empty()) Style = "-";
  return "font=" + Font.Name + '/' + std::to_string(Font.Size) + '/' + Style + '/' +
         Hex(Font.Color);
}

std::string TCanvasCall::ToString() const {
  // Points take precedence over Args when present. For example, a Polyline through (0,0) and (5,5)
  // prints "Polyline((0,0),(5,5)) pen=…".
  std::string Result = Name + '(' + (Points.empty() ? Numbers(Args) : PointList(Points));
  if (Name == "TextOut") Result += ",\"" + Text + '"';
  Result += ')';
  // Only the state that matters for the call is printed: pen and brush for filled outlines, brush
  // alone for FillRect and FrameRect, pen alone for lines.
  if (Name == "Rectangle" || Name == "Polygon" || Name == "Ellipse") {
    Result += ' ' + PenToString(Pen) + ' ' + BrushToString(Brush);
  } else if (Name == "FillRect" || Name == "FrameRect") {
    Result += ' ' + BrushToString(Brush);
  } else if (Name == "Polyline" || Name == "PolyBezier") {
    Result += ' ' + PenToString(Pen);
  } else if (Name == "TextOut") {
    Result += ' ' + FontToString(Font);
  } else if (Name == "Draw" || Name == "StretchDraw") {
    Result += " bitmap=" + std::to_string(BitmapWidth) + 'x' + std::to_string(BitmapHeight);
    // The key colour appears only for a transparent bitmap.
    if (Transparent) Result += " key=" + Hex(TransparentColor);
  }
  return Result;
}

TRecordingCanvas::TRecordingCanvas(std::int32_t Width, std::int32_t Height)
    : CanvasWidth(Width), CanvasHeight(Height) {}

std::vector<std::string> TRecordingCanvas::Lines() const {
  std::vector<std::string> Result;
  for (const TCanvasCall& Call : Log) Result.push_back(Call.ToString());
  return Result;
}

TCanvasCall& TRecordingCanvas::Record(std::string Name, std::vector<std::int32_t> Args) const {
  // The returned reference stays valid only until the next Record appends to Log, so callers fill
  // it in at once.
  TCanvasCall& Call = Log.emplace_back();
  Call.Name = std::move(Name);
  Call.Args = std::move(Args);
  // Pen, brush and font are stored by value, so later changes leave this entry as it was when
  // recorded.
  Call.Pen = Pen;
  Call.Brush = Brush;
  Call.Font = Font;
  return Call;
}

void TRecordingCanvas::RecordBitmap(std::string Name, std::vector<std::int32_t> Args,
                                    const TBitmap& Bitmap) {
  TCanvasCall& Call = Record(std::move(Name), std::move(Args));
  Call.BitmapWidth = Bitmap.Width();
  Call.BitmapHeight = Bitmap.Height();
  Call.Transparent = Bitmap.Transparent;
  Call.TransparentColor = Bitmap.TransparentColor;
}

void TRecordingCanvas::Rectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                                 std::int32_t Y2) {
  Record("Rectangle", {X1, Y1, X2, Y2});
}

void TRecordingCanvas::FillRect(const TRect& R) {
  Record("FillRect", {R.Left, R.Top, R.Right, R.Bottom});
}

void TRecordingCanvas::FrameRect(const TRect& R) {
  Record("FrameRect", {R.Left, R.Top, R.Right, R.Bottom});
}

void TRecordingCanvas::Polyline(std::span<const TPoint> Points) {
  Record("Polyline", {}).Points.assign(Points.begin(), Points.end());
}

void TRecordingCanvas::PolyBezier(std::span<const TPoint> Points) {
  Record("PolyBezier", {}).Points.assign(Points.begin(), Points.end());
}

void TRecordingCanvas::Polygon(std::span<const TPoint> Points) {
  Record("Polygon", {}).Points.assign(Points.begin(), Points.end());
}

void TRecordingCanvas::Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  Record("Ellipse", {X1, Y1, X2, Y2});
}

void TRecordingCanvas::TextOut(std::int32_t X, std::int32_t Y, const std::string& Text) {
  Record("TextOut", {X, Y}).Text = Text;
}

std::int32_t TRecordingCanvas::TextWidth(const std::string& Text) {
  // The width is counted per byte, so "abc" measures 3 * CharWidth and each byte of a multi-byte
  // character adds a cell.
  return std::int32_t(Text.size()) * CharWidth;
}

// Every text gets the same height, whatever it holds.
std::int32_t TRecordingCanvas::TextHeight(const std::string&) { return CellHeight; }

void TRecordingCanvas::Draw(std::int32_t X, std::int32_t Y, const TBitmap& Bitmap) {
  RecordBitmap("Draw", {X, Y}, Bitmap);
}

void TRecordingCanvas::StretchDraw(const TRect& R, const TBitmap& Bitmap) {
  RecordBitmap("StretchDraw", {R.Left, R.Top, R.Right, R.Bottom}, Bitmap);
}

std::unique_ptr<TBitmap> TRecordingCanvas::CreateBitmap(std::int32_t Width,
                                                        std::int32_t Height) const {
  return std::make_unique<TRecordingBitmap>(Width, Height);
}

void TRecordingCanvas::CopyTo(TBitmap&, const TRect& Source) const {
  // Only the source rectangle is logged; the target bitmap is left as it was.
  Record("CopyTo", {Source.Left, Source.Top, Source.Right, Source.Bottom});
}

TRecordingBitmap::TRecordingBitmap(std::int32_t Width, std::int32_t Height) {
  SetSize(Width, Height);
}

void TRecordingBitmap::SetSize(std::int32_t Width, std::int32_t Height) {
  // A negative size throws before anything changes; a zero size gives an empty pixel array.
  if (Width < 0 || Height < 0) throw ERangeError("Bitmap size out of range");
  BitmapWidth = Width;
  BitmapHeight = Height;
  // Resizing drops the old pixels and makes every pixel white.
  Pixels.assign(std::size_t(Width) * std::size_t(Height), clWhite);
  Recorder.SetSize(Width, Height);
}

std::size_t TRecordingBitmap::IndexOf(std::int32_t X, std::int32_t Y) const {
  // Every pixel access is range-checked here; for example, (3, 2) in a bitmap 4 wide maps to 2 * 4
  // + 3 = 11.
  if (X < 0 || Y < 0 || X >= BitmapWidth || Y >= BitmapHeight) {
    throw ERangeError("Pixel out of range");
  }
  return std::size_t(Y) * std::size_t(BitmapWidth) + std::size_t(X);
}

TColor TRecordingBitmap::Pixel(std::int32_t X, std::int32_t Y) const {
  return Pixels[IndexOf(X, Y)];
}

void TRecordingBitmap::SetPixel(std::int32_t X, std::int32_t Y, TColor Color) {
  Pixels[IndexOf(X, Y)] = Color;
}

std::unique_ptr<TBitmap> NewRecordingBitmap(std::int32_t Width, std::int32_t Height) {
  return std::make_unique<TRecordingBitmap>(Width, Height);
}

}  // namespace ornivel
