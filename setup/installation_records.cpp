// The association backups and shared-library counts of each installation.
#include "installation_records.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "cp1252.h"
#include "install_config.h"
#include "reg_util.h"
#include "uninstall_info.h"

namespace ornivel {

namespace {

// A key name for the installation: a "\" in a folder name would split it.
std::string KeyName(std::string Installation) {
  for (char& c : Installation)
    if (c == '\\') c = '/';
  return Installation.empty() ? "/" : Installation;
}

std::string OwnerOf(const TRegistry& Root, const std::string& Key) {
  TRegistry reg(Root.RootKey());
  if (!reg.OpenKey("\\" + Key, false)) return "";
  return reg.ReadString(kInstallationValue).value_or("");
}

// The name installations had before their names carried the folder's hash:
// the folder's text alone. Their records are still found under it.
std::string EarlierName(const std::string& Installation) {
  const std::size_t mark = Installation.rfind(" {");
  return KeyName(mark == std::string::npos ? Installation : Installation.substr(0, mark));
}

// Key is Installation's, in either form of its name.
bool IsOwnedBy(const TRegistry& Root, const std::string& Key, const std::string& Installation) {
  const std::string owner = OwnerOf(Root, Key);
  return !owner.empty() && (owner == KeyName(Installation) || owner == EarlierName(Installation));
}

// The record key of Installation below Parent: the one of its earlier name
// when only that one exists.
std::string RecordKey(TRootKey Root, const std::string& Parent, const std::string& Installation) {
  const std::string record = Parent + "\\" + KeyName(Installation), earlier = Parent + "\\" + EarlierName(Installation);
  TRegistry reg(Root);
  return !reg.KeyExists("\\" + record) && reg.KeyExists("\\" + earlier) ? earlier : record;
}

void Need(bool Done, const std::string& What) {
  if (!Done) throw ERegistryException("Could not write the registry: " + What);
}

}  // namespace

// Deletes Key and then each parent up to (not including) Stop while it holds
// nothing.
void DeleteEmptyKeys(TRootKey Root, std::string Key, const std::string& Stop) {
  TRegistry reg(Root);
  while (Key.size() > Stop.size()) {
    // A key gone already (a run cut short here) leaves its parents to look at.
    if (reg.OpenKey("\\" + Key, false)) {
      const bool empty = !reg.HasSubKeys() && reg.GetValueNames().empty();
      reg.CloseKey();
      if (!empty || !reg.DeleteKey("\\" + Key)) return;
    }
    const std::size_t parent = Key.rfind('\\');
    if (parent == std::string::npos) return;
    Key = Key.substr(0, parent);
  }
}

std::string RecordName(const std::string& Name) {
  // FNV-1a of the name's bytes: names the registry would fold together (by
  // letter case or by characters the text has no code for) still get keys of
  // their own.
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : Name) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llX", static_cast<unsigned long long>(hash));
  return FileNameToCp1252(Name) + " {" + digits + "}";
}

std::string InstallationName(const std::string& InstallDir) {
  return RecordName(PlaceholdersFor(InstallDir).InstallDir);
}

namespace {

// Key holds nothing: missing, or made by a run cut short before its mark
// was written.
bool IsVacant(const TRegistry& Root, const std::string& Key) {
  TRegistry reg(Root.RootKey());
  return !reg.OpenKey("\\" + Key, false) || (!reg.HasSubKeys() && reg.GetValueNames().empty());
}

// Below Backups: the key kept by the installation that took the key over
// from Installation, and so keeps Installation's key; "" when none did.
std::string TakenOverFrom(const TRegistry& Root, const std::string& Backups, const std::string& Mine,
                          const std::string& Installation) {
  TRegistry reg(Root.RootKey());
  if (!reg.OpenKey("\\" + Backups, false)) return "";
  for (const std::string& other : reg.GetKeyNames())
    if (Backups + "\\" + other != Mine && IsOwnedBy(Root, Backups + "\\" + other, Installation))
      return Backups + "\\" + other;
  return "";
}

// Installation leaves its place among those that took the key over one
// after another: the one that took it over from Installation gets what
// Installation kept (Mine), so that it puts back what was there before
// either. One change: a run cut short finds the same as before or after.
void HandOn(TRegistry& Classes, const std::string& Backups, const std::string& Mine, const std::string& Installation) {
  const std::string later = TakenOverFrom(Classes, Backups, Mine, Installation);
  if (later.empty()) return;
  if (Classes.KeyExists("\\" + Mine))
    MoveKeyTree(Classes, Mine, later);
  else
    DeleteKeyTree(Classes, later);
}

}  // namespace

void TakeOverKey(TRegistry& Classes, const std::string& Key, const std::string& Installation) {
  const std::string name = KeyName(Installation), backups = "Backups\\" + Key, record = backups + "\\" + name;
  const std::string mine = RecordKey(Classes.RootKey(), backups, Installation);
  if (IsOwnedBy(Classes, Key, Installation)) {
    // Made again into the same folder: a backup kept under the earlier form
    // of its name is now kept under the new one.
    if (mine != record) MoveKeyTree(Classes, mine, record);
  } else if (!(IsVacant(Classes, Key) && Classes.KeyExists("\\" + mine))) {
    // A vacant key while a backup of this installation is kept was taken by
    // a run cut short: that backup is still the one to put back. Otherwise
    // this installation keeps what Key holds now, after handing on what it
    // kept before to the installation that took Key over from it (an
    // installation made again over a later one).
    HandOn(Classes, backups, mine, Installation);
    if (!IsVacant(Classes, Key)) MoveKeyTree(Classes, Key, record);
    if (mine != record) DeleteKeyTree(Classes, mine);
  }
  Need(Classes.OpenKey("\\" + Key, true), Key);
  Need(Classes.WriteString(kInstallationValue, name), Key);
  Classes.CloseKey();
}

