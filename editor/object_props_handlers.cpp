// The object properties dialog's handlers: showing and closing, the number
// filters and the couplings behind them, the colour buttons, the owner-drawn
// lists, the picture and link controls, the memo's Ctrl+Tab, help, and the
// events of the dialog's work area.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTextCursor>
#include <cmath>

#include "annotation.h"
#include "colour_dialog.h"
#include "colour_shape.h"
#include "constants.h"
#include "cp1252.h"
#include "gradient.h"
#include "gradient_presets.h"
#include "gradient_preview.h"
#include "guide.h"
#include "image.h"
#include "main_window.h"
#include "message_boxes.h"
#include "numeric_filter.h"
#include "object_props_dialog.h"
#include "object_props_numbers.h"
#include "owner_draw_combo.h"
#include "record.h"
#include "rectangle.h"
#include "restore.h"
#include "shell_open.h"
#include "up_down.h"
#include "work_area_widget.h"

namespace ornivel {

namespace {

// The hourglass for the picture loads.
class THourglass {
 public:
  // Shows the wait cursor and runs pending events other than user input, so the cursor is on
  // screen before the picture load blocks; the destructor takes it off when the load's scope ends.
  THourglass() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  ~THourglass() { QApplication::restoreOverrideCursor(); }
  // Copies are barred: each copy's destructor would restore the override cursor once more.
  THourglass(const THourglass&) = delete;
  THourglass& operator=(const THourglass&) = delete;
};

// A negative number below Min becomes Min (the filter has no lower bound).
void FloorAt(QLineEdit& Edit, std::int32_t Min) {
  // Text that is no number, such as a lone "-", is left alone; with Min -100, "-250" becomes
  // "-100".
  bool Ok = false;
  const qlonglong V = Edit.text().toLongLong(&Ok);
  if (Ok && V < Min) Edit.setText(QString::number(Min));
}

}  // namespace

// True when the filter altered the text; every caller here then returns at once, so its redraw
// runs only on text the filter leaves as it is.
bool TForm2::Filter(QLineEdit& Edit, bool IntegerOnly, bool AllowNegative, std::int32_t Max) {
  const QString Before = Edit.text();
  SanitizeNumericEdit(Edit, IntegerOnly, AllowNegative, false, Max);
  return Edit.text() != Before;
}

// Showing and closing

void TForm2::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (FirstControl) FirstControl->setFocus();
}

void TForm2::FormShow() {
  TOrnivelCanvas& W = OneObject->WorkArea();
  {
    // The handler is taken out while the old selection is emptied, so it runs once below rather
    // than once per removal, and is put back afterwards.
    auto Handler = std::move(W.OnSelectionChanged);
    W.OnSelectionChanged = nullptr;
    // Walks from the last entry; the bound check covers a removal that shortens the selection by
    // more than one.
    for (std::size_t j = W.Selection.size(); j-- > 0;)
      if (j < W.Selection.size()) W.RemoveFromSelection(W.Selection[j]);
    OneObjectSelectionChanged();
    W.OnSelectionChanged = std::move(Handler);
  }
  if (FirstControl) FirstControl->setFocus();
  // Drops the cached background, so the next paint draws it afresh from the main work area.
  W.ClearStatic();
  // The "0" prefix reads an empty size as 0; size "12" gives SizeTag 12000, the base from which
  // SizeChange scales the spacing.
  SizeTag = Thousandths(Decimal("0" + Size->currentText()));
}

void TForm2::done(int Result) {
  // Runs for OK, Cancel and any other ending alike, before the base class ends the dialog.
  FormClose();
  QDialog::done(Result);
}

void TForm2::FormClose() {
  OneObject->hide();
  TOrnivelCanvas& W = OneObject->WorkArea();
  if (W.Page < 0 || W.Page >= W.PageCount()) return;
  // The clones leave the selection and the page together: the dialog no
  // longer follows the selection, and its work area is painted once, empty,
  // not once for each clone that goes.
  const TRestore<TNotifyEvent> Quiet(W.OnSelectionChanged);
  W.OnSelectionChanged = nullptr;
  const TOrnivelCanvas::TRepaintHold OnePaint(W);
  // Emptied first, so the selection holds none of the objects the loop deletes.
  W.Selection.clear();
  // Deletes from the last index down, so each deletion leaves the indices still to come in place.
  for (std::int32_t i = std::int32_t(W.Pages[std::size_t(W.Page)].Objects.size()) - 1; i >= 0; --i) W.Delete(W.Page, i);
}

void TForm2::FreeClones() {
  // Returned is emptied from its last element to its first.
  Clones.clear();
  while (!Returned.empty()) Returned.pop_back();
}

