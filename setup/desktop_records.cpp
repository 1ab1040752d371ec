// The records of the desktop pieces installations share.
#include "desktop_records.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "desktop_types.h"
#include "filestuf.h"
#include "installation_records.h"
#include "new_file.h"
#include "reg_util.h"
#include "registry_store.h"

namespace ornivel {

namespace {

constexpr const char* kOwner = "Owner";      // the installation whose content the piece holds
constexpr const char* kWritten = "Written";  // what it put there
constexpr const char* kBefore = "Before";    // in an installation's subkey: what the piece held; missing: nothing
constexpr const char* kFrom = "From";        // and whose that was, when it was an installation's

// A key name: a "\" would split it.
std::string KeyName(std::string Name) {
  for (char& c : Name)
    if (c == '\\') c = '/';
  return Name;
}

std::string RecordKey(const TDesktopPiece& Piece) { return std::string(kDesktopRecordsKey) + "\\" + KeyName(Piece.Name); }

void Need(bool Done, const std::string& What) {
  if (!Done) throw ERegistryException("Could not write the registry: " + What);
}

std::optional<std::string> Value(const std::string& Key, const std::string& Name) {
  TRegistry reg(TRootKey::CurrentUser);
  if (!reg.OpenKey("\\" + Key, false)) return std::nullopt;
  return reg.ReadBinary(Name);
}

void Put(const std::string& Key, const std::string& Name, const std::optional<std::string>& Bytes) {
  TRegistry reg(TRootKey::CurrentUser);
  Need(reg.OpenKey("\\" + Key, true), Key);
  if (Bytes)
    Need(reg.WriteBinary(Name, *Bytes), Key + "\\" + Name);
  else
    reg.DeleteValue(Name);
}

}  // namespace

TDesktopPiece FilePiece(const std::string& Path) {
  return {RecordName(Path),
          [Path]() -> std::optional<std::string> {
            // A link at the name is no content of anyone's: it is replaced,
            // and nothing is put back for it.
            struct stat st {};
            if (::lstat(Path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
            return ReadFileToString(Path);
          },
          [Path](const std::optional<std::string>& Content) {
            if (Content) return PlaceNewFile(Path, *Content);
            return ::unlink(Path.c_str()) == 0 || errno == ENOENT;
          }};
}

TDesktopPiece DefaultPiece(const std::string& Type) {
  return {"Default " + Type,
          [Type]() -> std::optional<std::string> {
            const std::string id = DefaultApplication(Type);
            return id.empty() ? std::nullopt : std::optional<std::string>(id);
          },
          [Type](const std::optional<std::string>& Id) { return SetDefaultApplication(Type, Id.value_or("")); }};
}

bool TakeOverPiece(const TDesktopPiece& Piece, const std::string& Installation, const std::string& Content) {
  const std::string record = RecordKey(Piece), mine = record + "\\" + KeyName(Installation);
  const std::optional<std::string> owner = Value(record, kOwner), present = Piece.Read();
  if (owner != KeyName(Installation) && !TRegistry(TRootKey::CurrentUser).KeyExists("\\" + mine)) {
    // A subkey of its own already is one a run cut short kept: still the one.
    Put(mine, kBefore, present);
    // Handed on only while the owner's content is still there.
    Put(mine, kFrom, owner && present == Value(record, kWritten) ? owner : std::nullopt);
  }
  Put(record, kOwner, KeyName(Installation));
  Put(record, kWritten, Content);
  return Piece.Write(Content);
}

bool GiveBackPiece(const TDesktopPiece& Piece, const std::string& Installation) {
  const std::string record = RecordKey(Piece), name = KeyName(Installation), mine = record + "\\" + name;
  TRegistry reg(TRootKey::CurrentUser);
  if (!reg.KeyExists("\\" + record)) return false;
  const std::optional<std::string> before = Value(mine, kBefore), from = Value(mine, kFrom);
  const bool held = reg.KeyExists("\\" + mine);
  if (Value(record, kOwner) == name) {
    if (Piece.Read() == Value(record, kWritten)) {
      if (held) Piece.Write(before);
      // The piece is the earlier installation's again (or nobody's).
      Put(record, kOwner, held ? from : std::nullopt);
      Put(record, kWritten, held && from ? before : std::nullopt);
    } else {
      Put(record, kOwner, std::nullopt);
      Put(record, kWritten, std::nullopt);
    }
  } else if (reg.OpenKey("\\" + record, false)) {
    const std::vector<std::string> others = reg.GetKeyNames();
    reg.CloseKey();
    for (const std::string& other : others) {
      const std::string theirs = record + "\\" + other;
      if (other == name || Value(theirs, kFrom) != name) continue;
      // The later installation kept this one's content: it gets what this
      // one kept.
      Put(theirs, kBefore, before);
      Put(theirs, kFrom, from);
      break;
    }
  }
  reg.DeleteKey("\\" + mine);
  DeleteEmptyKeys(TRootKey::CurrentUser, record, "Software");
  return true;
}

}  // namespace ornivel
