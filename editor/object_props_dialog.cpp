// The object properties dialog's controls: the six panels, the button bar
// and the dialog's own work area, and which handler serves which control.
#include "object_props_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "annotation.h"
#include "colour_shape.h"
#include "gradient.h"
#include "gradient_preview.h"
#include "message_boxes.h"
#include "owner_draw_combo.h"
#include "path_text.h"
#include "up_down.h"
#include "work_area_widget.h"

namespace ornivel {

// Points at the dialog in being: the constructor sets it, and the destructor clears it only while
// it still points at that dialog.
TForm2* Form2 = nullptr;

namespace {

// Sets the object name and returns the widget, so creating, naming and assigning fit in one
// expression.
template <class T>
T* Named(T* W, const char* Name) {
  W->setObjectName(Name);
  return W;
}

// Each panel starts hidden and disabled at 250 pixels wide; the text panel widens its own to 300.
QWidget* NewPanel(QWidget* Parent, const char* Name) {
  auto* P = Named(new QWidget(Parent), Name);
  P->setFixedWidth(250);
  P->hide();
  P->setEnabled(false);
  return P;
}

// A colour button with its swatch beside it.
QHBoxLayout* ColourRow(QWidget* Parent, QPushButton*& Button, const char* ButtonName, const char* Caption,
                       TColourShape*& Swatch, const char* SwatchName) {
  // The row holds the button, the swatch and a trailing stretch, in that order; the rectangle
  // panel inserts its gradient preview at position 2, between the swatch and the stretch.
  auto* Row = new QHBoxLayout;
  Button = Named(new QPushButton(Caption, Parent), ButtonName);
  Swatch = Named(new TColourShape(Parent), SwatchName);
  Swatch->setFixedSize(22, 22);
  Row->addWidget(Button);
  Row->addWidget(Swatch);
  Row->addStretch(1);
  return Row;
}

QLineEdit* NumberEdit(QWidget* Parent, const char* Name, const char* Text) {
  auto* E = Named(new QLineEdit(Text, Parent), Name);
  E->setFixedWidth(60);
  return E;
}

// An edit with its up-down arrows beside it.
QHBoxLayout* EditRow(QLineEdit* Edit, TUpDown* UpDown) {
  // Zero spacing puts the arrows right against the edit; the stretch keeps both at the left of the
  // row.
  auto* Row = new QHBoxLayout;
  Row->setSpacing(0);
  Row->addWidget(Edit);
  Row->addWidget(UpDown);
  Row->addStretch(1);
  return Row;
}

// The buddy lets the caption's & mnemonic move focus to For.
QLabel* Buddy(const char* Caption, QWidget* Parent, QWidget* For) {
  auto* L = new QLabel(Caption, Parent);
  L->setBuddy(For);
  return L;
}

// A handler whose failure goes to the error report; the dialog stays open.
template <class F>
auto Safe(F Fn) {
  // Fn is copied into the returned handler, so a temporary lambda passed in outlives the call. The
  // handler takes no arguments, so it ignores any value the signal carries. Only std::exception is
  // caught and reported; the handler then returns normally and the dialog stays open, while any
  // other exception propagates.
  return [Fn] {
    try {
      Fn();
    } catch (const std::exception& E) {
      ShowError(QString::fromStdString(E.what()), ProductName);
    }
  };
}

}  // namespace

// Sets the global Form2 first, then builds the layout, the six panels, the one-object work area
// and the button bar. Handlers are bound last because BindHandlers needs every control to exist
// already.
TForm2::TForm2(QWidget* Parent) : QDialog(Parent) {
  Form2 = this;
  setObjectName("Form2");
  setWindowTitle("Object Properties");
  // On Windows this hint gives the thin border of a fixed-size dialog.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  resize(565, 370);

  auto* Column = new QVBoxLayout(this);
  Column->setContentsMargins(0, 0, 0, 0);
  auto* Row = new QHBoxLayout;
  Row->setContentsMargins(0, 0, 0, 0);
  // Stretch 1 gives the panel row all spare height, while the button bar keeps its own height.
  Column->addLayout(Row, 1);
  PropPanel_Rect = NewPanel(this, "PropPanel_Rect");
  PropPanel_Line = NewPanel(this, "PropPanel_Line");
  PropPanel_Text = NewPanel(this, "PropPanel_Text");
  PropPanel_Image = NewPanel(this, "PropPanel_Image");
  PropPanel_Guide = NewPanel(this, "PropPanel_Guide");
  PropPanel_Annot = NewPanel(this, "PropPanel_Annot");
  // All six panels share the row, and each stays hidden until it is shown.
  for (QWidget* P : {PropPanel_Rect, PropPanel_Line, PropPanel_Text, PropPanel_Image, PropPanel_Guide, PropPanel_Annot})
    Row->addWidget(P);
  // The panels' places in the row are already fixed above, so the order of these calls does not
  // move them.
  BuildRectPanel();
  BuildLinePanel();
  BuildGuidePanel();
  BuildTextPanel();
  BuildImagePanel();
  BuildAnnotPanel();

  // The work area takes the rest of the row through stretch 1 and starts hidden, like the panels.
  OneObject = Named(new TWorkAreaWidget(this), "OneObject");
  OneObject->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  OneObject->hide();
  Row->addWidget(OneObject, 1);
  TOrnivelCanvas& W = OneObject->WorkArea();
  W.ShowHighlight = true;
  W.ShowOutlines = true;
  W.DoubleBuffered = true;
  W.FullScreen = true;
  W.Compressed = false;
  W.SnapToGrid = false;
  W.GridSize = 0;
  // One page, page 0, with the select tool, and with grid snapping and undo both off for this
  // single-object view.
  W.SetPage(0);
  W.SetPageCount(1);
  W.SetTool(TTool::tSelect);
  W.Undoable = false;

  Panel1 = Named(new QWidget(this), "Panel1");
  auto* Buttons = new QHBoxLayout(Panel1);
  OK = Named(new QPushButton("OK", Panel1), "OK");
  Cancel = Named(new QPushButton("Cancel", Panel1), "Cancel");
  HelpBtn = Named(new QPushButton("&Help", Panel1), "HelpBtn");
  // As the default button, OK is pressed by Return in any control that does not consume the key
  // itself.
  OK->setDefault(true);
  Buttons->addStretch(1);
  Buttons->addWidget(OK);
  Buttons->addWidget(Cancel);
  // OK, Cancel and Help sit at the right, after the stretch.
  Buttons->addWidget(HelpBtn);
  Column->addWidget(Panel1);
  connect(OK, &QPushButton::clicked, this, &TForm2::OKClick);
  // Cancel only rejects; OK goes through OKClick.
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpClick(); });

  // Returns the chosen path in native form, or nullopt when the user cancels or accepts with
  // nothing selected; Current seeds the starting location.
  ChoosePicture = [this](const std::string& Current) -> std::optional<std::string> {
    QFileDialog D(this, QString(), PathText(Current));
    D.setFileMode(QFileDialog::ExistingFile);
    D.setOption(QFileDialog::ReadOnly, false);
    D.setOption(QFileDialog::DontUseNativeDialog, false);
    D.setSizeGripEnabled(true);
    // With an empty Current, no file is preselected.
    if (!Current.empty()) D.selectFile(PathText(Current));
    if (D.exec() != QDialog::Accepted || D.selectedFiles().isEmpty()) return std::nullopt;
    return NativePath(D.selectedFiles().first());
  };
  BindHandlers();
}

