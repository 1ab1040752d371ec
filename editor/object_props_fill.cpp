// The object properties dialog's panels and the objects: which panel a
// selection gets, filling a panel from the first selected object, and the
// Redraw routines that write a panel into every clone of its class.
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <cmath>
#include <cstring>
#include <limits>

#include "annotation.h"
#include "bezier.h"
#include "colour_shape.h"
#include "constants.h"
#include "cp1252.h"
#include "errors.h"
#include "gradient.h"
#include "gradient_preview.h"
#include "guide.h"
#include "image.h"
#include "line.h"
#include "object_props_dialog.h"
#include "object_props_numbers.h"
#include "owner_draw_combo.h"
#include "path_text.h"
#include "record.h"
#include "rectangle.h"
#include "text.h"
#include "up_down.h"
#include "work_area_widget.h"

namespace ornivel {

namespace {

// Object records hold their strings in CP1252, so every record string a control shows passes
// through this conversion, and the Redraw routines convert back with QStringToCp1252.
QString Text(const std::string& S) { return Cp1252ToQString(S); }

// Whether the control is enabled by its own flag (and its containers' within
// the panel), whatever the panel's state.
bool On(const QWidget* W, const QWidget* Panel) { return W->isEnabledTo(Panel); }

// A position of an up-down control, which holds 16 bits.
int UpDownPosition(double V) {
  // The value is truncated toward zero before the check, so 2.7 gives 2 and -1.5 gives -1.
  const double T = std::trunc(V);
  // The negated comparison also rejects NaN. Any value outside 16 bits, such as 40000, throws, and
  // that aborts the fill that asked for it.
  if (!(T >= -32768 && T <= 32767)) throw ERangeError();
  return int(T);
}

}  // namespace

// The panel

QWidget* TForm2::PanelFor(const std::vector<TPDFObject*>& Selected) const {
  // An empty selection gets no panel.
  if (Selected.empty()) return nullptr;
  // Every object must carry exactly the first one's class name, so a line and a curve selected
  // together get null even though each alone gets the line panel.
  const char* Name = Selected.front()->GetClass().Name;
  for (const TPDFObject* Obj : Selected)
    if (std::strcmp(Obj->GetClass().Name, Name) != 0) return nullptr;
  const auto Is = [Name](const TPDFObjectClass& C) { return std::strcmp(Name, C.Name) == 0; };
  if (Is(TPDFRectangle::ClassInfo)) return PropPanel_Rect;
  if (Is(TPDFGuide::ClassInfo)) return PropPanel_Guide;
  // Lines and curves share one panel. A class not named here, including one derived from these,
  // gets no panel.
  if (Is(TPDFLine::ClassInfo) || Is(TPDFBezier::ClassInfo)) return PropPanel_Line;
  if (Is(TPDFText::ClassInfo)) return PropPanel_Text;
  if (Is(TPDFImage::ClassInfo)) return PropPanel_Image;
  if (Is(TPDFAnnot::ClassInfo)) return PropPanel_Annot;
  return nullptr;
}

void TForm2::FillPanel(QWidget* P, const std::vector<TPDFObject*>& Selected) {
  // Panel is recorded even when it is null, so ReleasePanel later deals with whatever FillPanel
  // was given.
  Panel = P;
  FirstControl = nullptr;
  if (!P || Selected.empty()) return;
  TPDFObject& First = *Selected.front();
  const bool Single = Selected.size() == 1;
  // While Filling is true the couplings stay detached. TDone clears the flag on every way out,
  // including an ERangeError thrown by UpDownPosition in a Fill routine.
  Filling = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } Done{Filling};
  if (P == PropPanel_Rect) {
    FillRect(First);
    FirstControl = Rect_FGCB;
  } else if (P == PropPanel_Guide) {
    FillGuide(First, Single);
    FirstControl = Guide_CB;
  } else if (P == PropPanel_Line) {
    FillLine(First);
    FirstControl = Line_CB;
  } else if (P == PropPanel_Text) {
    FillText(First, Single);
    // A multiple selection disables the memo in FillText, so focus starts on the text colour
    // button instead.
    FirstControl = Single ? static_cast<QWidget*>(Text_Text) : Text_CB;
  } else if (P == PropPanel_Image) {
    FillImage(First, Single);
    // The "..." button is disabled for several pictures, so focus goes to the aspect box.
    FirstControl = Single ? static_cast<QWidget*>(Image_FilenameB) : Image_PreserveAspect;
  } else if (P == PropPanel_Annot) {
    FillAnnot(First);
    FirstControl = Annot_Action;
  }
}

