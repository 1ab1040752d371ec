/*
 * Runs the start-up splash window through the global BannerForm: ShowBanner makes it on first need
 * and centres it, SetStatus changes its message line, ShowStartUpWarning steps it aside for a
 * warning box, and FreeBanner deletes it and nulls the pointer. Each repaint is forced by
 * processing events without user input, so the window updates during start-up work.
 */
#include "banner_form.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QScreen>

#include "cp1252.h"
#include "message_boxes.h"
#include "product_art.h"

namespace ornivel {

TBannerForm* BannerForm = nullptr;

TBannerForm::TBannerForm() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen) {
  setObjectName("BannerForm");
  setFixedSize(343, 113);
  setAutoFillBackground(true);
  QPalette P = palette();
  P.setColor(QPalette::Window, Qt::black);
  setPalette(P);
  auto* Bevel = new QFrame(this);
  Bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Bevel->setGeometry(rect());
  appname = ProductLabel(this, 27, true);
  appname->setGeometry(12, 12, 220, 36);
  Image1 = new QLabel(this);
  Image1->setPixmap(ProductPicture(99, 38));
  // Right-aligned with an 8-pixel margin: 343 - 99 - 8 = 236.
  Image1->setGeometry(343 - 99 - 8, 8, 99, 38);
  VersionLabel = ProductLabel(this, 11, false);
  VersionLabel->setGeometry(14, 54, 300, 16);
  MessageLabel = ProductLabel(this, 11, false);
  MessageLabel->setObjectName("MessageLabel");
  MessageLabel->setGeometry(14, 86, 320, 16);
  MessageLabel->setText("Initialising ...");
  FormCreate();
}

void TBannerForm::FormCreate() {
  VersionLabel->setText(VersionText);
  appname->setText(ProductTitle);
}

void TBannerForm::SetStatus(const std::string& Text) {
  MessageLabel->setText(Cp1252ToQString(Text + " ..."));
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ShowBanner() {
  if (!BannerForm) BannerForm = new TBannerForm;
  if (const QScreen* S = QGuiApplication::primaryScreen()) {
    const QRect Area = S->geometry();
    // Unlike the about box, the screen's own origin is added; on a 1920 x 1080 screen at 0, 0 the
    // 343 x 113 window goes to 788, 483.
    BannerForm->move(Area.x() + (Area.width() - BannerForm->width()) / 2,
                     Area.y() + (Area.height() - BannerForm->height()) / 2);
  }
  BannerForm->show();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ShowStartUpWarning(const QString& Text) {
  const bool Showing = BannerForm && BannerForm->isVisible();
  if (Showing) BannerForm->hide();
  ShowWarning(Text, ProductName);
  // BannerForm is checked again because the warning box runs its own event loop, during which the
  // splash window may have been freed.
  if (Showing && BannerForm) BannerForm->show();
}

void FreeBanner() {
  if (!BannerForm) return;
  BannerForm->hide();
  delete BannerForm;
  // Nulled so that a later ShowBanner makes a new window instead of using the deleted one.
  BannerForm = nullptr;
}

}  // namespace ornivel