void TForm2::OKClick() {
  // A jump made to a page that comes only later would not keep to it: the
  // page commands move the jumps to pages that exist, and no others.
  if (MainWorkArea && Annot_Action->currentIndex() == 0 && Annot_Radio5->isChecked() &&
      !ClonesOf(TPDFAnnot::ClassInfo).empty()) {
    // Only ordinary pages count. With three ordinary pages and a master, "4", "0" or text that is
    // no number brings the warning, and the dialog stays open with focus on the field.
    std::int64_t Pages = 0;
    for (const TPage& P : MainWorkArea->Pages) Pages += P.IsMaster ? 0 : 1;
    bool Number = false;
    const qlonglong Page = Annot_Distance->text().toLongLong(&Number);
    if (!Number || Page < 1 || Page > Pages) {
      ShowWarning(QStringLiteral("There is no page %1: the document has %2 %3. A jump leads to a page that exists.")
                      .arg(Annot_Distance->text())
                      .arg(Pages)
                      .arg(Pages == 1 ? "page" : "pages"),
                  ProductName);
      Annot_Distance->setFocus();
      return;
    }
  }
  accept();
}

void TForm2::keyPressEvent(QKeyEvent* Event) {
  // Only a plain F1; it is taken even while help is hidden, so the base dialog never sees it.
  if (Event->key() == Qt::Key_F1 && Event->modifiers() == Qt::NoModifier) {
    if (!HelpBtn->isHidden()) HelpClick();
    Event->accept();
    return;
  }
  QDialog::keyPressEvent(Event);
}

void TForm2::HelpClick() {
  if (Clones.empty()) return;
  if (Form1)
    Form1->ShowHelpTopic(Clones.front()->HelpContext, this);
  else
    ShowHelp(Clones.front()->HelpContext, this);
}

// The dialog's work area

void TForm2::OneObjectPaint() {
  TOrnivelCanvas& W = OneObject->WorkArea();
  // The background is drawn once and kept as the static image until FormShow clears it.
  if (W.StaticImage || !MainWorkArea) return;
  // The page background and the master objects the page shows, not the
  // page's own objects.
  MainWorkArea->DrawOn(W, true, true, false, true);
  W.CreateStatic();
}

void TForm2::OneObjectSelectionChanged() {
  TOrnivelCanvas& W = OneObject->WorkArea();
  if (W.Page >= 0 && W.Page < W.PageCount()) {
    const std::int32_t Count = std::int32_t(W.Pages[std::size_t(W.Page)].Objects.size());
    // Fewer than all but one of the page's objects selected brings back the whole selection: with
    // 3 objects, 1 selected becomes 3, while 2 selected stay.
    if (std::int32_t(W.Selection.size()) < Count - 1) W.AddAllToSelection(true);
  }
  W.Repaint();
}

void TForm2::OneObjectObjectChanged(TPDFObject& Obj) {
  RepaintOneObject();
  if (Obj.GetClass().InheritsFrom(TPDFImage::ClassInfo)) {
    // The size is a 64-bit difference of the corners, so a wide span cannot overflow.
    Image_NowY->setText(QString::number(std::int64_t(Obj.Y2) - Obj.Y1));
    Image_NowX->setText(QString::number(std::int64_t(Obj.X2) - Obj.X1));
  } else if (Obj.GetClass().InheritsFrom(TPDFGuide::ClassInfo)) {
    const auto& G = static_cast<const TPDFGuide&>(Obj);
    Guide_Position->setText(QString::number(G.Orientation == 0 ? G.Y1 : G.X1));
  }
}

// Number fields

void TForm2::Rect_LineThicknessChange() {
  if (Filter(*Rect_LineThickness, false, false, MaxLineThickness)) return;
  RedrawRect();
  // The dash list draws its patterns in units of the line thickness, so it follows the thickness.
  Rect_Dash->update();
}

void TForm2::Line_LineThicknessChange() {
  if (Filter(*Line_LineThickness, false, false, MaxLineThickness)) return;
  RedrawLine();
  Line_Dash->update();
}

void TForm2::Text_LineSpacingChange() {
  if (Filter(*Text_LineSpacing, false, false, 65535)) return;
  RedrawText();
}

void TForm2::Rect_ShadowYChange(QLineEdit& Sender) {
  if (Filter(Sender, true, false, MaxShadowOffset)) return;
  RedrawRect();
}

