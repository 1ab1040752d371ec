// The document properties dialog: the page background (a solid colour or a
// gradient, chosen with the colour dialog), the page size, the export
// switches and the document's title, subject and author. Which of BGC and
// BG_Grad is shown is what the caller reads back as colour or gradient.
#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace ornivel {

class TColourShape;
class TGradientPreview;

class TDocumentProperties : public QDialog {
  Q_OBJECT

 public:
  explicit TDocumentProperties(QWidget* Parent = nullptr);

  // Keeps a size edit an integer 0 ... 65535.
  void MakeNumeric(QLineEdit& Sender);
  // Runs the colour dialog, gradient allowed, on the background shown.
  void BGCBClick();

  QGroupBox* PageProps = nullptr;
  QPushButton* BGCB = nullptr;
  TColourShape* BGC = nullptr;
  TGradientPreview* BG_Grad = nullptr;
  QLineEdit* SizeX = nullptr;
  QLineEdit* SizeY = nullptr;
  QGroupBox* PDFProps = nullptr;
  QCheckBox* FullScreen = nullptr;
  QCheckBox* IncludeOutlines = nullptr;
  QCheckBox* Compress = nullptr;
  QGroupBox* DocumentProps = nullptr;
  QLineEdit* Title = nullptr;
  QLineEdit* Subject = nullptr;
  QLineEdit* Author = nullptr;

 protected:
  void showEvent(QShowEvent* Event) override;
};

}  // namespace ornivel