// FormClose runs before FreeClones; Form2 is cleared only if no later dialog has replaced it.
TForm2::~TForm2() {
  FormClose();
  FreeClones();
  if (Form2 == this) Form2 = nullptr;
}

void TForm2::BuildRectPanel() {
  QWidget* P = PropPanel_Rect;
  auto* Form = new QVBoxLayout(P);
  Form->addLayout(ColourRow(P, Rect_FGCB, "Rect_FGCB", "O&utline:", Rect_FGC, "Rect_FGC"));
  auto* Fill = ColourRow(P, Rect_BGCB, "Rect_BGCB", "F&ill:", Rect_BGC, "Rect_BGC");
  Rect_BGCB->setToolTip("The colour or gradient to fill with.");
  Rect_BGCB->setStatusTip("The colour or gradient to fill with.|");
  // The preview sits beside the fill swatch and starts hidden.
  Rect_BGCBG = Named(new TGradientPreview(P), "Rect_BGCBG");
  Rect_BGCBG->setFixedSize(22, 22);
  Rect_BGCBG->Background = 0x808080;
  Rect_BGCBG->ObjectCol = clWhite;
  Rect_BGCBG->Editable = false;
  Rect_BGCBG->hide();
  Fill->insertWidget(2, Rect_BGCBG);
  Form->addLayout(Fill);
  Form->addLayout(ColourRow(P, Rect_SCB, "Rect_SCB", "S&hadow:", Rect_SC, "Rect_SC"));
  auto* Flags = Named(new QGroupBox("&Drawing Flags", P), "Rect_Flags");
  auto* FlagColumn = new QVBoxLayout(Flags);
  Rect_Outline = Named(new QCheckBox("&Outline", Flags), "Rect_Outline");
  Rect_Fill = Named(new QCheckBox("&Fill", Flags), "Rect_Fill");
  Rect_Shadow = Named(new QCheckBox("&Shadow", Flags), "Rect_Shadow");
  // Outline and fill start checked, and shadow starts unchecked.
  Rect_Outline->setChecked(true);
  Rect_Fill->setChecked(true);
  for (QCheckBox* B : {Rect_Outline, Rect_Fill, Rect_Shadow}) FlagColumn->addWidget(B);
  Form->addWidget(Flags);
  Rect_Dash = Named(new TOwnerDrawCombo(P, 16), "Rect_Dash");
  Form->addWidget(Buddy("&Dash pattern:", P, Rect_Dash));
  Form->addWidget(Rect_Dash);
  Rect_LineThickness = NumberEdit(P, "Rect_LineThickness", "0");
  UpDown3 = Named(new TUpDown(P, Rect_LineThickness, 0, 32767, 1, 0), "UpDown3");
  Form->addWidget(Buddy("Line &thickness:", P, Rect_LineThickness));
  Form->addLayout(EditRow(Rect_LineThickness, UpDown3));
  // Unlike the other number edits, the shadow offsets start empty.
  Rect_ShadowX = NumberEdit(P, "Rect_ShadowX", "");
  Rect_ShadowY = NumberEdit(P, "Rect_ShadowY", "");
  // One caption serves both offsets; its mnemonic focuses the X edit.
  Form->addWidget(Buddy("Sh&adow offset:", P, Rect_ShadowX));
  auto* Offsets = new QHBoxLayout;
  Offsets->addWidget(Rect_ShadowX);
  Offsets->addWidget(new QLabel(QString::fromUtf8("×"), P));
  Offsets->addWidget(Rect_ShadowY);
  Offsets->addStretch(1);
  Form->addLayout(Offsets);
  Form->addStretch(1);
}

