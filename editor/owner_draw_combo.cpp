// The owner-drawn combo box and the item delegate of its list.
#include "owner_draw_combo.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <algorithm>

#include "qt_canvas.h"

namespace ornivel {

namespace {

// Keeps red, green and blue; alpha is dropped.
TColor ToColour(const QColor& C) { return RGB(std::uint8_t(C.red()), std::uint8_t(C.green()), std::uint8_t(C.blue())); }

class TOwnerDrawDelegate : public QStyledItemDelegate {
 public:
  explicit TOwnerDrawDelegate(TOwnerDrawCombo& Combo) : QStyledItemDelegate(&Combo), Owner(Combo) {}

  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    const bool Selected = Option.state & QStyle::State_Selected;
    // The owner draws the row into an image the row's width, placed at the row's top left.
    Painter->drawImage(Option.rect.topLeft(), Owner.DrawItem(Index.row(), Option.rect.width(), Selected));
  }
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    // Every row is the owner's fixed item height; the width is the standard one.
    return {QStyledItemDelegate::sizeHint(Option, Index).width(), Owner.ItemHeight()};
  }

 private:
  TOwnerDrawCombo& Owner;
};

}  // namespace

TOwnerDrawCombo::TOwnerDrawCombo(QWidget* Parent, int ItemHeight) : QComboBox(Parent), Height(ItemHeight) {
  // The delegate is parented to the combo, which deletes it.
  setItemDelegate(new TOwnerDrawDelegate(*this));
}

QImage TOwnerDrawCombo::DrawItem(int Index, int Width, bool Selected) const {
  // At least one pixel wide, so a zero-width request still gives a usable image.
  QImage Image(std::max(Width, 1), Height, QImage::Format_ARGB32);
  TQtCanvas Canvas(Image);
  const QPalette& P = palette();
  // Highlight colours for a selected item, base and text colours otherwise.
  Canvas.Brush = TBrush{ToColour(P.color(Selected ? QPalette::Highlight : QPalette::Base)), TBrushStyle::bsSolid};
  Canvas.Font.Color = ToColour(P.color(Selected ? QPalette::HighlightedText : QPalette::Text));
  // The background is filled first, so an item with no drawing handler, or out of range, shows it
  // plain.
  Canvas.FillRect({0, 0, Image.width(), Height});
  if (OnDrawItem && Index >= 0 && Index < count()) OnDrawItem(Canvas, Index, TRect{0, 0, Image.width(), Height});
  return Image;
}

void TOwnerDrawCombo::paintEvent(QPaintEvent*) {
  QStylePainter Painter(this);
  QStyleOptionComboBox Option;
  initStyleOption(&Option);
  // Frame and arrow are drawn without text or icon; the current item's image goes into the edit
  // field, vertically centred and clipped to it.
  Option.currentText.clear();
  Option.currentIcon = QIcon();
  Painter.drawComplexControl(QStyle::CC_ComboBox, Option);
  const QRect Field = style()->subControlRect(QStyle::CC_ComboBox, &Option, QStyle::SC_ComboBoxEditField, this);
  if (currentIndex() < 0 || Field.isEmpty()) return;
  // Drawn as selected while the combo has focus.
  const QImage Item = DrawItem(currentIndex(), Field.width(), hasFocus());
  Painter.setClipRect(Field);
  Painter.drawImage(Field.left(), Field.top() + (Field.height() - Item.height()) / 2, Item);
}

}  // namespace ornivel
