// Addresses as both exports write them: schemes, 7-bit web addresses and
// file links.
#include "uri_text.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "ascii_case.h"
#include "code_page.h"

namespace ornivel {

namespace {

bool Unreserved(std::uint8_t B) {
  return (B >= 'A' && B <= 'Z') || (B >= 'a' && B <= 'z') || (B >= '0' && B <= '9') || B == '-' || B == '.' ||
         B == '_' || B == '~';
}

bool HexDigit(char C) { return std::isxdigit(std::uint8_t(C)) != 0; }

void PutEscaped(std::string& U, std::uint8_t B) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  U += '%';
  U += Hex[B >> 4];
  U += Hex[B & 15];
}

// Without the blanks and control bytes round it and the tabs and line
// breaks within it, which browsers drop before they read an address.
std::string Trimmed(const std::string& Address) {
  std::string A;
  A.reserve(Address.size());
  for (char C : Address)
    if (C != '\t' && C != '\n' && C != '\r') A += C;
  const auto Kept = [](char C) { return std::uint8_t(C) > 0x20; };
  const auto First = std::find_if(A.begin(), A.end(), Kept);
  const auto Last = std::find_if(A.rbegin(), A.rend(), Kept).base();
  return First < Last ? std::string(First, Last) : std::string();
}

// UTF-8 of Text with every byte but the unreserved ones and those in Keep
// percent-encoded; "%" and two hexadecimal digits stay when KeepEscapes.
std::string Encoded(const std::string& Text, const char* Keep, bool KeepEscapes) {
  const std::string U8 = Cp1252ToUTF8(Text);
  std::string U;
  U.reserve(U8.size());
  for (std::size_t i = 0; i < U8.size(); ++i) {
    const std::uint8_t B = std::uint8_t(U8[i]);
    if (Unreserved(B) || (B != 0 && std::strchr(Keep, B)) ||
        (KeepEscapes && B == '%' && i + 2 < U8.size() && HexDigit(U8[i + 1]) && HexDigit(U8[i + 2])))
      U += char(B);
    else
      PutEscaped(U, B);
  }
  return U;
}

// Characters an address keeps as they are: the URI's delimiters.
constexpr const char* URIDelimiters = ":/?#[]@!$&'()*+,;=";
// The same within a fragment, where a second "#" is not one.
constexpr const char* FragmentDelimiters = ":/?[]@!$&'()*+,;=";

}  // namespace

std::string URIScheme(const std::string& Address) {
  const std::string A = Trimmed(Address);
  if (A.empty() || !std::isalpha(std::uint8_t(A[0]))) return "";
  std::size_t i = 1;
  while (i < A.size() && (std::isalnum(std::uint8_t(A[i])) || A[i] == '+' || A[i] == '-' || A[i] == '.')) ++i;
  if (i >= A.size() || A[i] != ':' || i == 1) return "";
  return LowerAZ(A.substr(0, i));
}

std::string ASCIIURI(const std::string& Address) {
  const std::string A = Trimmed(Address);
  const std::size_t Hash = A.find('#');
  if (Hash == std::string::npos) return Encoded(A, URIDelimiters, true);
  return Encoded(A.substr(0, Hash), URIDelimiters, true) + "#" + Encoded(A.substr(Hash + 1), FragmentDelimiters, true);
}

std::string URIPathSegment(const std::string& Name) { return Encoded(Name, "", false); }

TFileLink SplitFileLink(const std::string& Name) {
  std::string S = Trimmed(Name);
  std::replace(S.begin(), S.end(), '\\', '/');
  TFileLink L;
  if (S.size() >= 2 && std::isalpha(std::uint8_t(S[0])) && S[1] == ':') {
    L.Drive = S.substr(0, 1);
    S.erase(0, 2);
    if (S.empty() || S[0] != '/') S.insert(S.begin(), '/');
  }
  // "x.pdf#page=2" names a place in x.pdf; "notes#1.pdf" is one name.
  for (std::size_t Hash = S.find('#'); Hash != std::string::npos; Hash = S.find('#', Hash + 1)) {
    const std::size_t Start = S.rfind('/', Hash) == std::string::npos ? 0 : S.rfind('/', Hash) + 1;
    const std::size_t Dot = S.rfind('.', Hash);
    if (Dot != std::string::npos && Dot > Start && Dot + 1 < Hash) {
      L.Fragment = S.substr(Hash + 1);
      S.erase(Hash);
      break;
    }
  }
  L.Path = S;
  const std::string F = LowerAZ(L.Fragment);
  if (F.rfind("page=", 0) == 0) {
    std::int64_t N = 0;
    std::size_t i = 5;
    for (; i < F.size() && std::isdigit(std::uint8_t(F[i])) && N <= 0x7FFFFFFF; ++i) N = N * 10 + (F[i] - '0');
    if (i > 5 && (i == F.size() || F[i] == '&') && N >= 1 && N <= 0x7FFFFFFF) L.Page = std::int32_t(N);
  } else {
    // As a PDF viewer reads "x.pdf#intro": a place the file names. Only
    // names a PDF name object holds as they are; others open the first page.
    const std::string Name = F.rfind("nameddest=", 0) == 0 ? L.Fragment.substr(10, L.Fragment.find('&') - 10)
                                                            : L.Fragment.find('=') == std::string::npos ? L.Fragment
                                                                                                        : std::string();
    const auto Regular = [](char C) {
      return std::uint8_t(C) > 0x20 && std::uint8_t(C) < 0x7F && !std::strchr("()<>[]{}/%#", C);
    };
    if (!Name.empty() && std::all_of(Name.begin(), Name.end(), Regular)) L.Named = Name;
  }
  return L;
}

std::string PDFFileSpec(const TFileLink& Link) { return Link.Drive.empty() ? Link.Path : "/" + Link.Drive + Link.Path; }

std::string FileLinkURI(const TFileLink& Link) {
  std::string U;
  if (!Link.Drive.empty())
    U = "file:///" + Link.Drive + ":";
  else if (Link.Path.rfind("//", 0) == 0)
    U = "file:";
  for (std::size_t Start = 0;;) {
    const std::size_t Slash = Link.Path.find('/', Start);
    U += URIPathSegment(Link.Path.substr(Start, Slash - Start));
    if (Slash == std::string::npos) break;
    U += '/';
    Start = Slash + 1;
  }
  if (!Link.Fragment.empty()) {
    U += '#';
    U += Encoded(Link.Fragment, FragmentDelimiters, true);
  }
  return U;
}

}  // namespace ornivel
