// The registry: keys and typed values kept in one REGEDIT4 text file per root
// key, shared by the editor's settings and the setup tools.
//
// Files: HKEY_CURRENT_USER.reg, HKEY_LOCAL_MACHINE.reg, HKEY_CLASSES_ROOT.reg in
// $ORNIVEL_REGISTRY_DIR (default $XDG_CONFIG_HOME/Ornivel/registry/, and
// ~/.config when XDG_CONFIG_HOME is unset). Every change is written through at
// once under an flock on the registry folder: re-read, change, temporary file,
// fsync, rename; while a TRegistryBatch is open, a thread's changes are
// written that way once, when it ends. A damaged file is kept aside as NAME.reg.bad-N, once, and the
// hive goes on with every line that could be read.
//
// Names and values are code page 1252 bytes (UTF-8 in the file). Key paths use
// "\" between names; key and value names compare without regard to letter case
// and keep the case they were first written in. The empty value name is the
// key's default value ("@" in the file).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ornivel {

enum class TRootKey { CurrentUser, LocalMachine, ClassesRoot };
enum class TRegDataType { String, Integer, Binary };

// One value as stored: Data holds the string's bytes or the binary bytes;
// Integer holds the 32-bit integer.
struct TRegValue {
  TRegDataType Type = TRegDataType::String;
  std::string Data;
  std::int32_t Integer = 0;

  static TRegValue String(std::string Text) { return {TRegDataType::String, std::move(Text), 0}; }
  static TRegValue Int(std::int32_t Value) { return {TRegDataType::Integer, {}, Value}; }
  static TRegValue Binary(std::string Bytes) { return {TRegDataType::Binary, std::move(Bytes), 0}; }
  bool operator==(const TRegValue&) const = default;
};

// "HKEY_CURRENT_USER" and so on.
const char* RootKeyName(TRootKey Root);
// The folder of the hive files, ending in "/".
std::string RegistryFolder();
// The hive file of a root key.
std::string HivePath(TRootKey Root);

// Called once for each damaged hive that was set aside, with a sentence to
// show the user naming the lines that were left out. The default writes it to the standard error stream; null
// puts the default back.
using TRegistryNotifier = std::function<void(const std::string& Message)>;
void SetRegistryNotifier(TRegistryNotifier Notifier);

// Called after each change is stored in its hive file (null: nothing), so
// that a test can end a program there as a kill would.
void SetRegistryStoredHook(std::function<void()> Hook);

// The key whose value "Programs" names the Start menu's Programs folder; the
// store answers it with $XDG_DATA_HOME/applications when it is missing.
inline constexpr const char* ShellFoldersKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// A cursor on one root key, like a registry object with a current key. It
// holds no file open: every call reads the hive afresh, so other programs'
// changes are seen at once. Calls on a key that is not open, or that was
// deleted meanwhile, fail.
class TRegistry {
 public:
  explicit TRegistry(TRootKey Root = TRootKey::CurrentUser) : Root_(Root) {}

  TRootKey RootKey() const { return Root_; }
  // Changing the root key closes the current key.
  void SetRootKey(TRootKey Root);

  // Opens Key (relative to the open key, or from the root when it begins with
  // "\" or no key is open), creating it and any missing parents when
  // CanCreate. Empty names between separators are refused; leading and
  // trailing separators are allowed. An empty Key opens the root itself
  // (or stays on the open key).
  bool OpenKey(const std::string& Key, bool CanCreate);
  void CloseKey();
  bool HasCurrentKey() const { return Open_; }
  // The open key's path from the root, in its stored case, without leading
  // separator.
  std::string CurrentPath() const;

  // These take paths like OpenKey and leave the open key as it is.
  bool KeyExists(const std::string& Key) const;
  // Deletes the key with all its subkeys and values; false when it is missing
  // or the change cannot be stored. The root itself cannot be deleted.
  bool DeleteKey(const std::string& Key);

  // The values of the open key.
  bool ValueExists(const std::string& Name) const;
  std::optional<TRegDataType> GetDataType(const std::string& Name) const;
  std::optional<TRegValue> ReadValue(const std::string& Name) const;
  // Empty when the value is missing or of another type.
  std::optional<std::string> ReadString(const std::string& Name) const;
  std::optional<std::int32_t> ReadInteger(const std::string& Name) const;
  std::optional<std::string> ReadBinary(const std::string& Name) const;

  // Writing replaces the value and its type, keeping the name's stored case.
  // False when no key is open, the name holds a control character, or the
  // hive cannot be stored.
  bool WriteValue(const std::string& Name, const TRegValue& Value);
  bool WriteString(const std::string& Name, const std::string& Text);
  bool WriteInteger(const std::string& Name, std::int32_t Value);
  bool WriteBinary(const std::string& Name, const std::string& Bytes);
  bool DeleteValue(const std::string& Name);

  // Names in stored case and stored order.
  std::vector<std::string> GetKeyNames() const;
  std::vector<std::string> GetValueNames() const;
  bool HasSubKeys() const;

  // Moves Source with all its subkeys and values to Dest in one change,
  // replacing whatever Dest held (Dest takes the name given here). Paths as
  // for OpenKey. False, changing nothing, when Source is missing, one of the
  // two lies within the other, or the hive cannot be stored.
  bool MoveKey(const std::string& Source, const std::string& Dest);

 private:
  // The absolute path (list of names) that Key names from here, or empty
  // when it holds an empty name.
  std::optional<std::vector<std::string>> Resolve(const std::string& Key) const;

  TRootKey Root_;
  bool Open_ = false;
  std::vector<std::string> Path_;
};

// While one lives, the changes this thread makes to the store are kept and
// seen by this thread alone, and written when the outermost batch of the
// thread ends: each hive once, made again on the hive as it is then, so that
// another program's changes meanwhile are kept too. A caller that sets many
// values thus writes each hive once rather than once a value. Changes that
// cannot be stored stay kept and go with the thread's next write of the
// hive, at the latest when the thread ends.
class TRegistryBatch {
 public:
  TRegistryBatch();
  // Writes what is kept when it is the thread's last batch, unless an
  // exception is leaving its scope: then what is kept goes with the
  // thread's next write. What the write throws (a test's hook) goes on.
  ~TRegistryBatch() noexcept(false);
  TRegistryBatch(const TRegistryBatch&) = delete;
  TRegistryBatch& operator=(const TRegistryBatch&) = delete;

  // Writes what this thread has kept so far; false when a hive could not be
  // stored, which is what a caller that must know checks.
  bool Commit();

 private:
  int Unwinding_;  // exceptions in flight when it was made
};

}  // namespace ornivel
