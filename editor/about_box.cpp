/*
 * Builds and runs the frameless black about box: the product picture, name, version, a clickable
 * underlined web address, the loaded plug-ins and a clickable Close picture. Two small click-aware
 * labels route clicks to Label5Click (open the address) and Image3Click (close). The texts are
 * filled on each showing, while the plug-in lines are set separately and grow the box.
 * PlaceAnchored keeps the bevel, the plug-in text and the two bottom pictures in place and runs
 * after the children exist, after each resize and after the plug-in text grows.
 */
#include "about_box.h"

#include <QAction>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <functional>

#include "cp1252.h"
#include "product_art.h"
#include "shell_open.h"

namespace ornivel {

TAboutBox* AboutBox = nullptr;

namespace {

// The starting client size; the fixed places of the upper children assume this width, while
// PlaceAnchored works from the current size.
constexpr int BoxWidth = 336;
constexpr int BoxHeight = 211;

// A picture or label that answers a click.
class TClickLabel : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> OnClick;

 protected:
  // Fires only for a left-button release inside the label, so pressing and then dragging off it
  // does nothing; the base handler still runs either way.
  void mouseReleaseEvent(QMouseEvent* Event) override {
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()) && OnClick) OnClick();
    QLabel::mouseReleaseEvent(Event);
  }
};

}  // namespace

TAboutBox::TAboutBox(QWidget* Parent) : QDialog(Parent, Qt::FramelessWindowHint | Qt::Dialog) {
  setObjectName("AboutBox");
  resize(BoxWidth, BoxHeight);
  setAutoFillBackground(true);
  QPalette P = palette();
  P.setColor(QPalette::Window, Qt::black);
  setPalette(P);
  auto* Bevel = new QFrame(this);
  Bevel->setObjectName("Bevel");
  Bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);

  Image1 = new QLabel(this);
  Image1->setPixmap(ProductPicture(32, 32));
  Image1->setGeometry(10, 10, 32, 32);
  Label1 = ProductLabel(this, 24, true);
  Label1->setGeometry(52, 8, 270, 32);
  Label2 = ProductLabel(this, 13, false);
  Label2->setGeometry(52, 42, 270, 18);
  auto* Link = new TClickLabel(this);
  Label5 = Link;
  Label5->setFont(Label2->font());
  Label5->setPalette(Label2->palette());
  QFont Underlined = Label5->font();
  Underlined.setUnderline(true);
  Label5->setFont(Underlined);
  Label5->setCursor(Qt::PointingHandCursor);
  Label5->setGeometry(52, 62, 270, 18);
  Link->OnClick = [this] { Label5Click(); };
  Plugins = ProductLabel(this, 13, false);
  Plugins->setGeometry(10, 92, 316, 18);
  PluginsText = ProductLabel(this, 13, false);
  PluginsText->setWordWrap(true);
  PluginsText->setGeometry(10, 112, 316, 0);
  Image2 = new QLabel(this);
  Image2->setPixmap(ProductPicture(100, 38, ProductTitle));
  auto* Closer = new TClickLabel(this);
  Image3 = Closer;
  Image3->setPixmap(ProductPicture(80, 30, QStringLiteral("Close")));
  Image3->setToolTip(QStringLiteral("Close"));
  Image3->setCursor(Qt::PointingHandCursor);
  Closer->OnClick = [this] { Image3Click(); };

  // Return, Enter and Escape all go to Image3Click, so every way of closing the box ends it with
  // Accepted.
  A_Close2 = new QAction(this);
  A_Close2->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  A_Close = new QAction(this);
  A_Close->setShortcut(QKeySequence(Qt::Key_Escape));
  for (QAction* A : {A_Close2, A_Close}) {
    connect(A, &QAction::triggered, this, [this] { Image3Click(); });
    addAction(A);
  }
  // Leaves the "none" line and skips growing the box; PlaceAnchored is then needed because the
  // children were placed only after the first resize.
  SetPluginLines("");
  PlaceAnchored();
}

// The resize is passed on first so that width() and height() are already the new size when the
// anchored children are placed.
void TAboutBox::resizeEvent(QResizeEvent* Event) {
  QDialog::resizeEvent(Event);
  PlaceAnchored();
}

void TAboutBox::PlaceAnchored() {
  findChild<QFrame*>("Bevel")->setGeometry(rect());
  PluginsText->resize(width() - 20, PluginsText->height());
  // With the starting 336 x 211 size this puts Image2 at 226, 163 and Image3 at 10, 171, each 10
  // pixels in from the bottom.
  Image2->setGeometry(width() - 100 - 10, height() - 38 - 10, 100, 38);
  Image3->setGeometry(10, height() - 30 - 10, 80, 30);
}

// FormShow runs before the base handler so that the texts are in place when the box first paints,
// on every showing.
void TAboutBox::showEvent(QShowEvent* Event) {
  FormShow();
  QDialog::showEvent(Event);
}

void TAboutBox::FormShow() {
  Label1->setText(ProductTitle);
  Label2->setText(VersionText);
  Label5->setText(MakerWebAddress);
}

TModalResult TAboutBox::ShowCentered() {
  if (const QScreen* S = QGuiApplication::primaryScreen()) {
    const QRect Area = S->geometry();
    // A 336 x 211 box on a 1920 x 1080 screen is moved to 792, 434.
    move((Area.width() - width()) / 2, (Area.height() - height()) / 2);
  }
  return ShowModal(*this);
}

void TAboutBox::Image3Click() { done(QDialog::Accepted); }

void TAboutBox::Label5Click() { ShellOpen(MakerWebAddress); }

void TAboutBox::SetPluginLines(const std::string& Names) {
  PluginsText->setText(Cp1252ToQString(Names));
  if (Names.empty()) {
    Plugins->setText("Plugins loaded: none");
    return;
  }
  Plugins->setText("Plugins loaded: ");
  // PluginsText starts 0 high and is made as tall as its wrapped text needs at its width; the box
  // grows by that height, so a text 36 pixels high takes it from 211 to 247, and the bottom
  // pictures move down with it.
  PluginsText->resize(PluginsText->width(), PluginsText->heightForWidth(PluginsText->width()));
  resize(width(), height() + PluginsText->height());
  PlaceAnchored();
}

}  // namespace ornivel