void TForm2::RedrawAfterCloning(QWidget* P) {
  // There is no guide branch, so guide clones are not written until a guide control changes.
  if (P == PropPanel_Rect) RedrawRect();
  else if (P == PropPanel_Line) RedrawLine();
  else if (P == PropPanel_Text) RedrawText();
  else if (P == PropPanel_Image) RedrawImage();
  else if (P == PropPanel_Annot) RedrawAnnot();
}

void TForm2::ReleasePanel() {
  if (Panel) {
    Panel->setEnabled(false);
    Panel->hide();
  }
  Panel = nullptr;
  FirstControl = nullptr;
}

// Unlike PanelFor's exact names, this matches derived classes too. Only the current page of the
// dialog's own work area is searched; an out-of-range page gives no clones, and the Redraw
// routines then only repaint.
std::vector<TPDFObject*> TForm2::ClonesOf(const TPDFObjectClass& Class) const {
  std::vector<TPDFObject*> Found;
  TOrnivelCanvas& W = OneObject->WorkArea();
  if (W.Page < 0 || W.Page >= W.PageCount()) return Found;
  for (const auto& Obj : W.Pages[std::size_t(W.Page)].Objects)
    if (Obj->GetClass().InheritsFrom(Class)) Found.push_back(Obj.get());
  return Found;
}

void TForm2::RepaintOneObject() { OneObject->WorkArea().Repaint(); }

// Filling

void TForm2::FillRect(const TPDFObject& Obj) {
  const auto& R = static_cast<const TPDFRectangle&>(Obj);
  // Entry 0 of the dash table is shared with the line panel and is overwritten with this object's
  // pattern, so selecting index 0 shows the object's own dash.
  DashTable.at(0) = R.DashPattern;
  Rect_Dash->setCurrentIndex(0);
  Rect_FGC->SetBrushColour(R.LineColour);
  Rect_BGC->SetBrushColour(R.FillColour);
  Rect_SC->SetBrushColour(R.ShadowColour);
  // A gradient fill hides the plain fill swatch. The preview gets its own copy, so editing it
  // never touches the object's gradient.
  if (R.Gradient) {
    Rect_BGC->hide();
    Rect_BGCBG->SetGradient(CloneGradient(*R.Gradient));
    Rect_BGCBG->show();
  } else {
    Rect_BGC->show();
    Rect_BGCBG->SetGradient(nullptr);
    Rect_BGCBG->hide();
  }
  Rect_Outline->setChecked(R.Outline);
  Rect_Fill->setChecked(R.Filled);
  Rect_Shadow->setChecked(R.Shadow);
  Rect_ShadowX->setText(QString::number(R.ShadowX));
  Rect_ShadowY->setText(QString::number(R.ShadowY));
  // The up-down takes the truncated width and throws if the width needs more than 16 bits. The
  // edit then gets the exact decimal, for example 1.5 against a position of 1.
  UpDown3->SetPosition(UpDownPosition(R.LineWidth));
  Rect_LineThickness->setText(DecimalText(R.LineWidth));
}

void TForm2::FillGuide(const TPDFObject& Obj, bool Single) {
  const auto& G = static_cast<const TPDFGuide&>(Obj);
  Guide_C->SetBrushColour(G.Colour);
  // Only a single guide's position can be edited. With several, RedrawGuide sees the field
  // disabled and leaves every position alone.
  Guide_Position->setEnabled(Single);
  const bool Vertical = G.Orientation == 1;
  if (G.Orientation == 0) Guide_Horizontal->setChecked(true);
  if (Vertical) Guide_Vertical->setChecked(true);
  // Orientation 0 is horizontal and reads Y1; 1 is vertical and reads X1. Any other value checks
  // no radio and leaves the position text as it was.
  if (G.Orientation <= 1) {
    const std::int32_t V = Vertical ? G.X1 : G.Y1;
    Guide_Position->setText(QString::number(V));
    UpDown4->SetPosition(V);
  }
}

