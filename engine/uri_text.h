// Addresses as both exports write them: the scheme a browser reads, web
// addresses in 7-bit ASCII with their UTF-8 bytes percent-encoded, and file
// links taken apart into folder path, file and place.
#pragma once

#include <cstdint>
#include <string>

namespace ornivel {

// The scheme of an address as a browser reads it ("javascript" of
// " java\tscript:x"), lower-cased: letters, digits, "+", "-" and "." after a
// first letter, then ":". Empty when it has none; one letter before the
// colon is a drive ("C:\\docs"), not a scheme.
std::string URIScheme(const std::string& Address);

// A code page 1252 address in 7-bit ASCII, as a browser sends it: the blanks
// and control bytes round it and the tabs and line breaks within it dropped,
// the URI's own characters and "%" with two hexadecimal digits kept, every
// other byte of its UTF-8 form percent-encoded (a lone "%" and a second "#"
// too).
std::string ASCIIURI(const std::string& Address);

// A name as one URI path segment: its UTF-8 bytes, every one but the
// unreserved letters, digits and "-._~" percent-encoded.
std::string URIPathSegment(const std::string& Name);

// A link to a file, as the user typed it ("..\\up dir\\f.pdf", "C:\\a\\b.pdf",
// "x.pdf#page=2"): "\\" separates folders as "/" does, and a "#" after a
// name with an extension begins the part that names a place in the file.
struct TFileLink {
  std::string Drive;     // the drive letter, or empty
  std::string Path;      // folders separated by "/", from the root when it starts with one
  std::string Fragment;  // after the "#", or empty
  std::int32_t Page = 0;  // from a fragment "page=N" (N from 1), else 0
  std::string Named;      // from a fragment "nameddest=NAME" or "NAME": a place the file names, or empty
};
TFileLink SplitFileLink(const std::string& Name);

// The link as the file name a PDF link names: "/" between folders, a drive as
// the first one ("/C/a/b.pdf"), no fragment.
std::string PDFFileSpec(const TFileLink& Link);
// The link as a URI reference in 7-bit ASCII: a relative one unless it has
// a drive ("file:///C:/a/b.pdf") or names a server ("file://host/share"),
// with the fragment after "#".
std::string FileLinkURI(const TFileLink& Link);

}  // namespace ornivel