void TForm2::Guide_PositionChange() {
  if (Filter(*Guide_Position, true, true, MaxRecordCoord)) return;
  const QString Before = Guide_Position->text();
  // The filter has no lower bound; a value below MinRecordCoord is raised to it, and the redraw
  // waits for text that stays unchanged.
  FloorAt(*Guide_Position, MinRecordCoord);
  if (Guide_Position->text() != Before) return;
  RedrawGuide();
}

void TForm2::Image_TransTolChange() {
  if (Filter(*Image_TransTol, true, false, 255)) return;
  RedrawImage();
}

void TForm2::Annot_DistanceChange() {
  // The sign belongs to a relative jump.
  if (Filter(*Annot_Distance, true, Annot_Action->currentIndex() == 1, MaxLinkPage)) return;
  const QString Before = Annot_Distance->text();
  FloorAt(*Annot_Distance, MinLinkPage);
  if (Annot_Distance->text() != Before) return;
  if (!Clones.empty()) RedrawAnnot();
}

void TForm2::SizeChange() {
  QLineEdit* Edit = Size->lineEdit();
  if (!Edit || Edit->text().isEmpty()) return;
  {
    // Both the combo and its edit are silenced, so the filter's own change does not run this
    // handler again.
    const QSignalBlocker Quiet(Size);
    const QSignalBlocker QuietEdit(Edit);
    SanitizeNumericEdit(*Edit, false, false, false, 65535);
  }
  // While a panel is filled the size comes from the object, spacing and all.
  if (Filling) return;
  const double Previous = SizeTag / 1000.0;
  const double Spacing = Decimal("0" + Text_LineSpacing->text());
  SizeTag = Thousandths(Decimal(Edit->text()));
  // Without a previous size there is no spacing per point: it stays.
  if (Previous != 0) {
    // Spacing keeps its ratio to the size: previous 10, spacing 12, new size 15 gives 18; previous
    // 11, spacing 13, new 12 gives 14.1818..., rounded half up to 14.182, and the up-down to 14.
    const double Ratio = Spacing / Previous;
    double S = SizeTag / 1000.0 * Ratio;
    S = std::trunc(S * 1000 + 0.5) / 1000;
    const double Pos = std::trunc(S + 0.5);
    // The up-down takes a 16-bit position; a spacing that rounds outside -32768 ... 32767 raises a
    // range error.
    if (!(Pos >= -32768 && Pos <= 32767)) throw ERangeError();
    UpDown2->SetPosition(int(Pos));
    Text_LineSpacing->setText(DecimalText(S));
  }
  RedrawText();
}

// The picture

void TForm2::CoupleSize(QLineEdit& Changed, QLineEdit& Other, QLabel& ChangedOrig, QLabel& OtherOrig) {
  {
    // Other is silenced, so the value it is given does not run its own handler and couple back to
    // Changed.
    const QSignalBlocker Quiet(Other);
    if (!Filling && Image_PreserveAspect->isChecked() && Changed.isEnabledTo(PropPanel_Image)) {
      const double Natural = ChangedOrig.text().toDouble();
      const double OtherNatural = OtherOrig.text().toDouble();
      // A picture without a natural size has no aspect to keep.
      if (Natural > 0) {
        // Natural 200 by 100 with a width of 50 typed: the height becomes trunc(50 / 200 x 100) =
        // 25.
        const double V = std::trunc(Integer(Changed.text()) / Natural * OtherNatural);
        Other.setText(QString::number(qlonglong(V)));
      }
    }
  }
  RedrawImage();
}

void TForm2::Image_NowXChange() {
  if (Filter(*Image_NowX, true, false, MaxRecordCoord)) return;
  CoupleSize(*Image_NowX, *Image_NowY, *Image_OrigX, *Image_OrigY);
}

void TForm2::Image_NowYChange() {
  if (Filter(*Image_NowY, true, false, MaxRecordCoord)) return;
  CoupleSize(*Image_NowY, *Image_NowX, *Image_OrigY, *Image_OrigX);
}

