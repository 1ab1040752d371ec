// The main window's dialogs, made once with the window, and the options
// command.
#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <vector>

#include "colour_dialog.h"
#include "constants.h"
#include "cp1252.h"
#include "document_props_dialog.h"
#include "goto_dialog.h"
#include "log_dialog.h"
#include "main_window.h"
#include "object_props_dialog.h"
#include "options_dialog.h"
#include "page_props_dialog.h"
#include "settings.h"
#include "slide_organiser_dialog.h"
#include "stencil_icons.h"
#include "stencil_props_dialog.h"

namespace ornivel {

void TForm1::CreateDialogs() {
  // They live as long as the window; the colour dialog copies the preset
  // gradients, which exist from the program's start.
  new TForm2(this);  // the object properties dialog, Form2
  DocumentProperties = new TDocumentProperties(this);
  StencilProperties = new TStencilProperties(this);
  PageProps = new TPageProps(this);
  Form6 = new TForm6(this);
  SO = new TSO(this);
  Options = new TOptions(this);
  GradProps = new TGradProps(this);
  Log = new TLog(this);

  std::vector<QIcon> Images;
  for (int i = 0; i < StencilImageCount; ++i) Images.emplace_back(StencilImage(i));
  StencilProperties->SetImages(Images);
  // A new stencil's dialog stands over the window; an existing stencil's at
  // its own place.
  RunStencilProperties = [this](TStencilFields& Fields, bool AtOwnPlace) {
    TStencilProperties& D = *StencilProperties;
    D.StencilName->setText(Cp1252ToQString(Fields.Name));
    D.SelectIcon(Fields.Icon);
    D.NoOfObjects->setText(QString::number(Fields.ObjectCount));
    const TModalResult Result = AtOwnPlace ? ShowModal(D) : ShowDialogAt(D, *this, 100);
    if (Result == TModalResult::mrOk) {
      Fields.Name = QStringToCp1252(D.StencilName->text());
      Fields.Icon = D.SelectedIcon();
    }
    return Result;
  };
  RunObjectProperties = [this] {
    TB_PropsClick();
    return Form2 && Form2->ModalResult == 1 ? TModalResult::mrOk : TModalResult::mrCancel;
  };
}

void TForm1::Options1Click() {
  TOptions& O = *Options;
  O.StartPDF->setChecked(EnvironmentInfo.StartPDF);
  O.ConfirmDelete->setChecked(EnvironmentInfo.ConfirmDelete);
  O.ShowPropsOnAdd->setChecked(EnvironmentInfo.ShowPropsOnAdd);
  O.ShowDocProps->setChecked(EnvironmentInfo.ShowDocProps);
  O.ShowTips->setChecked(EnvironmentInfo.ShowTips);
  TOrnivelCanvas& WA = WorkArea();
  O.SnapToGrid->setChecked(WA.SnapToGrid);
  O.GridSize->setText(QString::number(WA.GridSize));
  if (ShowDialogAt(O, *this, 100) != TModalResult::mrOk) return;
  EnvironmentInfo.StartPDF = O.StartPDF->isChecked();
  EnvironmentInfo.ConfirmDelete = O.ConfirmDelete->isChecked();
  EnvironmentInfo.ShowPropsOnAdd = O.ShowPropsOnAdd->isChecked();
  EnvironmentInfo.ShowDocProps = O.ShowDocProps->isChecked();
  EnvironmentInfo.ShowTips = O.ShowTips->isChecked();
  // Tool tips follow ShowTips in every window, the dialogs' included.
  ApplyShowTips();
  WA.SnapToGrid = O.SnapToGrid->isChecked();
  // The filter keeps the text an integer 0 ... 65535; a size of 0 turns
  // snapping off in the work area.
  WA.GridSize = ("0" + O.GridSize->text()).toInt();
}

}  // namespace ornivel
