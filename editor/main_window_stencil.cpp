// The main window's stencil arming: a stencil armed for placement latches
// the work area's tool until it is disarmed.
#include <QListWidget>

#include "main_window.h"

namespace ornivel {

void TForm1::SetStencilLatched(bool B) {
  if (B)
    WorkArea().LatchTool();
  else
    WorkArea().UnlatchTool();
  StencilLatched = B;
}

void TForm1::ClearStencilSelection() {
  SetStencilLatched(false);
  Stencil->clearSelection();
}

}  // namespace ornivel
