// The program's store of named blobs that belong to the document (pictures
// kept in the document, the background gradient). Code that needs a real file
// asks for one: the blob is written once into the store's folder, a private
// folder of this process, and that path is handed out from then on.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "resources.h"

namespace ornivel {

class TResourceManager {
 public:
  // The store's private folder under the temporary folder ($TMPDIR, else
  // /tmp) is made when it is first needed: a run that extracts nothing makes
  // none. When that fails the store still works, but extraction fails.
  TResourceManager();
  // Deletes the extracted files and removes the folder.
  ~TResourceManager();
  TResourceManager(const TResourceManager&) = delete;
  TResourceManager& operator=(const TResourceManager&) = delete;

  // The store's folder, ending in "/", made at the first call; empty when it
  // could not be made, and after RemoveFolder.
  const std::string& Dir() const;
  const TResources& Items() const { return Items_; }
  std::int32_t Count() const { return static_cast<std::int32_t>(Items_.size()); }

  // Deletes every entry, last first, with its extracted file.
  void Clear();
  // Stores Value under Name, replacing the value of an entry of that name and
  // deleting its extracted file; the entry is then not extracted.
  void Add(const std::string& Name, const std::string& Value);
  // The first entry with exactly that name, else -1.
  std::int32_t IndexOf(const std::string& Name) const;
  void Remove(const std::string& Name);
  // Nothing for an index out of range; else deletes the extracted file and
  // the entry.
  void Delete(std::int32_t Index);
  // The stored bytes, or empty when there is no such entry.
  std::string GetData(const std::string& Name) const;
  std::string GetDataByIndex(std::int32_t Index) const;
  // The path of a file holding the resource, extracting it on the first call;
  // Name itself when nothing is stored under it. Throws EInOutError
  // "Resource <Name> failed" when the file cannot be written.
  std::string GetFileName(const std::string& Name);
  // Name with every "\", ":" and "/" replaced by "_".
  static std::string SafeName(const std::string& Name);
  // Name with "~" and N put before the extension of its last part (after
  // "\", ":" or "/"), or appended when that part has none: a/logo.png with 2
  // gives a/logo~2.png, so that a numbered copy keeps its kind.
  static std::string NumberedName(const std::string& Name, std::int32_t N);

  // Clear, then removes the folder; done at exit. Later extractions fail.
  void RemoveFolder();

 private:
  // A path in Dir for the entry's copy that no other entry's copy uses.
  std::string FreeFileName(const std::string& Name);
  // Deletes an entry's copy, when it has one.
  void DeleteCopy(const std::string& FileName);

  mutable std::string Dir_;
  mutable bool FolderMade_ = false;  // made or tried, or removed: not again
  TResources Items_;
  // Each entry's name to its index: a document of many entries loads in
  // linear time.
  std::unordered_map<std::string, std::int32_t> Index_;
  // The paths of the copies written and not deleted, and for each safe name
  // the number its next numbered copy tries first.
  std::unordered_set<std::string> Copies_;
  std::unordered_map<std::string, std::int32_t> NextNumber_;
};

// Shares of the program's store entries by name. Pictures that keep their
// file in the document take one each, and so do the undo history's states
// of such pictures: an entry a state needs stays while that state can come
// back. Giving up the last share removes the entry, unless Keep.
void TakeStoreShare(const std::string& Name);
void GiveUpStoreShare(const std::string& Name, bool Keep);

// The shares one saved state holds on the entries it names; copies hold
// their own, and the shares go with the holder.
class TStoreShares {
 public:
  TStoreShares() = default;
  explicit TStoreShares(std::vector<std::string> Names);
  TStoreShares(const TStoreShares& Other);
  TStoreShares(TStoreShares&& Other) noexcept;
  TStoreShares& operator=(TStoreShares Other) noexcept;
  ~TStoreShares();
  // Takes shares of Names as well.
  void Add(const std::vector<std::string>& Names);

 private:
  std::vector<std::string> Names_;
};

}  // namespace ornivel
