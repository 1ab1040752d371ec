// Reading the configuration's lists.
#include "install_config.h"

#include <algorithm>

#include "ascii_case.h"
#include "cp1252.h"
#include "dos_date.h"
#include "path_checks.h"
#include "system_folders.h"

namespace ornivel {

namespace {

// Trailing slashes are removed: "/opt/app//" becomes "/opt/app". A bare root becomes empty, so
// "$i/x" expands to "/x" and not "//x".
std::string WithoutSlash(std::string Folder) {
  while (Folder.size() > 1 && Folder.back() == '/') Folder.pop_back();
  if (Folder == "/") Folder.clear();
  return Folder;
}

bool IsBlank(const std::string& S) {
  // Only spaces and tabs count as blank, and an empty string is blank.
  return S.find_first_not_of(" \t") == std::string::npos;
}

std::string Field(const std::vector<std::string>& Fields, std::size_t I) {
  // A missing trailing field reads as empty, so short lines need no check for each index.
  return I < Fields.size() ? Fields[I] : std::string();
}

}  // namespace

TPlaceholders PlaceholdersFor(const std::string& InstallDir) {
  // The folders are kept without a trailing slash, because the configuration's text supplies the
  // separator after a placeholder.
  return {WithoutSlash(InstallDir), WithoutSlash(WindowsFolder()), WithoutSlash(SystemFolder())};
}

// "$i", "$w" and "$s" in either case are replaced. Any other "$", or one at the very end, is
// copied as is. With InstallDir "/opt/app", "$I/bin" gives "/opt/app/bin", and "$$i" gives
// "$/opt/app".
std::string StrSub(const std::string& S, const TPlaceholders& P) {
  std::string result;
  result.reserve(S.size());
  for (std::size_t i = 0; i < S.size(); ++i) {
    if (S[i] == '$' && i + 1 < S.size()) {
      const char c = LowerAZ(S[i + 1]);
      const std::string* folder = c == 'i' ? &P.InstallDir
                                  : c == 'w' ? &P.WindowsDir
                                  : c == 's' ? &P.SystemDir
                                             : nullptr;
      if (folder) {
        result += *folder;
        ++i;
        continue;
      }
    }
    result += S[i];
  }
  return result;
}

TPlaceholders AsText(const TPlaceholders& P) {
  // The folders are converted to the configuration's text encoding, so they can be placed into
  // display text.
  return {FileNameToCp1252(P.InstallDir), FileNameToCp1252(P.WindowsDir), FileNameToCp1252(P.SystemDir)};
}

// The text is converted before the substitution, so only the configuration's own text passes
// through Cp1252ToFileName and the folders go in as they are.
std::string PathStrSub(const std::string& S, const TPlaceholders& P) { return StrSub(Cp1252ToFileName(S), P); }

std::string TextStrSub(const std::string& S, const TPlaceholders& P) { return StrSub(S, AsText(P)); }

// The result always has at least one field: "a||b" gives "a", "" and "b", and an empty line gives
// one empty field.
std::vector<std::string> SplitFields(const std::string& Line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = Line.find('|', start);
    fields.push_back(Line.substr(start, bar - start));
    if (bar == std::string::npos) return fields;
    start = bar + 1;
  }
}

// Text after the last line end is not returned, so an unterminated last line is dropped.
std::vector<std::string> SplitLines(const std::string& Text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t lf; (lf = Text.find('\n', start)) != std::string::npos; start = lf + 1)
    lines.push_back(Text.substr(start, lf - start));
  return lines;
}

