// The colour dialog's solid page: the two colour models kept in step, the
// hexadecimal field and the swatches. The bars the dialog moves itself run
// their handlers with Updating off, so they only refresh their labels.
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

#include "colour.h"
#include "colour_dialog.h"
#include "colour_panel.h"
#include "colour_shape.h"
#include "numeric_filter.h"

namespace ornivel {

namespace {

std::uint8_t ByteOf(const QSlider* S) { return std::uint8_t(S->value()); }

QString TwoHex(int V) { return QString("%1").arg(V, 2, 16, QChar('0')).toUpper(); }

}  // namespace

void TGradProps::HSBChange() {
  Lab_HueS->setNum(HueS->value());
  Lab_SatS->setNum(SatS->value());
  Lab_LumS->setNum(LumS->value());
  if (!Updating) return;
  const TColor Colour = HsbToRgb(HSB(ByteOf(HueS), ByteOf(SatS), ByteOf(LumS)));
  SolidPreview->SetBrushColour(Colour);
  Updating = false;
  RedS->setValue(RedOf(Colour));
  GreenS->setValue(GreenOf(Colour));
  BlueS->setValue(BlueOf(Colour));
  UpdateHex();
  Updating = true;
}

void TGradProps::RGBChange() {
  Lab_RedS->setNum(RedS->value());
  Lab_GreenS->setNum(GreenS->value());
  Lab_BlueS->setNum(BlueS->value());
  if (!Updating) return;
  const TColor Colour = RGB(ByteOf(RedS), ByteOf(GreenS), ByteOf(BlueS));
  SolidPreview->SetBrushColour(Colour);
  const THsb V = RgbToHsb(Colour);
  Updating = false;
  HueS->setValue(HueOf(V));
  SatS->setValue(SaturationOf(V));
  LumS->setValue(BrightnessOf(V));
  UpdateHex();
  Updating = true;
}

void TGradProps::UpdateHex() {
  if (HexEcho) {
    HexEcho = false;
    return;
  }
  // Red first: the reverse byte order of a TColor.
  Hex->setText(TwoHex(RedS->value()) + TwoHex(GreenS->value()) + TwoHex(BlueS->value()));
}

void TGradProps::HexChange() {
  if (!Updating) return;
  HexEcho = true;
  std::uint32_t Value = 0;
  {
    const QSignalBlocker Detached(Hex);
    SanitizeNumericEdit(*Hex, true, false, true, 0xFFFFFF);
    Value = ("0" + Hex->text()).toUInt(nullptr, 16);
  }
  Updating = false;
  RedS->setValue(int(Value >> 16));
  GreenS->setValue(int((Value >> 8) & 255));
  BlueS->setValue(int(Value & 255));
  Updating = true;
  // Leaves the field as typed, since HexEcho is set.
  RGBChange();
}

void TGradProps::TakeRgb(TColor Colour) {
  Updating = false;
  RedS->setValue(RedOf(Colour));
  GreenS->setValue(GreenOf(Colour));
  BlueS->setValue(BlueOf(Colour));
  Updating = true;
  RGBChange();
}

void TGradProps::ColPanelClick(TColourPanel& Sender) { TakeRgb(Sender.Colour()); }

void TGradProps::ColPanelMD(TColourPanel& Sender) { Sender.setFrameShadow(QFrame::Sunken); }

void TGradProps::ColPanelMU(TColourPanel& Sender) { Sender.setFrameShadow(QFrame::Raised); }

void TGradProps::SetSolidColour(TColor Colour) { TakeRgb(Colour); }

}  // namespace ornivel