void TForm2::FillLine(const TPDFObject& Obj) {
  const auto& L = static_cast<const TPDFLine&>(Obj);
  DashTable.at(0) = L.DashPattern;
  Line_Dash->setCurrentIndex(0);
  Line_C->SetBrushColour(L.Colour);
  UpDown1->SetPosition(UpDownPosition(L.LineWidth));
  Line_LineThickness->setText(DecimalText(L.LineWidth));
}

void TForm2::FillText(const TPDFObject& Obj, bool Single) {
  const auto& T = static_cast<const TPDFText&>(Obj);
  Text_C->SetBrushColour(T.TextColour);
  Text_LC->SetBrushColour(T.LinkColour);
  Text_BC->SetBrushColour(T.BackgroundColour);
  // Line spacing is kept in thousandths of a point: 1500 shows as 1.5, and the up-down takes 1.
  UpDown2->SetPosition(UpDownPosition(T.LineSpacing / 1000.0));
  Text_LineSpacing->setText(DecimalText(T.LineSpacing / 1000.0));
  // An alignment above 2 leaves the combo on whatever it showed before.
  if (T.Alignment <= 2) Text_Alignment->setCurrentIndex(T.Alignment);
  // An index outside the table selects nothing; the text keeps its own.
  Font->setCurrentIndex(T.FontIndex >= 0 && T.FontIndex < Font->count() ? T.FontIndex : -1);
  Bold->setChecked(T.Style & fsBold);
  Italic->setChecked(T.Style & fsItalic);
  Underline->setChecked(T.Style & fsUnderline);
  // The size coupling starts from this object's size, not the last run's.
  SizeTag = T.Size;
  // Size is also in thousandths: 10500 is 10.5 points.
  Size->setEditText(DecimalText(T.Size / 1000.0));
  Text_Wrap->setChecked(T.Wrap);
  Text_Bulleted->setChecked(T.Bulleted);
  Text_SmartQuotes->setChecked(T.SmartQuotes);
  Text_Underline->setChecked(T.UnderlineLinks);
  Text_BlockOut->setChecked(T.BlockOut);
  Text_Text->setPlainText(Text(T.Text));
  // With several texts the memo is disabled, and RedrawText then writes no text content into any
  // clone.
  Text_Text->setEnabled(Single);
  // The whole text is selected so that typing replaces it.
  Text_Text->selectAll();
}

void TForm2::FillImage(TPDFObject& Obj, bool Single) {
  auto& I = static_cast<TPDFImage&>(Obj);
  Image_Filename->setText(Text(I.FileName()));
  // Loading is completed before Loaded is read. A picture that does not load shows a natural size
  // of 0 by 0.
  I.FinishLoading();
  const bool HasBitmap = I.Loaded;
  Image_OrigX->setText(QString::number(HasBitmap ? I.NaturalWidth : 0));
  Image_OrigY->setText(QString::number(HasBitmap ? I.NaturalHeight : 0));
  // The current-size fields can be edited only for one picture that loaded.
  Image_NowX->setEnabled(I.Loaded && Single);
  Image_NowY->setEnabled(I.Loaded && Single);
  // The coordinates are widened first so that the difference of two extreme coordinates cannot
  // overflow.
  Image_NowX->setText(QString::number(std::int64_t(I.X2) - I.X1));
  Image_NowY->setText(QString::number(std::int64_t(I.Y2) - I.Y1));
  Image_FilenameB->setEnabled(Single);
  Image_StoreInFile->setChecked(I.StoreInFile());
  // Storing in the document is offered only when the named file exists on disk.
  Image_StoreInFile->setEnabled(!I.FileName().empty() && QFileInfo::exists(PathText(I.FileName())));
  Image_PreserveAspect->setChecked(I.PreserveAspect);
  UpDown5->SetPosition(I.Tolerance());
  Image_TransTol->setText(QString::number(I.Tolerance()));
  Image_IsTrans->setChecked(I.Transparent);
  Image_TC->SetBrushColour(I.TransparentColour());
}