void TForm2::BuildLinePanel() {
  QWidget* P = PropPanel_Line;
  auto* Form = new QVBoxLayout(P);
  Form->addLayout(ColourRow(P, Line_CB, "Line_CB", "&Colour", Line_C, "Line_C"));
  Line_Dash = Named(new TOwnerDrawCombo(P, 16), "Line_Dash");
  Form->addWidget(Buddy("&Dash pattern:", P, Line_Dash));
  Form->addWidget(Line_Dash);
  Line_LineThickness = NumberEdit(P, "Line_LineThickness", "0");
  UpDown1 = Named(new TUpDown(P, Line_LineThickness, 0, 32767, 1, 0), "UpDown1");
  Form->addWidget(Buddy("Line &thickness:", P, Line_LineThickness));
  Form->addLayout(EditRow(Line_LineThickness, UpDown1));
  Form->addStretch(1);
}

void TForm2::BuildGuidePanel() {
  QWidget* P = PropPanel_Guide;
  auto* Form = new QVBoxLayout(P);
  Form->addLayout(ColourRow(P, Guide_CB, "Guide_CB", "&Colour", Guide_C, "Guide_C"));
  Guide_Position = NumberEdit(P, "Guide_Position", "0");
  UpDown4 = Named(new TUpDown(P, Guide_Position, -32768, 32767, 8, 0), "UpDown4");
  Form->addWidget(Buddy("&Position (points):", P, Guide_Position));
  Form->addLayout(EditRow(Guide_Position, UpDown4));
  // The radios share Guide_Style as their parent, so Qt's auto-exclusivity lets only one of them
  // be checked.
  Guide_Style = Named(new QGroupBox("Guide &Style", P), "Guide_Style");
  auto* Styles = new QVBoxLayout(Guide_Style);
  Guide_Horizontal = Named(new QRadioButton("&Horizontal", Guide_Style), "Guide_Horizontal");
  Guide_Vertical = Named(new QRadioButton("&Vertical", Guide_Style), "Guide_Vertical");
  Styles->addWidget(Guide_Horizontal);
  Styles->addWidget(Guide_Vertical);
  Form->addWidget(Guide_Style);
  Form->addStretch(1);
}

