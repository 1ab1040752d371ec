// Paths between the program and Qt: paths are the system's bytes (document
// text is code page 1252 and goes through cp1252.h instead).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <string>

namespace ornivel {

inline QString PathText(const std::string& Path) { return QFile::decodeName(QByteArray::fromStdString(Path)); }
inline std::string NativePath(const QString& Path) { return QFile::encodeName(Path).toStdString(); }

// The absolute folder of a file, without a trailing "/": where the next
// file dialog starts.
inline std::string FolderOf(const std::string& Path) { return NativePath(QFileInfo(PathText(Path)).absolutePath()); }

}  // namespace ornivel