void TForm2::FillAnnot(const TPDFObject& Obj) {
  const auto& A = static_cast<const TPDFAnnot&>(Obj);
  // "Relative jump" first, so that the distance may carry a sign.
  Annot_Action->setCurrentIndex(1);
  // Empty for a jump, so that a jump turned into a link starts from nothing
  // rather than from the last link this dialog showed.
  Annot_Dest->setText(Text(A.Destination));
  switch (A.Kind) {
    case akPageJump: {
      // A page jump stores a zero-based page and shows it one-based, so Page 4 shows 5. The 64-bit
      // sum cannot overflow at the top of the 32-bit range.
      const std::int64_t D = std::int64_t(A.Target.Page) + 1;
      Annot_Distance->setText(QString::number(D));
      // The up-down is clamped to its 16 bits, while the edit keeps the full number.
      UpDown6->SetPosition(int(std::clamp<std::int64_t>(D, -32768, 32767)));
      // Page 0 checks Annot_Radio1 and -1 checks Annot_Radio4; any other page falls to the free
      // distance in Annot_Radio5.
      if (A.Target.Page == 0) Annot_Radio1->setChecked(true);
      else if (A.Target.Page == -1) Annot_Radio4->setChecked(true);
      else Annot_Radio5->setChecked(true);
      Annot_Action->setCurrentIndex(0);
      break;
    }
    case akRelativeJump:
      Annot_Distance->setText(QString::number(A.Target.Page));
      // A relative jump shows its distance unchanged. -1 checks Annot_Radio2, 1 checks
      // Annot_Radio3, and anything else checks Annot_Radio5.
      UpDown6->SetPosition(int(std::clamp<std::int64_t>(A.Target.Page, -32768, 32767)));
      if (A.Target.Page == -1) Annot_Radio2->setChecked(true);
      else if (A.Target.Page == 1) Annot_Radio3->setChecked(true);
      else Annot_Radio5->setChecked(true);
      Annot_Action->setCurrentIndex(1);
      break;
    default:
      // Other kinds use no distance. A kind up to akFileLink selects its own action index; a
      // higher one leaves "Relative jump" selected from above.
      UpDown6->setEnabled(false);
      if (A.Kind <= akFileLink) Annot_Action->setCurrentIndex(A.Kind);
      break;
  }
  // This runs while Filling is still true. It shows the matching sub-panel and already writes the
  // panel into every link clone.
  RedrawAnnot();
}

// Writing the panels into the clones

void TForm2::RedrawRect() {
  const std::vector<TPDFObject*> Targets = ClonesOf(TPDFRectangle::ClassInfo);
  if (!Targets.empty()) {
    // The leading 0 makes an empty edit read as 0: "" becomes "0" and "12" becomes "012".
    const std::int32_t SX = Integer("0" + Rect_ShadowX->text());
    const std::int32_t SY = Integer("0" + Rect_ShadowY->text());
    const double Width = Decimal("0" + Rect_LineThickness->text());
    const TDashPattern& Dash = DashTable.at(std::size_t(Rect_Dash->currentIndex()));
    // Every rectangle clone receives the same values read once above. Each clone gets a separate
    // gradient copy in the loop.
    for (TPDFObject* Obj : Targets) {
      auto& R = static_cast<TPDFRectangle&>(*Obj);
      R.Outline = Rect_Outline->isChecked();
      R.Filled = Rect_Fill->isChecked();
      R.Shadow = Rect_Shadow->isChecked();
      R.SetShadowOffset(SX, SY);
      R.LineColour = Rect_FGC->BrushColour();
      R.FillColour = Rect_BGC->BrushColour();
      R.SetGradient(Rect_BGCBG->Gradient() ? CloneGradient(*Rect_BGCBG->Gradient()) : nullptr);
      R.ShadowColour = Rect_SC->BrushColour();
      R.LineWidth = Width;
      R.DashPattern = Dash;
    }
  }
  RepaintOneObject();
}

