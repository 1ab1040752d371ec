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

namespace {

std::function<void()>& ChangeHook() {
  static std::function<void()> Hook;
  return Hook;
}

// The subkey of the installation that took the piece over from the one
// named Name, and so keeps what that one put there; "" when none did.
std::string TakenOverFrom(const std::string& Record, const std::string& Name) {
  TRegistry reg(TRootKey::CurrentUser);
  if (!reg.OpenKey("\\" + Record, false)) return "";
  for (const std::string& other : reg.GetKeyNames())
    if (other != Name && Value(Record + "\\" + other, kFrom) == Name) return Record + "\\" + other;
  return "";
}

// The installation named Name leaves its place among those that took the
// piece over one after another: the one that took it over from Name gets
// what Name kept, so that it puts back what was there before either. Its
// "From" is written last: a run cut short before finds it again.
void HandOn(const std::string& Record, const std::string& Name) {
  const std::string later = TakenOverFrom(Record, Name);
  if (later.empty()) return;
  const std::string mine = Record + "\\" + Name;
  Put(later, kBefore, Value(mine, kBefore));
  Put(later, kFrom, Value(mine, kFrom));
}

}  // namespace

void SetDesktopChangeHook(std::function<void()> Hook) { ChangeHook() = std::move(Hook); }

void DesktopChanged() {
  if (ChangeHook()) ChangeHook()();
}

bool TakeOverPiece(const TDesktopPiece& Piece, const std::string& Installation, const std::string& Content) {
  const std::string record = RecordKey(Piece), name = KeyName(Installation), mine = record + "\\" + name;
  const std::optional<std::string> owner = Value(record, kOwner), written = Value(record, kWritten);
  const std::optional<std::string> present = Piece.Read();
  // Its own still: what it put there is in place, or what it found still is
  // (a run cut short before it wrote the piece).
  const bool own = owner == name && TRegistry(TRootKey::CurrentUser).KeyExists("\\" + mine) &&
                   (present == written || present == Value(mine, kBefore));
  if (!own) {
    HandOn(record, name);
    Put(mine, kBefore, present);
    // Handed on only while the owner's content is still there.
    Put(mine, kFrom, owner && owner != name && present == written ? owner : std::nullopt);
  }
  Put(record, kOwner, name);
  Put(record, kWritten, Content);
  const bool done = Piece.Write(Content);
  DesktopChanged();
  return done;
}

bool GiveBackPiece(const TDesktopPiece& Piece, const std::string& Installation) {
  const std::string record = RecordKey(Piece), name = KeyName(Installation), mine = record + "\\" + name;
  TRegistry reg(TRootKey::CurrentUser);
  if (!reg.KeyExists("\\" + record)) {
    // The keys above it that a run cut short left go.
    DeleteEmptyKeys(TRootKey::CurrentUser, record, "Software");
    return false;
  }
  const std::optional<std::string> before = Value(mine, kBefore), from = Value(mine, kFrom);
  const std::optional<std::string> owner = Value(record, kOwner);
  if (owner == name) {
    const std::optional<std::string> present = Piece.Read();
    // What it put there is in place, or what it held before is already (a
    // run cut short after it put that back, or before it took the piece).
    if (reg.KeyExists("\\" + mine) && (present == Value(record, kWritten) || present == before)) {
      if (present != before) {
        Piece.Write(before);
        DesktopChanged();
      }
      // The piece is the earlier installation's again (or nobody's).
      // "Written" goes first: a record cut short here is still this one's
      // and holds what is in place.
      Put(record, kWritten, from ? before : std::nullopt);
      Put(record, kOwner, from);
    } else {
      // Changed since by someone else: it stays as it is, nobody's.
      Put(record, kWritten, std::nullopt);
      Put(record, kOwner, std::nullopt);
    }
  } else {
    // Nobody's content is recorded without an owner: what a run cut short
    // in clearing the record left of it goes.
    if (!owner) Put(record, kWritten, std::nullopt);
    HandOn(record, name);
  }
  reg.DeleteKey("\\" + mine);
  DeleteEmptyKeys(TRootKey::CurrentUser, record, "Software");
  return true;
}

bool RemovePiece(const TDesktopPiece& Piece, const std::string& Installation, bool Recorded) {
  if (GiveBackPiece(Piece, Installation)) return true;
  if (!Recorded && Piece.Write(std::nullopt)) DesktopChanged();
  return false;
}

}  // namespace ornivel
