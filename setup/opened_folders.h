// The folders an installation's files lie in, each opened once and without
// following a link, from the installation's own folders down, so that files
// are created, replaced and removed relative to those descriptors: a folder
// swapped for a link after it was opened cannot lead a write or a delete
// anywhere else.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace ornivel {

class TOpenedFolders {
 public:
  // Roots: the folders the files lie below ($i, $w, $s; with or without a
  // trailing "/"). A root is opened by its path, the first time a file
  // below it is wanted; the folders below it by name only.
  explicit TOpenedFolders(std::vector<std::string> Roots);
  ~TOpenedFolders();
  TOpenedFolders(const TOpenedFolders&) = delete;
  TOpenedFolders& operator=(const TOpenedFolders&) = delete;

  // The descriptor of Folder (a root or a folder below one, with or without
  // its trailing "/"); Create makes the missing folders on the way (and a
  // missing root with its parents). -1 when it cannot be opened or made:
  // LinkMet() then names the link that stood on the way, if that was why.
  int Folder(const std::string& Folder, bool Create = false);
  // The descriptor of the folder that holds the file Path, as Folder does.
  int FolderOf(const std::string& Path, bool Create = false) { return Folder(ParentOf(Path), Create); }

  // Creates the file Path anew (whatever file or link stood at its name
  // goes), empty, for writing: its descriptor, or -1.
  int CreateFresh(const std::string& Path, mode_t Mode = 0644);
  // Removes the file or link at Path (not a folder); false when it stays.
  bool Remove(const std::string& Path);
  // Removes the folder Folder, when it is empty and no link stands at its
  // name.
  bool RemoveFolder(const std::string& Folder);

  // The link found where a folder was wanted, by the last Folder call that
  // failed; empty when none was.
  const std::string& LinkMet() const { return LinkMet_; }

  // The folder part of Path, without its trailing "/", and its last part.
  static std::string ParentOf(const std::string& Path);
  static std::string NameOf(const std::string& Path);

 private:
  // The root Path lies in (the longest one), or nullptr.
  const std::string* RootOf(const std::string& Path) const;

  std::vector<std::string> Roots_;  // without a trailing "/"
  std::map<std::string, int> Open_;  // folder (without "/") -> descriptor
  std::string LinkMet_;
};

}  // namespace ornivel
