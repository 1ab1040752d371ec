// The program's store of named blobs that belong to the document (pictures
// kept in the document, the background gradient). Code that needs a real file
// asks for one: the blob is written once into the store's folder, a private
// folder of this process, and that path is handed out from then on.
#pragma once

#include <cstdint>
#include <string>

#include "resources.h"

namespace ornivel {

class TResourceManager {
 public:
  // Makes the store's private folder under the temporary folder ($TMPDIR, else
  // /tmp). When that fails the store still works, but extraction fails.
  TResourceManager();
  // Deletes the extracted files and removes the folder.
  ~TResourceManager();
  TResourceManager(const TResourceManager&) = delete;
  TResourceManager& operator=(const TResourceManager&) = delete;

  // The store's folder, ending in "/"; empty when it could not be made.
  const std::string& Dir() const { return Dir_; }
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
  std::string FreeFileName(const std::string& Name) const;

  std::string Dir_;
  TResources Items_;
};

}  // namespace ornivel
