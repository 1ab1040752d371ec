// The splash window that shows the steps of start-up.
#pragma once

#include <QWidget>
#include <string>

class QLabel;

namespace ornivel {

class TBannerForm : public QWidget {
 public:
  TBannerForm();

  QLabel* appname = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* VersionLabel = nullptr;
  QLabel* MessageLabel = nullptr;

  // Shows Text and " ..." and lets the window paint at once; clicks and
  // keys wait, so nothing can be started in the middle of start-up.
  void SetStatus(const std::string& Text);
  void FormCreate();
};

// The splash window from its first showing until start-up ends; null
// outside that time.
extern TBannerForm* BannerForm;
// Creates (once) and shows the splash window, centred on the screen.
void ShowBanner();
// Hides and frees it.
void FreeBanner();
// A warning of start-up: the splash window, which stays on top, steps aside
// while the box is open, so that the box is not hidden under it.
void ShowStartUpWarning(const QString& Text);

}  // namespace ornivel