void TForm2::LoadPictureOfFirstClone(const std::string& Name, bool ZeroWhenNotLoaded) {
  if (Clones.empty()) return;
  // Only the first clone takes the picture, and only when it is an image.
  auto* I = dynamic_cast<TPDFImage*>(Clones.front());
  if (!I) return;
  THourglass Busy;
  I->SetFileName(Name);
  {
    const QSignalBlocker Quiet(Image_Filename);
    Image_Filename->setText(Cp1252ToQString(I->FileName()));
  }
  const bool HasBitmap = I->Loaded;
  // A picture that did not load has natural size 0, which stops CoupleSize from coupling its
  // sides.
  Image_OrigX->setText(QString::number(HasBitmap ? I->NaturalWidth : 0));
  Image_OrigY->setText(QString::number(HasBitmap ? I->NaturalHeight : 0));
  // The sizes are editable only while the browse button is enabled within the image panel and the
  // picture loaded.
  const bool Sizes = Image_FilenameB->isEnabledTo(PropPanel_Image) && I->Loaded;
  Image_NowX->setEnabled(Sizes);
  Image_NowY->setEnabled(Sizes);
  {
    // The box as it is now, not as the aspect coupling would make it.
    const QSignalBlocker QuietX(Image_NowX);
    const QSignalBlocker QuietY(Image_NowY);
    // With ZeroWhenNotLoaded a failed load shows a 0 by 0 box; otherwise the box keeps its
    // corners.
    const bool Zero = ZeroWhenNotLoaded && !I->Loaded;
    Image_NowX->setText(QString::number(Zero ? 0 : std::int64_t(I->X2) - I->X1));
    Image_NowY->setText(QString::number(Zero ? 0 : std::int64_t(I->Y2) - I->Y1));
  }
  Image_IsTrans->setChecked(I->Transparent);
  Image_TC->SetBrushColour(I->TransparentColour());
  Image_StoreInFile->setEnabled(I->Loaded);
  RedrawImage();
}

void TForm2::Image_FilenameBClick() {
  if (!ChoosePicture) return;
  const std::optional<std::string> Chosen = ChoosePicture(QStringToCp1252(Image_Filename->text()));
  if (!Chosen) return;
  // false: a chosen file that fails to load keeps the present box size.
  LoadPictureOfFirstClone(*Chosen, false);
}

void TForm2::Image_FilenameExit() {
  // Leaving the field reloads only while the image panel is enabled and a clone exists; true makes
  // a failed load zero the box.
  if (!PropPanel_Image->isEnabled() || Clones.empty()) return;
  LoadPictureOfFirstClone(QStringToCp1252(Image_Filename->text()), true);
}

void TForm2::Image_StoreInFileClick() {
  for (TPDFObject* Obj : ClonesOf(TPDFImage::ClassInfo))
    static_cast<TPDFImage&>(*Obj).SetStoreInFile(Image_StoreInFile->isChecked());
}

void TForm2::Image_IsTransClick() {
  const bool On = Image_IsTrans->isChecked();
  for (QWidget* W : std::initializer_list<QWidget*>{Image_TCB, Image_TC, Image_TransTol, UpDown5}) W->setEnabled(On);
  RedrawImage();
}

// The link

void TForm2::Annot_RadioClick(QRadioButton* Sender) {
  // Radio2 gives action 1 and distance -1, Radio3 action 1 and 1, Radio4 action 0 and 0, any other
  // action 0 and 1.
  int Item = 0;
  const char* Distance = "1";
  if (Sender == Annot_Radio2) {
    Item = 1;
    Distance = "-1";
  } else if (Sender == Annot_Radio3) {
    Item = 1;
  } else if (Sender == Annot_Radio4) {
    Distance = "0";  // absolute page -1 is the last page
  }
  // The action is set before the distance, as Annot_DistanceChange lets a sign through only while
  // the action index is 1.
  Annot_Action->setCurrentIndex(Item);
  RedrawAnnot();
  Annot_Distance->setText(Distance);
}

void TForm2::Annot_Radio5Click() {
  if (!Clones.empty()) RedrawAnnot();
}

// Colours

