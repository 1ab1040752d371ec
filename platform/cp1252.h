// Code page 1252, the code page of all document text, to and from Unicode.
// Used only where text crosses into Qt (drawing, dialogs, file names).
#pragma once

#include <QString>
#include <string>

namespace ornivel {

// Every byte has a character: the five codes that code page 1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 controls of the
// same number, so that any byte string survives the round trip.
QString Cp1252ToQString(const std::string& Text);

// Characters without a code page 1252 byte become Replacement, one for each
// character (a surrogate pair is one character).
std::string QStringToCp1252(const QString& Text, char Replacement = '?');

// A file name (the bytes the file system takes) as code page 1252 text, for
// the registry and for messages, and back. Names are file names everywhere
// else: converted only where they become text or come back from it.
std::string FileNameToCp1252(const std::string& Name);
std::string Cp1252ToFileName(const std::string& Text);

}  // namespace ornivel