void GiveBackKey(TRegistry& Classes, const std::string& Key, const std::string& Installation) {
  const std::string backups = "Backups\\" + Key;
  const std::string mine = RecordKey(Classes.RootKey(), backups, Installation);
  // Key is this installation's, or vacant while its own backup waits with
  // nobody having taken Key over from it (a run cut short in taking Key).
  const bool top = IsOwnedBy(Classes, Key, Installation) ||
                   (IsVacant(Classes, Key) && Classes.KeyExists("\\" + mine) &&
                    TakenOverFrom(Classes, backups, mine, Installation).empty());
  if (!top)
    HandOn(Classes, backups, mine, Installation);
  else if (Classes.KeyExists("\\" + mine))
    MoveKeyTree(Classes, mine, Key);  // Key is replaced whole, in one change
  else
    DeleteKeyTree(Classes, Key);
  DeleteKeyTree(Classes, mine);
  DeleteEmptyKeys(Classes.RootKey(), backups, "");
}

bool HoldsSharedCount(const std::string& Path, const std::string& Installation) {
  TRegistry reg(TRootKey::LocalMachine);
  // Appended: GCC's optimiser takes "\\" + a returned string for an
  // overlapping copy.
  std::string record = "\\";
  record += RecordKey(TRootKey::LocalMachine, kCountedKey, Installation);
  return reg.OpenKey(record, false) && reg.ValueExists(Path);
}

namespace {

// The count of Path := Count (0: none).
void SetSharedCount(const std::string& Path, std::int32_t Count) {
  TRegistry reg(TRootKey::LocalMachine);
  Need(reg.OpenKey(std::string("\\") + kSharedDllsKey, true), kSharedDllsKey);
  if (Count > 0)
    Need(reg.WriteInteger(Path, Count), Path);
  else
    reg.DeleteValue(Path);
}

// A count being changed is recorded first with the count it is to reach
// ("+N" while raised, "-N" while lowered), then changed, then recorded as
// held (or its record goes), so that a run cut short between the two keys
// is finished by the next, never counted twice nor lost. Finishes such a
// change: the count a lowering reached, when it was one.
std::optional<std::int32_t> FinishCountChange(const std::string& Path, const std::string& Record) {
  TRegistry reg(TRootKey::LocalMachine);
  if (!reg.OpenKey("\\" + Record, false)) return std::nullopt;
  const std::string pending = reg.ReadString(Path).value_or("");
  if (pending.size() < 2 || (pending[0] != '+' && pending[0] != '-')) return std::nullopt;
  std::int32_t target = 0;
  std::from_chars(pending.data() + 1, pending.data() + pending.size(), target);
  SetSharedCount(Path, target);
  Need(reg.OpenKey("\\" + Record, false), Record);
  if (pending[0] == '+') {
    Need(reg.WriteInteger(Path, 1), Record);
    return std::nullopt;
  }
  reg.DeleteValue(Path);
  reg.CloseKey();
  DeleteEmptyKeys(TRootKey::LocalMachine, Record, "Software");
  return target;
}

// The record of a count being changed: Sign ("+" or "-") and the count to
// reach, appended (GCC's optimiser takes "+" + a returned string for an
// overlapping copy).
std::string CountChange(char Sign, std::int32_t Count) {
  std::string change(1, Sign);
  change += std::to_string(Count);
  return change;
}

std::int32_t SharedCount(const std::string& Path) {
  TRegistry reg(TRootKey::LocalMachine);
  return reg.OpenKey(std::string("\\") + kSharedDllsKey, false) ? reg.ReadInteger(Path).value_or(0) : 0;
}

}  // namespace

bool RaiseSharedCount(const std::string& Path, const std::string& Installation) {
  FinishCountChange(Path, RecordKey(TRootKey::LocalMachine, kCountedKey, Installation));
  if (HoldsSharedCount(Path, Installation)) return false;
  const std::int32_t count = std::max<std::int32_t>(SharedCount(Path), 0) + 1;
  const std::string record = std::string(kCountedKey) + "\\" + KeyName(Installation);
  TRegistry reg(TRootKey::LocalMachine);
  Need(reg.OpenKey("\\" + record, true) && reg.WriteString(Path, CountChange('+', count)), record);
  FinishCountChange(Path, record);
  return true;
}

bool LowerSharedCount(const std::string& Path, const std::string& Installation) {
  const std::string record = RecordKey(TRootKey::LocalMachine, kCountedKey, Installation);
  if (const auto reached = FinishCountChange(Path, record)) return *reached == 0;
  if (!HoldsSharedCount(Path, Installation)) {
    DeleteEmptyKeys(TRootKey::LocalMachine, record, "Software");
    return false;
  }
  const std::int32_t count = SharedCount(Path);
  TRegistry reg(TRootKey::LocalMachine);
  Need(reg.OpenKey("\\" + record, false) && reg.WriteString(Path, CountChange('-', count > 1 ? count - 1 : 0)),
       record);
  return FinishCountChange(Path, record).value_or(0) == 0;
}

}  // namespace ornivel