void TForm2::BuildTextPanel() {
  QWidget* P = PropPanel_Text;
  // Overrides the 250 pixels that NewPanel set.
  P->setFixedWidth(300);
  auto* Form = new QVBoxLayout(P);
  Text_Text = Named(new QPlainTextEdit(P), "Text_Text");
  Text_Text->setFont(QFont("Arial"));
  // Plain Tab moves focus out of the text; eventFilter turns Ctrl+Tab into a call to Tab()
  // instead.
  Text_Text->setTabChangesFocus(true);
  // The filter is this dialog's eventFilter below.
  Text_Text->installEventFilter(this);
  Form->addWidget(Text_Text, 1);
  auto* Colours = Named(new QGroupBox("&Colours", P), "Text_Colours");
  auto* ColourColumn = new QVBoxLayout(Colours);
  ColourColumn->addLayout(ColourRow(Colours, Text_CB, "Text_CB", "&Text", Text_C, "Text_C"));
  ColourColumn->addLayout(ColourRow(Colours, Text_LCB, "Text_LCB", "&Links", Text_LC, "Text_LC"));
  ColourColumn->addLayout(ColourRow(Colours, Text_BCB, "Text_BCB", "Back&ground", Text_BC, "Text_BC"));
  auto* Flags = Named(new QGroupBox("Text flags", P), "Text_Flags");
  auto* FlagColumn = new QVBoxLayout(Flags);
  // Text_Underline is for links; the Underline box further down is the font style.
  Text_Underline = Named(new QCheckBox("&Underline links", Flags), "Text_Underline");
  Text_Wrap = Named(new QCheckBox("&Wrap text", Flags), "Text_Wrap");
  Text_Bulleted = Named(new QCheckBox("&Bulleted", Flags), "Text_Bulleted");
  Text_SmartQuotes = Named(new QCheckBox("Smart &quotes", Flags), "Text_SmartQuotes");
  Text_BlockOut = Named(new QCheckBox("Block &out behind", Flags), "Text_BlockOut");
  for (QCheckBox* B : {Text_Underline, Text_Wrap, Text_Bulleted, Text_SmartQuotes, Text_BlockOut})
    FlagColumn->addWidget(B);
  auto* Groups = new QHBoxLayout;
  Groups->addWidget(Colours);
  Groups->addWidget(Flags);
  Form->addLayout(Groups);

  auto* Grid = new QFormLayout;
  Font = Named(new TOwnerDrawCombo(P, 16), "Font");
  Grid->addRow(Buddy("&Font:", P, Font), Font);
  Size = Named(new QComboBox(P), "Size");
  // Editable, so any size can be typed; NoInsert keeps typed values out of the item list.
  Size->setEditable(true);
  Size->setInsertPolicy(QComboBox::NoInsert);
  // Shows 12 before any item is chosen.
  Size->setEditText("12");
  Grid->addRow(Buddy("&Size:", P, Size), Size);
  auto* Styles = new QHBoxLayout;
  Bold = Named(new QCheckBox("&Bold", P), "Bold");
  Italic = Named(new QCheckBox("&Italic", P), "Italic");
  Underline = Named(new QCheckBox("&Underline", P), "Underline");
  for (QCheckBox* B : {Bold, Italic, Underline}) Styles->addWidget(B);
  Grid->addRow(Styles);
  Text_LineSpacing = NumberEdit(P, "Text_LineSpacing", "0");
  UpDown2 = Named(new TUpDown(P, Text_LineSpacing, 0, 32767, 1, 0), "UpDown2");
  Grid->addRow(Buddy("Line &spacing:", P, Text_LineSpacing), EditRow(Text_LineSpacing, UpDown2));
  Text_Alignment = Named(new QComboBox(P), "Text_Alignment");
  // Index 0 is Left, 1 is Right and 2 is Centre.
  Text_Alignment->addItems({"Left", "Right", "Centre"});
  // An index of -1 leaves no alignment chosen, so the box starts blank.
  Text_Alignment->setCurrentIndex(-1);
  Grid->addRow(Buddy("&Alignment:", P, Text_Alignment), Text_Alignment);
  Form->addLayout(Grid);
}

