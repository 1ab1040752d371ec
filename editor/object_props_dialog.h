// The "Object Properties" dialog: a work area of its own holding clones of
// the selected objects, and one property panel for the class of the
// selection (rectangle, line or curve, guide, text, picture or link). Every
// control change is written into all clones at once; the Properties command
// copies the clones back only on OK.
//
// The dialog's parts are split by concern: object_props_dialog.cpp builds
// the controls, object_props_fill.cpp fills a panel from an object and
// writes the panels into the clones, object_props_handlers.cpp holds the
// filters, couplings, colour buttons, picture and link handlers and the
// work area's events.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "canvas.h"
#include "pdf_object.h"
#include "types.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace ornivel {

class TColourShape;
class TGradientPreview;
class TOwnerDrawCombo;
class TPDFGradient;
class TUpDown;
class TWorkAreaWidget;
struct TTextFont;

// What the filters let through, kept to what the object records hold.
constexpr std::int32_t MaxLineThickness = 32767;    // a line width below 32768 points
constexpr std::int32_t MaxPictureNameLength = 255;  // bytes of a picture's file name
constexpr std::int32_t MinLinkPage = -32768;        // a link's target page
constexpr std::int32_t MaxLinkPage = 32767;

class TForm2 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm2(QWidget* Parent = nullptr);
  ~TForm2() override;
  TForm2(const TForm2&) = delete;
  TForm2& operator=(const TForm2&) = delete;

  // The panel for a selection whose first object is First: by the exact
  // class name, every object of the same one; null for a mixed selection.
  QWidget* PanelFor(const std::vector<TPDFObject*>& Selected) const;
  // Fills Panel from the first selected object and sets FirstControl.
  void FillPanel(QWidget* Panel, const std::vector<TPDFObject*>& Selected);
  // The panel's Redraw routine, right after cloning (not the guide panel's).
  void RedrawAfterCloning(QWidget* Panel);
  // The panel in use (null: none), disabled and hidden; FirstControl nil.
  void ReleasePanel();
  // The clones that left OneObject (FormClose), freed last first.
  void FreeClones();

  // Handlers.
  void FormShow();
  void FormClose();
  void RedrawRect();
  void RedrawLine();
  void RedrawGuide();
  void RedrawText();
  void RedrawImage();
  void RedrawAnnot();
  void GetFont(TTextFont& TextFont) const;
  void PickCol(QPushButton* Sender);
  void OneObjectPaint();
  void OneObjectSelectionChanged();
  void OneObjectObjectChanged(TPDFObject& Obj);
  void DashSelectDrawItem(TOwnerDrawCombo& Combo, TCanvas& Canvas, int Index, const TRect& Rect) const;
  void FontDrawItem(TCanvas& Canvas, int Index, const TRect& Rect) const;
  void SizeChange();
  void Text_LineSpacingChange();
  void Rect_LineThicknessChange();
  void Line_LineThicknessChange();
  void Rect_ShadowYChange(QLineEdit& Sender);
  void Guide_PositionChange();
  void Image_NowXChange();
  void Image_NowYChange();
  void Image_FilenameBClick();
  void Image_FilenameExit();
  void Image_StoreInFileClick();
  void Image_IsTransClick();
  void Image_TransTolChange();
  void Annot_RadioClick(QRadioButton* Sender);
  void Annot_Radio5Click();
  void Annot_DistanceChange();
  void HelpClick();
  // OK: the dialog closes unless a link would jump to a page the document
  // does not have, which a box tells instead.
  void OKClick();

  // The main work area the dialog draws its background from.
  TOrnivelCanvas* MainWorkArea = nullptr;

  // The picture open dialog: the chosen file, or nothing on Cancel. Tests
  // replace it; the default is the platform's dialog.
  std::function<std::optional<std::string>(const std::string& Current)> ChoosePicture;

  // The result of the last run: 1 OK, 2 anything else, 0 before the first.
  int ModalResult = 0;

  // The dialog's work area and the clones it holds, in selection order.
  TWorkAreaWidget* OneObject = nullptr;
  std::vector<TPDFObject*> Clones;
  QWidget* FirstControl = nullptr;

  // Panels.
  QWidget *PropPanel_Rect = nullptr, *PropPanel_Line = nullptr, *PropPanel_Text = nullptr;
  QWidget *PropPanel_Image = nullptr, *PropPanel_Guide = nullptr, *PropPanel_Annot = nullptr;
  QWidget* Panel1 = nullptr;
  QPushButton *OK = nullptr, *Cancel = nullptr, *HelpBtn = nullptr;

  // Rectangle.
  QPushButton *Rect_FGCB = nullptr, *Rect_BGCB = nullptr, *Rect_SCB = nullptr;
  TColourShape *Rect_FGC = nullptr, *Rect_BGC = nullptr, *Rect_SC = nullptr;
  TGradientPreview* Rect_BGCBG = nullptr;
  QCheckBox *Rect_Outline = nullptr, *Rect_Fill = nullptr, *Rect_Shadow = nullptr;
  TOwnerDrawCombo* Rect_Dash = nullptr;
  QLineEdit *Rect_LineThickness = nullptr, *Rect_ShadowX = nullptr, *Rect_ShadowY = nullptr;
  TUpDown* UpDown3 = nullptr;

  // Line and curve.
  QPushButton* Line_CB = nullptr;
  TColourShape* Line_C = nullptr;
  TOwnerDrawCombo* Line_Dash = nullptr;
  QLineEdit* Line_LineThickness = nullptr;
  TUpDown* UpDown1 = nullptr;

  // Guide.
  QPushButton* Guide_CB = nullptr;
  TColourShape* Guide_C = nullptr;
  QLineEdit* Guide_Position = nullptr;
  TUpDown* UpDown4 = nullptr;
  QGroupBox* Guide_Style = nullptr;
  QRadioButton *Guide_Horizontal = nullptr, *Guide_Vertical = nullptr;

  // Text.
  QPlainTextEdit* Text_Text = nullptr;
  QPushButton *Text_CB = nullptr, *Text_LCB = nullptr, *Text_BCB = nullptr;
  TColourShape *Text_C = nullptr, *Text_LC = nullptr, *Text_BC = nullptr;
  QCheckBox *Text_Underline = nullptr, *Text_Wrap = nullptr, *Text_Bulleted = nullptr;
  QCheckBox *Text_SmartQuotes = nullptr, *Text_BlockOut = nullptr;
  TOwnerDrawCombo* Font = nullptr;
  QComboBox* Size = nullptr;
  std::int32_t SizeTag = 0;  // the previous size, thousandths of a point
  QCheckBox *Bold = nullptr, *Italic = nullptr, *Underline = nullptr;
  QLineEdit* Text_LineSpacing = nullptr;
  TUpDown* UpDown2 = nullptr;
  QComboBox* Text_Alignment = nullptr;

  // Picture.
  QLineEdit* Image_Filename = nullptr;
  QPushButton* Image_FilenameB = nullptr;
  QLabel *Image_OrigX = nullptr, *Image_OrigY = nullptr;
  QLineEdit *Image_NowX = nullptr, *Image_NowY = nullptr;
  QCheckBox *Image_PreserveAspect = nullptr, *Image_StoreInFile = nullptr, *Image_IsTrans = nullptr;
  QPushButton* Image_TCB = nullptr;
  TColourShape* Image_TC = nullptr;
  QLineEdit* Image_TransTol = nullptr;
  TUpDown* UpDown5 = nullptr;

  // Link.
  QComboBox* Annot_Action = nullptr;
  QWidget *Annot_InternalPanel = nullptr, *Annot_ExternalPanel = nullptr;
  QRadioButton *Annot_Radio1 = nullptr, *Annot_Radio2 = nullptr, *Annot_Radio3 = nullptr;
  QRadioButton *Annot_Radio4 = nullptr, *Annot_Radio5 = nullptr;
  QLineEdit* Annot_Distance = nullptr;
  TUpDown* UpDown6 = nullptr;
  QLineEdit* Annot_Dest = nullptr;

 protected:
  void showEvent(QShowEvent* Event) override;
  void done(int Result) override;
  // F1 anywhere in the dialog does what its Help button does.
  void keyPressEvent(QKeyEvent* Event) override;
  // Ctrl+Tab in the memo, before the focus handling takes the key.
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void BuildRectPanel();
  void BuildLinePanel();
  void BuildGuidePanel();
  void BuildTextPanel();
  void BuildImagePanel();
  void BuildAnnotPanel();
  void BindHandlers();
  void FillRect(const TPDFObject& Obj);
  void FillLine(const TPDFObject& Obj);
  void FillGuide(const TPDFObject& Obj, bool Single);
  void FillText(const TPDFObject& Obj, bool Single);
  void FillImage(TPDFObject& Obj, bool Single);
  void FillAnnot(const TPDFObject& Obj);
  // The picture chosen or typed for the first clone (the "..." button and
  // leaving the name field).
  void LoadPictureOfFirstClone(const std::string& Name, bool ZeroWhenNotLoaded);
  // The clones of a class or a class derived from it.
  std::vector<TPDFObject*> ClonesOf(const TPDFObjectClass& Class) const;
  // A number filter on an edit; true when it rewrote the text (its own
  // change handling then ran for the new text already).
  static bool Filter(QLineEdit& Edit, bool IntegerOnly, bool AllowNegative, std::int32_t Max);
  // The aspect coupling of the picture's size fields.
  void CoupleSize(QLineEdit& Changed, QLineEdit& Other, QLabel& ChangedOrig, QLabel& OtherOrig);
  void RepaintOneObject();
  void Tab();

  QWidget* Panel = nullptr;  // the panel in use
  std::vector<std::unique_ptr<TPDFObject>> Returned;  // clones that left OneObject
  bool Filling = false;  // the panel is being filled: couplings detached
};

// The object properties dialog of the running program; made once at start-up.
extern TForm2* Form2;

}  // namespace ornivel
