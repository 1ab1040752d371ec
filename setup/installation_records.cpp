// The association backups and shared-library counts of each installation.
#include "installation_records.h"

#include <cstdint>
#include <cstdio>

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
  while (Key.size() > Stop.size() && reg.OpenKey("\\" + Key, false)) {
    const bool empty = !reg.HasSubKeys() && reg.GetValueNames().empty();
    reg.CloseKey();
    const std::size_t parent = Key.rfind('\\');
    if (!empty || !reg.DeleteKey("\\" + Key) || parent == std::string::npos) return;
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

void TakeOverKey(TRegistry& Classes, const std::string& Key, const std::string& Installation) {
  const std::string name = KeyName(Installation);
  if (Classes.KeyExists("\\" + Key)) {
    if (IsOwnedBy(Classes, Key, Installation)) {
      // Made again over an installation of the earlier name: its backup is
      // now kept under the new one.
      const std::string earlier = "Backups\\" + Key + "\\" + EarlierName(Installation);
      if (EarlierName(Installation) != name && Classes.KeyExists("\\" + earlier))
        MoveKeyTree(Classes, earlier, "Backups\\" + Key + "\\" + name);
      Need(Classes.OpenKey("\\" + Key, false) && Classes.WriteString(kInstallationValue, name), Key);
      Classes.CloseKey();
      return;
    }
    MoveKeyTree(Classes, Key, "Backups\\" + Key + "\\" + name);
  }
  // A key missing now while a backup of this installation is kept was taken
  // by a run cut short: that backup is still the one to put back.
  Need(Classes.OpenKey("\\" + Key, true), Key);
  Need(Classes.WriteString(kInstallationValue, name), Key);
  Classes.CloseKey();
}

void GiveBackKey(TRegistry& Classes, const std::string& Key, const std::string& Installation) {
  const std::string backups = "Backups\\" + Key;
  const std::string mine = RecordKey(Classes.RootKey(), backups, Installation);
  const std::string name = mine.substr(backups.size() + 1);
  if (Classes.KeyExists("\\" + Key) && IsOwnedBy(Classes, Key, Installation)) {
    DeleteKeyTree(Classes, Key);
    MoveKeyTree(Classes, mine, Key);
  } else if (Classes.OpenKey("\\" + backups, false)) {
    const std::vector<std::string> others = Classes.GetKeyNames();
    Classes.CloseKey();
    for (const std::string& other : others) {
      if (other == name || !IsOwnedBy(Classes, backups + "\\" + other, Installation)) continue;
      // The later installation kept this one's key: it gets what this one kept.
      if (Classes.KeyExists("\\" + mine))
        MoveKeyTree(Classes, mine, backups + "\\" + other);
      else
        DeleteKeyTree(Classes, backups + "\\" + other);
      break;
    }
  }
  DeleteKeyTree(Classes, mine);
  DeleteEmptyKeys(Classes.RootKey(), backups, "");
}

bool HoldsSharedCount(const std::string& Path, const std::string& Installation) {
  TRegistry reg(TRootKey::LocalMachine);
  return reg.OpenKey("\\" + RecordKey(TRootKey::LocalMachine, kCountedKey, Installation), false) &&
         reg.ValueExists(Path);
}

bool RaiseSharedCount(const std::string& Path, const std::string& Installation) {
  if (HoldsSharedCount(Path, Installation)) return false;
  TRegistry reg(TRootKey::LocalMachine);
  Need(reg.OpenKey(std::string("\\") + kSharedDllsKey, true), kSharedDllsKey);
  Need(reg.WriteInteger(Path, reg.ReadInteger(Path).value_or(0) + 1), Path);
  // Counted first: a run cut short between the two keeps one count too many
  // (the library stays), never one too few.
  const std::string record = std::string(kCountedKey) + "\\" + KeyName(Installation);
  Need(reg.OpenKey("\\" + record, true), record);
  Need(reg.WriteInteger(Path, 1), record);
  return true;
}

bool LowerSharedCount(const std::string& Path, const std::string& Installation) {
  if (!HoldsSharedCount(Path, Installation)) return false;
  TRegistry reg(TRootKey::LocalMachine);
  bool last = true;
  if (reg.OpenKey(std::string("\\") + kSharedDllsKey, false)) {
    const auto count = reg.ReadInteger(Path);
    last = !count || *count <= 1;
    if (last)
      reg.DeleteValue(Path);
    else
      reg.WriteInteger(Path, *count - 1);
  }
  const std::string record = RecordKey(TRootKey::LocalMachine, kCountedKey, Installation);
  if (reg.OpenKey("\\" + record, false)) reg.DeleteValue(Path);
  reg.CloseKey();
  DeleteEmptyKeys(TRootKey::LocalMachine, record, "Software");
  return last;
}

}  // namespace ornivel