void TForm2::BuildImagePanel() {
  QWidget* P = PropPanel_Image;
  auto* Form = new QVBoxLayout(P);
  Image_Filename = Named(new QLineEdit(P), "Image_Filename");
  Image_Filename->setMaxLength(MaxPictureNameLength);
  Image_FilenameB = Named(new QPushButton("...", P), "Image_FilenameB");
  Image_FilenameB->setFixedWidth(28);
  Form->addWidget(Buddy("&Filename:", P, Image_Filename));
  auto* NameRow = new QHBoxLayout;
  NameRow->addWidget(Image_Filename, 1);
  NameRow->addWidget(Image_FilenameB);
  Form->addLayout(NameRow);
  auto* Sizes = new QFormLayout;
  auto* Orig = new QHBoxLayout;
  // Read-only labels for the original size, set against the editable current size below.
  Image_OrigX = Named(new QLabel("0", P), "Image_OrigX");
  Image_OrigY = Named(new QLabel("0", P), "Image_OrigY");
  Orig->addWidget(Image_OrigX);
  Orig->addWidget(new QLabel(QString::fromUtf8("×"), P));
  Orig->addWidget(Image_OrigY);
  Orig->addStretch(1);
  Sizes->addRow(new QLabel("Originally:", P), Orig);
  auto* Now = new QHBoxLayout;
  Image_NowX = NumberEdit(P, "Image_NowX", "0");
  Image_NowY = NumberEdit(P, "Image_NowY", "0");
  Now->addWidget(Image_NowX);
  Now->addWidget(new QLabel(QString::fromUtf8("×"), P));
  Now->addWidget(Image_NowY);
  Now->addStretch(1);
  Sizes->addRow(Buddy("&Now:", P, Image_NowX), Now);
  Form->addLayout(Sizes);
  Image_PreserveAspect = Named(new QCheckBox("Preserve &Aspect", P), "Image_PreserveAspect");
  // Preserve aspect starts checked, and store-in-file starts unchecked.
  Image_PreserveAspect->setChecked(true);
  Image_StoreInFile = Named(new QCheckBox("Store &in File", P), "Image_StoreInFile");
  Form->addWidget(Image_PreserveAspect);
  Form->addWidget(Image_StoreInFile);
  // The colour row and the tolerance edit are parented to the group, so disabling or hiding the
  // group takes them along.
  auto* Trans = Named(new QGroupBox("&Transparency", P), "Image_Transparency");
  auto* TransColumn = new QVBoxLayout(Trans);
  Image_IsTrans = Named(new QCheckBox("Transparent", Trans), "Image_IsTrans");
  TransColumn->addWidget(Image_IsTrans);
  TransColumn->addLayout(ColourRow(Trans, Image_TCB, "Image_TCB", "&Colour", Image_TC, "Image_TC"));
  Image_TransTol = NumberEdit(Trans, "Image_TransTol", "0");
  UpDown5 = Named(new TUpDown(Trans, Image_TransTol, 0, 255, 1, 0), "UpDown5");
  TransColumn->addWidget(Buddy("To&lerance", Trans, Image_TransTol));
  TransColumn->addLayout(EditRow(Image_TransTol, UpDown5));
  Form->addWidget(Trans);
  Form->addStretch(1);
}

