// Showing the setup tools' dialogs modally.
#include "modal_dialog.h"

namespace ornivel {

namespace {

TModalAnswerer& Answerer() {
  static TModalAnswerer answerer;
  return answerer;
}

}  // namespace

void SetModalAnswerer(TModalAnswerer NewAnswerer) { Answerer() = std::move(NewAnswerer); }

int ShowModal(QDialog& Dialog) {
  if (Answerer()) return Answerer()(Dialog);
  return Dialog.exec();
}

}  // namespace ornivel
