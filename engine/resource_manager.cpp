#include "resource_manager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <utility>

#include "errors.h"
#include "filestuf.h"
#include "lookup_table.h"
#include "private_folder.h"

namespace ornivel {

namespace {

// Writes a copy into the store's folder. The folder is this process's own
// and made anew by it, so no other program can have left or planted a file
// there, and the copy is worth nothing once the process ends: it is neither
// flushed to disk nor written under a temporary name first, and a failure
// leaves no part of it. Only the user may read it, as the folder says.
bool WriteCopy(const std::string& FileName, const std::string& Bytes) {
  const int Fd = ::open(FileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (Fd < 0) return false;
  const bool Written = WriteAll(Fd, Bytes.data(), Bytes.size());
  if (::close(Fd) == 0 && Written) return true;
  ::unlink(FileName.c_str());
  return false;
}

// Never freed: work areas and pictures that outlive main give up their
// shares during the program's exit.
std::map<std::string, std::int32_t>& StoreShares() {
  static auto* Shares = new std::map<std::string, std::int32_t>;
  return *Shares;
}

}  // namespace

void TakeStoreShare(const std::string& Name) { ++StoreShares()[Name]; }

void GiveUpStoreShare(const std::string& Name, bool Keep) {
  auto& Shares = StoreShares();
  const auto It = Shares.find(Name);
  std::int32_t Left = 0;
  if (It != Shares.end()) {
    Left = --It->second;
    if (Left <= 0) Shares.erase(It);
  }
  if (!Keep && Left <= 0 && ResourceManager) ResourceManager->Remove(Name);
}

TStoreShares::TStoreShares(std::vector<std::string> Names) { Add(Names); }

TStoreShares::TStoreShares(const TStoreShares& Other) { Add(Other.Names_); }

TStoreShares::TStoreShares(TStoreShares&& Other) noexcept : Names_(std::exchange(Other.Names_, {})) {}

TStoreShares& TStoreShares::operator=(TStoreShares Other) noexcept {
  std::swap(Names_, Other.Names_);
  return *this;
}

TStoreShares::~TStoreShares() {
  for (const std::string& Name : Names_) GiveUpStoreShare(Name, false);
}

void TStoreShares::Add(const std::vector<std::string>& Names) {
  for (const std::string& Name : Names) {
    TakeStoreShare(Name);
    Names_.push_back(Name);
  }
}

TResourceManager::TResourceManager() { Clear(); }

const std::string& TResourceManager::Dir() const {
  if (!FolderMade_) {
    FolderMade_ = true;
    // A folder of this process alone (mode 0700), so that other instances
    // and other users can neither overwrite nor read the extracted copies.
    Dir_ = MakePrivateFolder("OrnivRes");
  }
  return Dir_;
}

TResourceManager::~TResourceManager() { RemoveFolder(); }

void TResourceManager::Clear() {
  for (std::int32_t i = Count() - 1; i >= 0; --i) Delete(i);
  NextNumber_.clear();
}

void TResourceManager::Add(const std::string& Name, const std::string& Value) {
  const std::int32_t index = IndexOf(Name);
  if (index < 0) {
    Index_.emplace(Name, Count());
    Items_.push_back({Name, Value, ""});
    return;
  }
  TResource& item = Items_[index];
  DeleteCopy(item.FileName);
  item.Value = Value;
  item.FileName.clear();
}

std::int32_t TResourceManager::IndexOf(const std::string& Name) const {
  const auto it = Index_.find(Name);
  return it == Index_.end() ? -1 : it->second;
}

void TResourceManager::Remove(const std::string& Name) { Delete(IndexOf(Name)); }

void TResourceManager::Delete(std::int32_t Index) {
  if (Index < 0 || Index >= Count()) return;
  DeleteCopy(Items_[Index].FileName);
  Index_.erase(Items_[Index].Name);
  Items_.erase(Items_.begin() + Index);
  for (std::int32_t i = Index; i < Count(); ++i) Index_[Items_[i].Name] = i;
}

std::string TResourceManager::GetData(const std::string& Name) const {
  return GetDataByIndex(IndexOf(Name));
}

std::string TResourceManager::GetDataByIndex(std::int32_t Index) const {
  if (Index < 0 || Index >= Count()) return std::string();
  return Items_[Index].Value;
}

std::string TResourceManager::GetFileName(const std::string& Name) {
  const std::int32_t index = IndexOf(Name);
  if (index < 0) return Name;
  TResource& item = Items_[index];
  if (!item.FileName.empty()) return item.FileName;
  const std::string fileName = FreeFileName(Name);
  if (Dir().empty() || !WriteCopy(fileName, item.Value))
    throw EInOutError("Resource " + Name + " failed");
  item.FileName = fileName;
  Copies_.insert(fileName);
  return fileName;
}

std::string TResourceManager::SafeName(const std::string& Name) {
  std::string result = Name;
  std::replace(result.begin(), result.end(), '\\', '_');
  std::replace(result.begin(), result.end(), ':', '_');
  std::replace(result.begin(), result.end(), '/', '_');
  return result;
}

void TResourceManager::DeleteCopy(const std::string& FileName) {
  if (FileName.empty()) return;
  // Deleting a copy that is already gone is not an error.
  ::unlink(FileName.c_str());
  Copies_.erase(FileName);
}

std::string TResourceManager::FreeFileName(const std::string& Name) {
  const std::string safe = SafeName(Name);
  std::string candidate = Dir() + safe;
  if (!Copies_.count(candidate)) return candidate;
  // Names such as a_b and a\b share a safe name: number the later copies,
  // going on from the number the last of them took, so that many files of
  // one name do not each try every number before theirs.
  std::int32_t& next = NextNumber_.try_emplace(safe, 2).first->second;
  for (;; ++next) {
    candidate = Dir() + SafeName(NumberedName(Name, next));
    if (!Copies_.count(candidate)) return candidate;
  }
}

std::string TResourceManager::NumberedName(const std::string& Name, std::int32_t N) {
  const auto lastPart = Name.find_last_of("\\:/");
  const std::size_t partStart = lastPart == std::string::npos ? 0 : lastPart + 1;
  auto dot = Name.rfind('.');
  if (dot == std::string::npos || dot <= partStart) dot = Name.size();
  return Name.substr(0, dot) + "~" + std::to_string(N) + Name.substr(dot);
}

void TResourceManager::RemoveFolder() {
  Clear();
  FolderMade_ = true;
  if (Dir_.empty()) return;
  ::rmdir(Dir_.c_str());
  Dir_.clear();
}

}  // namespace ornivel