void TForm2::BuildAnnotPanel() {
  QWidget* P = PropPanel_Annot;
  auto* Form = new QVBoxLayout(P);
  Annot_Action = Named(new QComboBox(P), "Annot_Action");
  // Indices 0 to 3, in this order.
  Annot_Action->addItems({"Absolute jump", "Relative jump", "Internet link", "Link to file"});
  // No jump type is chosen at first.
  Annot_Action->setCurrentIndex(-1);
  Form->addWidget(Buddy("&Type of jump:", P, Annot_Action));
  Form->addWidget(Annot_Action);
  Annot_InternalPanel = Named(new QGroupBox("Jump to ", P), "Annot_InternalPanel");
  auto* Radios = new QVBoxLayout(Annot_InternalPanel);
  Annot_Radio1 = Named(new QRadioButton("The &first page", Annot_InternalPanel), "Annot_Radio1");
  Annot_Radio2 = Named(new QRadioButton("The &previous page", Annot_InternalPanel), "Annot_Radio2");
  Annot_Radio3 = Named(new QRadioButton("The &next page", Annot_InternalPanel), "Annot_Radio3");
  Annot_Radio4 = Named(new QRadioButton("The &last page", Annot_InternalPanel), "Annot_Radio4");
  Annot_Radio5 = Named(new QRadioButton("&Page", Annot_InternalPanel), "Annot_Radio5");
  Annot_Radio5->setChecked(true);
  for (QRadioButton* R : {Annot_Radio1, Annot_Radio2, Annot_Radio3, Annot_Radio4}) Radios->addWidget(R);
  Annot_Distance = NumberEdit(Annot_InternalPanel, "Annot_Distance", "1");
  UpDown6 = Named(new TUpDown(Annot_InternalPanel, Annot_Distance, -32768, 32767, 1, 1), "UpDown6");
  auto* PageRow = EditRow(Annot_Distance, UpDown6);
  // Radio5 goes at the head of the distance row but keeps Annot_InternalPanel as its parent, so it
  // stays exclusive with the other four radios.
  PageRow->insertWidget(0, Annot_Radio5);
  Radios->addLayout(PageRow);
  Form->addWidget(Annot_InternalPanel);
  // A plain widget rather than a group box, so it has no frame or title.
  Annot_ExternalPanel = Named(new QWidget(P), "Annot_ExternalPanel");
  auto* External = new QVBoxLayout(Annot_ExternalPanel);
  Annot_Dest = Named(new QLineEdit(Annot_ExternalPanel), "Annot_Dest");
  Annot_Dest->setMaxLength(int(MaxDestinationLength));
  External->addWidget(Buddy("&Jump destination:", Annot_ExternalPanel, Annot_Dest));
  External->addWidget(Annot_Dest);
  // At first the internal jump group shows and the destination field is hidden.
  Annot_ExternalPanel->hide();
  Form->addWidget(Annot_ExternalPanel);
  Form->addStretch(1);
}