// Each root is tried in turn, and empty or relative ones are skipped. The path must lie strictly
// below the root, every part after it must be a plain file name, and LiesInside must agree. With
// root "/opt/app", "/opt/app/bin/x" checks "bin" and "x", while "/opt/app" itself fails the prefix
// test.
bool IsConfinedPath(const std::string& Path, const TPlaceholders& P) {
  for (const std::string* root : {&P.InstallDir, &P.WindowsDir, &P.SystemDir}) {
    if (root->empty() || (*root)[0] != '/' || !Path.starts_with(*root + "/")) continue;
    const std::string rest = Path.substr(root->size() + 1);
    std::size_t start = 0;
    bool plain = true;
    for (;;) {
      const std::size_t slash = rest.find('/', start);
      plain = plain && IsPlainFileName(rest.substr(start, slash - start));
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    if (plain && LiesInside(Path, {*root})) return true;
  }
  return false;
}

TFileList ParseFileList(const std::string& Files, const TPlaceholders& P) {
  // SplitLines drops an unterminated last line, so the file list demands a final line end rather
  // than lose a file.
  if (!Files.empty() && Files.back() != '\n')
    throw EConfigError("The file list ends without a line end");
  TFileList list;
  for (const std::string& line : SplitLines(Files)) {
    const std::vector<std::string> fields = SplitFields(line);
    const std::string source = Field(fields, 0);
    // The name is whatever follows the last backslash, slash or colon: "C:\src\a.dll" gives
    // "a.dll". With none of these, npos plus one is 0 and the whole source is kept.
    const std::string name = Cp1252ToFileName(source.substr(source.find_last_of("\\/:") + 1));
    std::string destination = Field(fields, 1);
    if (destination.empty()) throw EConfigError("A file of the list has no destination: " + source);
    const std::string lower = LowerAZ(destination);
    // A bare placeholder names a folder, so a slash is added and the source's name is appended
    // below.
    if (lower == "$i" || lower == "$w" || lower == "$s") destination += '/';
    destination = PathStrSub(destination, P);
    if (destination.back() == '/') {
      if (!IsPlainFileName(name)) throw EConfigError("A file of the list has no plain name: " + source);
      destination += name;
    }
    // This check runs after the name is appended, so the final file path is what must stay inside
    // a root.
    if (!IsConfinedPath(destination, P)) {
      // A link on the way is named: it is what leads the file elsewhere.
      std::string link;
      for (const std::string* root : {&P.InstallDir, &P.WindowsDir, &P.SystemDir})
        if (link.empty() && !root->empty()) link = LinkOnTheWay(destination, *root);
      throw EConfigError("A file of the list would go outside the installation's folders" +
                         (link.empty() ? std::string() : " through the link " + FileNameToCp1252(link)) + ": " +
                         FileNameToCp1252(destination));
    }
    TFile file;
    file.Path = destination;
    const std::string flags = Field(fields, 2);
    // Only the first character's bits count: '1' sets SharedDll, '2' sets SelfRegister, and '3'
    // sets both.
    const unsigned char bits = flags.empty() ? 0 : static_cast<unsigned char>(flags[0]);
    file.SharedDll = bits & 1;
    file.SelfRegister = bits & 2;
    // A date that is absent or not hexadecimal is stored as 0.
    file.Date = ParseHexDate(Field(fields, 3)).value_or(0);
    const std::string size = Field(fields, 4), hash = Field(fields, 5);
    if (!size.empty()) {
      // Nineteen decimal digits stay below 2^64, so stoull cannot overflow.
      if (size.size() > 19 || size.find_first_not_of("0123456789") != std::string::npos)
        throw EConfigError("A file of the list has no valid size: " + source);
      file.Size = std::stoull(size);
    }
    // A hash is optional, but when given it must be 64 hexadecimal digits. It is stored in lower
    // case, so later comparisons need not mind case.
    if (!hash.empty() && (hash.size() != 64 || hash.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos))
      throw EConfigError("A file of the list has no valid hash: " + source);
    file.Hash = LowerAZ(hash);
    list.push_back(file);
  }
  return list;
}

std::string KeyNameOf(const std::string& Name) {
  // A name made only of spaces, tabs and backslashes counts as no key at all.
  return Name.find_first_not_of(" \t\\") == std::string::npos ? std::string() : Name;
}

// Every part between backslashes must be non-blank, so a doubled or trailing backslash makes the
// path unsound.
bool IsSoundKeyPath(const std::string& Path) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t separator = Path.find('\\', start);
    if (IsBlank(Path.substr(start, separator - start))) return false;
    if (separator == std::string::npos) return true;
    start = separator + 1;
  }
}

