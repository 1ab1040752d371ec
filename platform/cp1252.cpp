/*
 * Converts code page 1252 text to and from QString one byte or one character at a time, and passes
 * file names through Qt's file name encoding on their way to and from that text.
 */
#include "cp1252.h"

#include <QFile>
#include <QList>

#include "code_page.h"

namespace ornivel {

QString Cp1252ToQString(const std::string& Text) {
  // Each byte gives exactly one QChar, so the result's size is known before the loop.
  QString Result(qsizetype(Text.size()), Qt::Uninitialized);
  for (std::size_t i = 0; i < Text.size(); ++i) {
    Result[qsizetype(i)] = QChar(Cp1252ToUnicode(static_cast<unsigned char>(Text[i])));
  }
  return Result;
}

std::string QStringToCp1252(const QString& Text, char Replacement) {
  std::string Result;
  Result.reserve(std::size_t(Text.size()));
  for (char32_t Char : Text.toUcs4()) {
    const int Byte = UnicodeToCp1252(Char);
    Result += Byte < 0 ? Replacement : char(Byte);
  }
  return Result;
}

std::string FileNameToCp1252(const std::string& Name) {
  return QStringToCp1252(QFile::decodeName(QByteArray::fromStdString(Name)));
}

std::string Cp1252ToFileName(const std::string& Text) { return QFile::encodeName(Cp1252ToQString(Text)).toStdString(); }

}  // namespace ornivel