void TForm2::RedrawLine() {
  const std::vector<TPDFObject*> Targets = ClonesOf(TPDFLine::ClassInfo);
  if (!Targets.empty()) {
    const double Width = Decimal("0" + Line_LineThickness->text());
    const TDashPattern& Dash = DashTable.at(std::size_t(Line_Dash->currentIndex()));
    for (TPDFObject* Obj : Targets) {
      auto& L = static_cast<TPDFLine&>(*Obj);
      L.Colour = Line_C->BrushColour();
      L.LineWidth = Width;
      L.DashPattern = Dash;
    }
  }
  RepaintOneObject();
}

void TForm2::RedrawGuide() {
  const std::uint8_t Orientation = Guide_Vertical->isChecked() ? 1 : 0;
  // If neither radio is checked, which happens when the guide had another orientation, only the
  // colour is written and each guide keeps its orientation and position.
  const bool Styled = Guide_Horizontal->isChecked() || Guide_Vertical->isChecked();
  const bool Positioned = On(Guide_Position, PropPanel_Guide);
  for (TPDFObject* Obj : ClonesOf(TPDFGuide::ClassInfo)) {
    auto& G = static_cast<TPDFGuide&>(*Obj);
    G.Colour = Guide_C->BrushColour();
    if (!Styled) continue;
    if (Positioned) {
      const QString T = Guide_Position->text();
      // An empty field or a lone minus, as while typing, counts as 0. Other values are clamped to
      // what the record holds.
      const std::int32_t V = T.isEmpty() || T == "-" ? 0 : ClampRecordCoord(Integer(T));
      (Orientation == 0 ? G.Y1 : G.X1) = V;
    }
    // The orientation is set after the position, so it applies to the coordinate just written.
    G.SetOrientation(Orientation);
  }
  RepaintOneObject();
}

void TForm2::GetFont(TTextFont& TextFont) const {
  // A face outside the table is never written: the text keeps its own.
  if (Font->currentIndex() >= 0 && std::size_t(Font->currentIndex()) < FontTable.size())
    TextFont.FontIndex = Font->currentIndex();
  // The size is always written; an empty size box gives 0.
  TextFont.Size = Thousandths(Decimal("0" + Size->currentText()));
  // The style starts empty, so a box that is disabled within the panel drops its style even when
  // it is checked.
  TFontStyles Style = 0;
  if (Bold->isChecked() && On(Bold, PropPanel_Text)) Style += fsBold;
  if (Italic->isChecked() && On(Italic, PropPanel_Text)) Style += fsItalic;
  if (Underline->isChecked() && On(Underline, PropPanel_Text)) Style += fsUnderline;
  TextFont.Style = Style;
}

void TForm2::RedrawText() {
  const std::vector<TPDFObject*> Targets = ClonesOf(TPDFText::ClassInfo);
  if (!Targets.empty()) {
    const bool WithText = On(Text_Text, PropPanel_Text);
    const std::string Source = WithText ? QStringToCp1252(Text_Text->toPlainText()) : std::string();
    const std::int32_t Spacing = Thousandths(Decimal("0" + Text_LineSpacing->text()));
    const int A = Text_Alignment->currentIndex();
    for (TPDFObject* Obj : Targets) {
      auto& T = static_cast<TPDFText&>(*Obj);
      T.TextColour = Text_C->BrushColour();
      T.LinkColour = Text_LC->BrushColour();
      T.BackgroundColour = Text_BC->BrushColour();
      // Each clone starts from its own font, so a face the table cannot show stays as it was per
      // object.
      TTextFont F{T.FontIndex, T.Size, T.Style};
      GetFont(F);
      T.FontIndex = F.FontIndex;
      T.Size = F.Size;
      T.Style = F.Style;
      if (WithText) T.SetText(Source);
      T.LineSpacing = Spacing;
      // Index 1 gives right, 2 gives centre, and anything else, including -1 for no choice, gives
      // left.
      T.Alignment = A == 1 ? taRight : A == 2 ? taCentre : taLeft;
      T.Wrap = Text_Wrap->isChecked();
      T.Bulleted = Text_Bulleted->isChecked();
      T.UnderlineLinks = Text_Underline->isChecked();
      T.SmartQuotes = Text_SmartQuotes->isChecked();
      T.BlockOut = Text_BlockOut->isChecked();
    }
  }
  RepaintOneObject();
}