void TForm2::PickCol(QPushButton* Sender) {
  if (!GradProps) return;
  struct TTarget {
    QPushButton* Button;
    TColourShape* Swatch;
    void (TForm2::*Redraw)();
  };
  const TTarget Targets[] = {
      {Rect_FGCB, Rect_FGC, &TForm2::RedrawRect},  {Rect_BGCB, Rect_BGC, &TForm2::RedrawRect},
      {Rect_SCB, Rect_SC, &TForm2::RedrawRect},    {Line_CB, Line_C, &TForm2::RedrawLine},
      {Text_CB, Text_C, &TForm2::RedrawText},      {Text_LCB, Text_LC, &TForm2::RedrawText},
      {Text_BCB, Text_BC, &TForm2::RedrawText},    {Guide_CB, Guide_C, &TForm2::RedrawGuide},
      {Image_TCB, Image_TC, &TForm2::RedrawImage}};
  const TTarget* T = nullptr;
  for (const TTarget& Candidate : Targets)
    if (Candidate.Button == Sender) T = &Candidate;
  if (!T) return;
  TGradProps& G = *GradProps;
  G.ShowSolid->setChecked(true);
  // Only the rectangle's background button offers a gradient; every other button opens the dialog
  // in solid mode with the gradient switch disabled.
  const bool Fill = Sender == Rect_BGCB;
  if (Fill) {
    const TPDFObject* First = Clones.empty() ? nullptr : Clones.front();
    // The first clone's gradient is loaded and chosen; without one the radial preset is loaded as
    // a start while solid stays chosen.
    if (First && First->Gradient) {
      G.ShowGrad->setChecked(true);
      G.GradientPreview1->SetGradient(CloneGradient(*First->Gradient));
    } else if (GradientPresets[PresetRadialTopLeft]) {
      G.GradientPreview1->SetGradient(CloneGradient(*GradientPresets[PresetRadialTopLeft]));
    }
    G.LoadGradientControls();
  }
  G.SetSolidColour(T->Swatch->BrushColour());
  G.ShowGrad->setEnabled(Fill);
  if (ShowDialogAt(G, *this, 30) != TModalResult::mrOk) return;
  T->Swatch->SetBrushColour(G.GetSolidColour());
  // A gradient hides the swatch behind the background preview; a solid fill brings the swatch back
  // and clears and hides the preview; a solid colour for any other button leaves both as they are.
  if (G.IsGradient()) {
    T->Swatch->hide();
    Rect_BGCBG->SetGradient(G.GetGradient());
    Rect_BGCBG->show();
    Rect_BGCBG->update();
  } else if (Fill) {
    T->Swatch->show();
    Rect_BGCBG->SetGradient(nullptr);
    Rect_BGCBG->hide();
  }
  (this->*(T->Redraw))();
}

// Owner-drawn lists

void TForm2::DashSelectDrawItem(TOwnerDrawCombo& Combo, TCanvas& Canvas, int Index, const TRect& Rect) const {
  Canvas.FillRect(Rect);
  Canvas.TextOut(Rect.Left + 40, Rect.Top, Combo.itemText(Index).toStdString());
  const TDashPattern& Pattern = DashTable.at(std::size_t(Index));
  const QLineEdit* Thickness = &Combo == Line_Dash ? Line_LineThickness : Rect_LineThickness;
  double W = 0;
  bool Ok = false;
  W = QLocale().toDouble("0" + Thickness->text(), &Ok);
  // The width is the thickness truncated and held to 1 ... 32767, or 1 when unreadable: "2.7"
  // gives 2, "0.5" gives 1.
  const std::int32_t PenWidth = std::int32_t(std::max(1.0, Ok ? std::min(std::trunc(W), 32767.0) : 1.0));
  // The pen inverts the pixels under it, so the sample shows on both the plain and the highlighted
  // background.
  Canvas.Pen = TPen{Canvas.Pen.Color, PenWidth, TPenStyle::psSolid, TPenMode::pmNot};
  const std::int32_t Y = (Rect.Top + Rect.Bottom) / 2;
  auto Line = [&](std::int32_t From, std::int32_t To) {
    const TPoint Points[] = {{From, Y}, {To, Y}};
    Canvas.Polyline(Points);
  };
  if (Pattern.empty()) {
    Line(4, 36);
    return;
  }
  std::int32_t X = 0;
  std::size_t i = 0;
  bool Drawing = true;
  std::int32_t PassStart = 0;
  // Entries alternate dash and gap in pen widths, dash first; pattern {3, 1} at width 2 draws
  // 4-10, 12-18, 20-26 and 28-34, each dash cut at 36.
  while (X < 32) {
    const std::int32_t Step = Pattern[i] * PenWidth;
    if (Drawing) Line(X + 4, std::min(X + 4 + Step, 36));
    Drawing = !Drawing;
    X += Step;
    if (++i == Pattern.size()) {
      i = 0;
      // A pattern of zeros never moves on.
      if (X == PassStart) break;
      PassStart = X;
    }
  }
}

void TForm2::FontDrawItem(TCanvas& Canvas, int Index, const TRect& Rect) const {
  Canvas.FillRect(Rect);
  if (Index < 0 || std::size_t(Index) >= FontTable.size()) return;
  const TFontFace& F = FontTable[std::size_t(Index)];
  Canvas.Font.Name = F.Name;
  Canvas.TextOut(Rect.Left + 4, Rect.Top, F.Face.Regular.FontName);
}

// The memo

void TForm2::Tab() {
  QTextCursor C = Text_Text->textCursor();
  const int Start = C.selectionStart();
  // Replaces any selection with the literal "<tab>" and puts the caret just after it: the start
  // plus its 5 characters.
  C.insertText("<tab>");
  C.setPosition(Start + 5);
  Text_Text->setTextCursor(C);
}

}  // namespace ornivel
