// The about box: product name, version, the maker's web address and the
// loaded plug-ins.
#pragma once

#include <QDialog>
#include <string>

#include "message_boxes.h"

class QAction;
class QLabel;

namespace ornivel {

// The maker's web page, shown and opened by the about box.
inline constexpr const char* MakerWebAddress = "https://ornivel.example.org/";

class TAboutBox : public QDialog {
 public:
  explicit TAboutBox(QWidget* Parent = nullptr);

  QLabel* Image1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Plugins = nullptr;
  QLabel* PluginsText = nullptr;
  QLabel* Image2 = nullptr;
  QLabel* Image3 = nullptr;
  QAction* A_Close2 = nullptr;  // Enter
  QAction* A_Close = nullptr;   // Esc

  // Centred on the screen, shown modally.
  TModalResult ShowCentered();
  void FormShow();
  void Image3Click();
  void Label5Click();
  // The plug-in lines, filled once at start-up from the loaded plug-ins'
  // names joined by ", " (empty: none); the box grows by the text's height.
  void SetPluginLines(const std::string& Names);

 protected:
  void showEvent(QShowEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  // Image2 and Image3 keep to the bottom, PluginsText to the width.
  void PlaceAnchored();
};

// The about box of the running program; null until it is made.
extern TAboutBox* AboutBox;

}  // namespace ornivel
