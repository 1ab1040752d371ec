// The main window's place: its normal place followed for the settings, and
// the framed window kept on the screen.
#include <QMoveEvent>
#include <QWindowStateChangeEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "main_window.h"
#include "window_place.h"

namespace ornivel {

void TForm1::moveEvent(QMoveEvent* Event) {
  QMainWindow::moveEvent(Event);
  FitFrameToScreen();
  KeepNormalPlace();
}

void TForm1::resizeEvent(QResizeEvent* Event) {
  QMainWindow::resizeEvent(Event);
  FitFrameToScreen();
  KeepNormalPlace();
}

void TForm1::changeEvent(QEvent* Event) {
  // Leaving the normal state, the window still has its normal place; the
  // new state's geometry only follows.
  if (Event->type() == QEvent::WindowStateChange &&
      static_cast<QWindowStateChangeEvent*>(Event)->oldState() == Qt::WindowNoState && isVisible())
    NormalPlace = geometry();
  QMainWindow::changeEvent(Event);
}

void TForm1::KeepNormalPlace() {
  // A window not shown yet has the place it was given; a maximised one
  // keeps the place it will be restored to.
  if (!isVisible() || (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) return;
  NormalPlace = geometry();
}

void TForm1::FitFrameToScreen() {
  if (FrameFitted || !isVisible() || windowState() != Qt::WindowNoState) return;
  QWindow* Window = windowHandle();
  const QScreen* On = screen();
  if (!Window || !On) return;
  const QMargins Margins = Window->frameMargins();
  if (Margins.isNull()) {
    // The window manager frames the window a moment after it is shown, and
    // tells no event of it: its frame is looked for a few times until then.
    if (FrameLooks < 30 && !FrameLookPending) {
      ++FrameLooks;
      FrameLookPending = true;
      QTimer::singleShot(100, this, [this] {
        FrameLookPending = false;
        FitFrameToScreen();
      });
    }
    return;
  }
  FrameFitted = true;
  const QRect Inside = Window->geometry();
  const QPoint Corner = Inside.topLeft() - QPoint(Margins.left(), Margins.top());
  const QRect Place = FitFramedWindow(On->availableGeometry(), minimumSize(), Corner, Inside.size(), Margins);
  // Placed by its inside: the frame's place is the window manager's.
  if (Place.topLeft() != Corner || Place.size() != Inside.size())
    Window->setGeometry(QRect(Place.topLeft() + QPoint(Margins.left(), Margins.top()), Place.size()));
}

}  // namespace ornivel
