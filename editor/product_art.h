// What the splash window and the about box share: the product's name and
// version, its red lettering on black, and its picture.
#pragma once

#include <QPixmap>
#include <QString>

class QLabel;
class QWidget;

namespace ornivel {

inline constexpr const char* ProductTitle = "Ornivel";
inline constexpr const char* VersionText = "Version 1.0";

// A red Arial label, PixelSize high, bold italic when Heading.
QLabel* ProductLabel(QWidget* Parent, int PixelSize, bool Heading);
// The product picture at the given size, with Caption in its middle (a
// picture the user clicks says what the click does).
QPixmap ProductPicture(int Width, int Height, const QString& Caption = QString());

}  // namespace ornivel