void TForm2::BindHandlers() {
  // Binds toggled to a member handler through Safe, so the handler runs on checking and on
  // unchecking alike.
  auto OnToggle = [this](QAbstractButton* B, void (TForm2::*Handler)()) {
    connect(B, &QAbstractButton::toggled, this, Safe([this, Handler] { (this->*Handler)(); }));
  };
  // Safe copies Handler, so the temporary lambdas passed below stay valid.
  auto OnText = [this](QLineEdit* E, const std::function<void()>& Handler) {
    connect(E, &QLineEdit::textChanged, this, Safe(Handler));
  };
  for (QCheckBox* B : {Rect_Outline, Rect_Fill, Rect_Shadow}) OnToggle(B, &TForm2::RedrawRect);
  connect(Rect_Dash, &QComboBox::currentIndexChanged, this, Safe([this] { RedrawRect(); }));
  connect(Line_Dash, &QComboBox::currentIndexChanged, this, Safe([this] { RedrawLine(); }));
  // The radio group's click: the newly checked item.
  for (QRadioButton* R : {Guide_Horizontal, Guide_Vertical})
    connect(R, &QRadioButton::toggled, this, Safe([this, R] {
              if (R->isChecked()) RedrawGuide();
            }));
  connect(Text_Text, &QPlainTextEdit::textChanged, this, Safe([this] { RedrawText(); }));
  // The text flags and the font styles all redraw the text in the same way.
  for (QCheckBox* B : {Text_Underline, Text_Wrap, Text_Bulleted, Text_SmartQuotes, Text_BlockOut, Bold, Italic, Underline})
    OnToggle(B, &TForm2::RedrawText);
  connect(Text_Alignment, &QComboBox::currentIndexChanged, this, Safe([this] { RedrawText(); }));
  connect(Font, &QComboBox::currentIndexChanged, this, Safe([this] { RedrawText(); }));
  // currentTextChanged fires on each keystroke in the editable size box as well as on a pick from
  // its list.
  connect(Size, &QComboBox::currentTextChanged, this, Safe([this] { SizeChange(); }));
  OnToggle(Image_PreserveAspect, &TForm2::RedrawImage);
  // The jump type and the destination both redraw the annotation.
  connect(Annot_Action, &QComboBox::currentIndexChanged, this, Safe([this] { RedrawAnnot(); }));
  OnText(Annot_Dest, [this] { RedrawAnnot(); });

  OnText(Rect_LineThickness, [this] { Rect_LineThicknessChange(); });
  OnText(Line_LineThickness, [this] { Line_LineThicknessChange(); });
  OnText(Text_LineSpacing, [this] { Text_LineSpacingChange(); });
  // Both offset edits go to the same handler, which is told which edit changed.
  OnText(Rect_ShadowX, [this] { Rect_ShadowYChange(*Rect_ShadowX); });
  OnText(Rect_ShadowY, [this] { Rect_ShadowYChange(*Rect_ShadowY); });
  OnText(Guide_Position, [this] { Guide_PositionChange(); });
  OnText(Image_NowX, [this] { Image_NowXChange(); });
  OnText(Image_NowY, [this] { Image_NowYChange(); });
  OnText(Image_TransTol, [this] { Image_TransTolChange(); });
  OnText(Annot_Distance, [this] { Annot_DistanceChange(); });

  // One handler serves all nine colour buttons and is given the button that was pressed.
  for (QPushButton* B : {Rect_FGCB, Rect_BGCB, Rect_SCB, Line_CB, Text_CB, Text_LCB, Text_BCB, Guide_CB, Image_TCB})
    connect(B, &QPushButton::clicked, this, Safe([this, B] { PickCol(B); }));
  connect(Image_FilenameB, &QPushButton::clicked, this, Safe([this] { Image_FilenameBClick(); }));
  // editingFinished comes on Return or when the edit loses focus, not on each keystroke.
  connect(Image_Filename, &QLineEdit::editingFinished, this, Safe([this] { Image_FilenameExit(); }));
  connect(Image_StoreInFile, &QCheckBox::toggled, this, Safe([this] { Image_StoreInFileClick(); }));
  connect(Image_IsTrans, &QCheckBox::toggled, this, Safe([this] { Image_IsTransClick(); }));
  // These use clicked, which fires on user activation but not on setChecked, unlike the toggled
  // bindings above.
  for (QRadioButton* R : {Annot_Radio1, Annot_Radio2, Annot_Radio3, Annot_Radio4})
    connect(R, &QRadioButton::clicked, this, Safe([this, R] { Annot_RadioClick(R); }));
  connect(Annot_Radio5, &QRadioButton::clicked, this, Safe([this] { Annot_Radio5Click(); }));

  // Both dash combos share one drawing routine, which is told which combo it draws.
  Rect_Dash->OnDrawItem = [this](TCanvas& C, int Index, const TRect& R) { DashSelectDrawItem(*Rect_Dash, C, Index, R); };
  Line_Dash->OnDrawItem = [this](TCanvas& C, int Index, const TRect& R) { DashSelectDrawItem(*Line_Dash, C, Index, R); };
  Font->OnDrawItem = [this](TCanvas& C, int Index, const TRect& R) { FontDrawItem(C, Index, R); };

  TOrnivelCanvas& W = OneObject->WorkArea();
  // Paint, selection and object changes in the work area go to the dialog's own handlers.
  W.OnPaint = [this](TOrnivelCanvas&) { OneObjectPaint(); };
  W.OnSelectionChanged = [this](TOrnivelCanvas&) { OneObjectSelectionChanged(); };
  W.OnObjectChanged = [this](TOrnivelCanvas&, TPDFObject& Obj) { OneObjectObjectChanged(Obj); };
  // Each clone that leaves the page goes back to the command.
  W.OnDeleteObject = [this](TOrnivelCanvas&, std::unique_ptr<TPDFObject> Obj) { Returned.push_back(std::move(Obj)); };
}

// Catches Ctrl+Tab in the text box. ShortcutOverride is accepted too, so the key reaches the
// editor as a key press instead of being taken as a shortcut; Tab() runs only on the KeyPress,
// once per press. The modifier test needs Control alone: Shift+Ctrl+Tab fails because Shift is in
// the mask, and plain Tab falls through and moves focus. Nothing is taken while a mouse button is
// held.
bool TForm2::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == Text_Text && (Event->type() == QEvent::KeyPress || Event->type() == QEvent::ShortcutOverride)) {
    const auto* Key = static_cast<QKeyEvent*>(Event);
    const bool Tab = Key->key() == Qt::Key_Tab || Key->key() == Qt::Key_Backtab;
    if (Tab && QApplication::mouseButtons() == Qt::NoButton &&
        (Key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ==
                   Qt::ControlModifier) {
      // The this-> picks the Tab() member, which the local bool Tab would otherwise hide.
      if (Event->type() == QEvent::KeyPress) this->Tab();
      Event->accept();
      // Returning true stops the event from reaching the text box, so the key never moves focus.
      return true;
    }
  }
  // Everything else, including events for other watched objects, goes to the base filter.
  return QDialog::eventFilter(Watched, Event);
}

}  // namespace ornivel
