// The lists of an installation's configuration, read one way by both setup
// programs: the file list, the registry key and value lists, associations and
// extra shortcuts, with the folder placeholders "$i", "$w" and "$s". Every
// reader refuses what would reach outside the places an installation owns.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "errors.h"
#include "registry_store.h"

namespace ornivel {

// A configuration or uninstall list that cannot be used as it stands; the
// message says what is wrong with it.
class EConfigError : public Exception {
 public:
  using Exception::Exception;
};

// One installed file.
struct TFile {
  std::string Path;           // full destination path
  bool SharedDll = false;     // counted among the shared libraries
  bool SelfRegister = false;  // its registration entry is called after copying
  std::uint32_t Date = 0;     // DOS date-time; 0 keeps the time of writing
  // What was packed, when the list says so (a fifth and a sixth field): the
  // content's length, and its SHA-256 in hexadecimal digits.
  std::optional<std::uint64_t> Size;
  std::string Hash;
};
using TFileList = std::vector<TFile>;

// The folders the placeholders stand for, each without a trailing "/".
struct TPlaceholders {
  std::string InstallDir;  // "$i"
  std::string WindowsDir;  // "$w"
  std::string SystemDir;   // "$s"
};
// The placeholders of an installation into InstallDir (with or without its
// trailing "/"), with the platform's Windows and System folders.
TPlaceholders PlaceholdersFor(const std::string& InstallDir);

// S with every "$i", "$w" and "$s" (either letter case) replaced by its
// folder, in one pass: what a replacement puts in is not looked at again.
std::string StrSub(const std::string& S, const TPlaceholders& P);

// Paths are file names (the bytes the file system takes) and the lists are
// code page 1252 text: a list's path becomes a file name before its
// placeholders are expanded, and a path written into the registry becomes
// text.
// The placeholders as code page 1252 text.
TPlaceholders AsText(const TPlaceholders& P);
// A path of a list, as a file name with its placeholders expanded.
std::string PathStrSub(const std::string& S, const TPlaceholders& P);
// A registry value of a list, its placeholders expanded as text.
std::string TextStrSub(const std::string& S, const TPlaceholders& P);

// Fields of a list line, split at "|".
std::vector<std::string> SplitFields(const std::string& Line);
// The lines of Text, each ending with LF (the LF removed). A last line
// without its LF is ignored.
std::vector<std::string> SplitLines(const std::string& Text);

// The file list: "source|destination|flags|date" lines. The destination
// "$i", "$w" or "$s" is that folder; one ending in "/" gets the source's file
// name. EConfigError for a line without its LF, a source whose name is not a
// plain file name, or a destination that is not a plain path inside "$i",
// "$w" or "$s".
TFileList ParseFileList(const std::string& Files, const TPlaceholders& P);

// Path lies inside one of the three folders (not one of them itself), every
// part below it a plain name, its links leading nowhere else.
bool IsConfinedPath(const std::string& Path, const TPlaceholders& P);

// A SoftwareKey or UninstallKey as used: one made only of "\" and blanks is
// empty, as no such key can be meant.
std::string KeyNameOf(const std::string& Name);
// Path holds no empty or blank part between its "\" separators.
bool IsSoundKeyPath(const std::string& Path);

// The key list: entry 0 "Software\" + SoftwareKey, then each RegKeys record
// (a parent index character, a name, "|") appends parent + "\" + name.
// Empty when SoftwareKey (after KeyNameOf) is empty. EConfigError for a
// record cut short, a parent not listed yet, or a key path with an empty or
// blank part, and for records without a SoftwareKey to hang them on.
std::vector<std::string> ParseKeyList(const std::string& SoftwareKey, const std::string& RegKeys);

// One RegValues record: a key index character, a type character, the name,
// "|", then the payload of its type (0 string: a length byte and the text; 1
// integer: a byte 4 and four big-endian bytes; 2 binary: a length byte and
// the bytes; any other type: none).
struct TRegValueRecord {
  std::size_t Key = 0;  // index into the key list
  std::string Name;     // "" for "(Default)"
  // Nothing for a type without payload, which writes nothing.
  std::optional<TRegValue> Value;
};
// EConfigError for a record cut short or a key index outside the key list.
std::vector<TRegValueRecord> ParseValueList(const std::string& RegValues, std::size_t KeyCount);

// One association line: "extension|description|command|icon".
struct TAssociation {
  std::string Ext, Description, Command, Icon;
  // Ext + "file", or "." + Ext itself when there is no description.
  std::string ClassKey() const { return Description.empty() ? "." + Ext : Ext + "file"; }
};
// EConfigError for an extension that is not a plain, non-blank name.
std::vector<TAssociation> ParseAssociations(const std::string& Assns);

// One extra shortcut: "name|target".
struct TIconLine {
  std::string Name, Target;
};
// EConfigError for a name that is not a plain file name.
std::vector<TIconLine> ParseIcons(const std::string& Icons);
// The target is a web address ("http://" in any letter case).
bool IsWebTarget(const std::string& Target);

}  // namespace ornivel