void TForm2::RedrawImage() {
  // The button is enabled only for a single picture, so the file name and the aspect flag are
  // written only then.
  const bool WithFile = On(Image_FilenameB, PropPanel_Image);
  const bool WithSize = On(Image_NowX, PropPanel_Image);
  for (TPDFObject* Obj : ClonesOf(TPDFImage::ClassInfo)) {
    auto& I = static_cast<TPDFImage&>(*Obj);
    if (WithFile) {
      I.PreserveAspect = Image_PreserveAspect->isChecked();
      // The field is then rewritten from the name the object kept. Its signals are blocked so that
      // this does not start the field's own handling again.
      I.SetFileName(QStringToCp1252(Image_Filename->text()));
      const QSignalBlocker Quiet(Image_Filename);
      Image_Filename->setText(Text(I.FileName()));
    }
    // Size, transparency and tolerance are written only when the size fields are enabled, which
    // means one loaded picture.
    if (WithSize) {
      // Within the coordinates the record holds.
      I.X2 = ClampRecordCoord(std::int64_t(I.X1) + Integer(Image_NowX->text()));
      I.Y2 = ClampRecordCoord(std::int64_t(I.Y1) + Integer(Image_NowY->text()));
      I.Transparent = Image_IsTrans->isChecked();
      I.SetTransparentColour(Image_TC->BrushColour());
      const std::int32_t Tolerance = Integer("0" + Image_TransTol->text());
      // A tolerance outside 0 to 255 throws after the size and transparency were already written.
      if (Tolerance < 0 || Tolerance > 255) throw ERangeError();
      I.SetTolerance(std::uint8_t(Tolerance));
    }
  }
  RepaintOneObject();
}

void TForm2::RedrawAnnot() {
  const int Action = Annot_Action->currentIndex();
  if (Action >= 0) {
    // Indexes 0 and 1 are the page jump and the relative jump; 2 and above are links that use the
    // destination text.
    const bool Internal = Action < 2;
    Annot_InternalPanel->setVisible(Internal);
    Annot_ExternalPanel->setVisible(!Internal);
  }
  const std::vector<TPDFObject*> Targets = ClonesOf(TPDFAnnot::ClassInfo);
  if (!Targets.empty() && Action >= 0) {
    std::int64_t Page = 0;
    // A page jump's one-based distance goes back to zero-based, so 5 becomes Page 4. A relative
    // distance is taken as it stands. External links compute 0 here and never store it.
    if (Action < 2) Page = std::int64_t(Integer(Annot_Distance->text())) - (Action == 0 ? 1 : 0);
    // Within what the link's record holds.
    Page = std::clamp<std::int64_t>(Page, MinLinkPage, MaxLinkPage);
    // Internal actions get an empty destination, so changing a link to a jump clears the link's
    // destination.
    const std::string Dest = Action >= 2 ? QStringToCp1252(Annot_Dest->text()) : std::string();
    for (TPDFObject* Obj : Targets) {
      auto& L = static_cast<TPDFAnnot&>(*Obj);
      L.Kind = std::uint8_t(Action);
      if (Action < 2) L.Target.Page = std::int32_t(Page);
      L.Destination = Dest;
    }
  }
  // The distance can be typed only for the two jump actions with the free-distance radio checked.
  const bool Distance = Action >= 0 && Action < 2 && Annot_Radio5->isChecked();
  Annot_Distance->setEnabled(Distance);
  UpDown6->setEnabled(Distance);
  RepaintOneObject();
}

}  // namespace ornivel
