// What each installation took over, kept so that installations into several
// folders, and again into one folder, undo exactly their own part: the
// association keys they replaced (with the key each one found) and the
// shared-library counts they raised.
#pragma once

#include <string>

#include "registry_store.h"

namespace ornivel {

// An installation is named by its folder, as registry text without its
// trailing "/", and a hash of the folder's own bytes in braces: registry names
// ignore letter case and lose characters that the text has no code for, and
// two folders must never share one name. Records made under the folder's text
// alone, by earlier installations, are found and taken over too.
std::string InstallationName(const std::string& InstallDir);

// A file name as registry text and a hash of its bytes in braces, for the
// name of a record that must not share its key with another name's.
std::string RecordName(const std::string& Name);
// Deletes Key and then each parent up to (not including) Stop while it holds
// nothing.
void DeleteEmptyKeys(TRootKey Root, std::string Key, const std::string& Stop);

// Under HKEY_CLASSES_ROOT, before Installation writes Key: Key is marked as
// Installation's, and what it held before is kept as
// "Backups\" + Key + "\" + Installation, unless Key is already
// Installation's own (an installation made again into the same folder). An
// installation made again while another one took Key over from it first
// hands the key it kept on to that one, so that what was there before the
// first of them still comes back with the last. An empty key is as good as
// none. ERegistryException when the change cannot be stored.
void TakeOverKey(TRegistry& Classes, const std::string& Key, const std::string& Installation);

// Undoes TakeOverKey on uninstalling: while Key is still Installation's, it
// is replaced by the key kept for it (or deleted when there was none). When a
// later installation took Key over meanwhile, the key kept for that one (which
// is Installation's) is replaced by Installation's own backup, so that the
// later one puts back what was there before either. Empty "Backups" keys go.
// Each step is one change, so that a run cut short anywhere is finished by
// the next.
void GiveBackKey(TRegistry& Classes, const std::string& Key, const std::string& Installation);

// The shared-library count of Path, raised once per installation: false when
// Installation counts it already. A change of a count that a run cut short
// is finished first, by either. ERegistryException when it cannot be stored.
bool RaiseSharedCount(const std::string& Path, const std::string& Installation);
// Takes Installation's count of Path back: true when the count reached zero,
// so that the file may go; false too when Installation holds no count of it.
// Empty record keys go.
bool LowerSharedCount(const std::string& Path, const std::string& Installation);
// Installation holds a count of Path.
bool HoldsSharedCount(const std::string& Path, const std::string& Installation);

// The value marking a key as an installation's.
inline constexpr const char* kInstallationValue = "Kipwell Installation";
// Under HKEY_LOCAL_MACHINE: one key per installation, a value per library
// it counts.
inline constexpr const char* kCountedKey = "Software\\Kipwell\\Shared Counts";

}  // namespace ornivel