std::vector<std::string> ParseKeyList(const std::string& SoftwareKey, const std::string& RegKeys) {
  const std::string software = KeyNameOf(SoftwareKey);
  if (software.empty()) {
    if (!RegKeys.empty()) throw EConfigError("Registry keys are listed without a SoftwareKey");
    return {};
  }
  std::vector<std::string> keys{"Software\\" + software};
  if (!IsSoundKeyPath(keys[0])) throw EConfigError("The SoftwareKey is not a key name: " + software);
  // Each record is one byte giving the index of an already listed key, then the name up to "|".
  // Index 0 is the Software key, so "\x00Sub|" adds "Software\<key>\Sub" as key 1.
  for (std::size_t at = 0; at < RegKeys.size();) {
    const std::size_t parent = static_cast<unsigned char>(RegKeys[at]);
    const std::size_t bar = RegKeys.find('|', at + 1);
    if (bar == std::string::npos) throw EConfigError("The registry key list is cut short");
    // Parents must come before their children, so the index must be below the count listed so far.
    if (parent >= keys.size()) throw EConfigError("A registry key names a parent that is not listed");
    const std::string key = keys[parent] + "\\" + RegKeys.substr(at + 1, bar - at - 1);
    if (!IsSoundKeyPath(key)) throw EConfigError("A registry key has an empty name: " + key);
    keys.push_back(key);
    at = bar + 1;
  }
  return keys;
}

std::vector<TRegValueRecord> ParseValueList(const std::string& RegValues, std::size_t KeyCount) {
  std::vector<TRegValueRecord> records;
  const auto cut = [] { return EConfigError("The registry value list is cut short"); };
  for (std::size_t at = 0; at < RegValues.size();) {
    // At least the key byte and the type byte must remain.
    if (RegValues.size() - at < 2) throw cut();
    TRegValueRecord record;
    record.Key = static_cast<unsigned char>(RegValues[at]);
    const int type = static_cast<unsigned char>(RegValues[at + 1]);
    const std::size_t bar = RegValues.find('|', at + 2);
    if (bar == std::string::npos) throw cut();
    if (record.Key >= KeyCount) throw EConfigError("A registry value names a key that is not listed");
    record.Name = RegValues.substr(at + 2, bar - at - 2);
    // "(Default)" stands for the key's unnamed value, which is stored with an empty name.
    if (record.Name == "(Default)") record.Name.clear();
    at = bar + 1;
    const auto take = [&](std::size_t Count) {
      // at never passes the end, so this subtraction cannot wrap.
      if (RegValues.size() - at < Count) throw cut();
      std::string bytes = RegValues.substr(at, Count);
      at += Count;
      return bytes;
    };
    // Types 0 (string) and 2 (binary) give a length byte of 0 to 255, then that many bytes.
    if (type == 0 || type == 2) {
      const std::size_t length = static_cast<unsigned char>(take(1)[0]);
      std::string bytes = take(length);
      record.Value = type == 0 ? TRegValue::String(bytes) : TRegValue::Binary(bytes);
    } else if (type == 1) {
      // Type 1 skips one byte, then reads four big-endian bytes: 00 00 01 00 gives 256.
      take(1);
      const std::string bytes = take(4);
      std::uint32_t value = 0;
      for (const char b : bytes) value = (value << 8) | static_cast<unsigned char>(b);
      record.Value = TRegValue::Int(static_cast<std::int32_t>(value));
    }
    records.push_back(std::move(record));
  }
  return records;
}

std::vector<TAssociation> ParseAssociations(const std::string& Assns) {
  std::vector<TAssociation> list;
  for (const std::string& line : SplitLines(Assns)) {
    const std::vector<std::string> fields = SplitFields(line);
    TAssociation association{Field(fields, 0), Field(fields, 1), Field(fields, 2), Field(fields, 3)};
    // The extension must be a plain, non-blank name written without its leading dot.
    if (!IsPlainFileName(association.Ext) || IsBlank(association.Ext) || association.Ext[0] == '.')
      throw EConfigError("An association has no plain extension: " + association.Ext);
    list.push_back(std::move(association));
  }
  return list;
}

std::vector<TIconLine> ParseIcons(const std::string& Icons) {
  std::vector<TIconLine> list;
  for (const std::string& line : SplitLines(Icons)) {
    const std::vector<std::string> fields = SplitFields(line);
    TIconLine icon{Field(fields, 0), Field(fields, 1)};
    if (!IsPlainFileName(icon.Name)) throw EConfigError("A shortcut has no plain name: " + icon.Name);
    list.push_back(std::move(icon));
  }
  return list;
}

bool IsWebTarget(const std::string& Target) { return LowerAZ(Target.substr(0, 7)) == "http://"; }

}  // namespace ornivel
