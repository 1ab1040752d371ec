// The remembered outcome of each plug-in library's trial, by the identity of
// its file and of the program that tried it, kept in a small file of the
// user's configuration folder.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>

namespace ornivel {

// What tells one file's content from another's without reading it: device
// and inode, size, and the times of the last change of content and of the
// file's record (the latter cannot be set back, so a copy that keeps the old
// times still shows).
struct TFileIdentity {
  std::uint64_t Device = 0, Inode = 0, Size = 0;
  std::int64_t Modified = 0, Changed = 0;  // nanoseconds since 1970
  auto Key() const { return std::tie(Device, Inode, Size, Modified, Changed); }
  bool operator==(const TFileIdentity& O) const { return Key() == O.Key(); }
  bool operator<(const TFileIdentity& O) const { return Key() < O.Key(); }
};

// The identity of the file at Path (links followed); none when it cannot be
// read.
std::optional<TFileIdentity> FileIdentity(const std::string& Path);

class TPluginVerdicts {
 public:
  // "$XDG_CONFIG_HOME/Ornivel/plugin-verdicts" (~/.config when unset).
  static std::string DefaultFile();

  // The verdicts File holds for the program at ProgramPath, of identity
  // Program. A second installation keeps verdicts of its own in the same
  // file; those of a program that is gone or changed (rebuilt, upgraded)
  // are dropped.
  TPluginVerdicts(std::string File, std::string ProgramPath, const TFileIdentity& Program);

  // The remembered reason for Library (empty: it loads), or none.
  const std::string* Find(const TFileIdentity& Library);
  void Remember(const TFileIdentity& Library, const std::string& Why);

  // Writes the file when a verdict was added, or one of this program's was
  // not asked for (its library is gone or changed) and is dropped.
  void Save();

 private:
  std::string File_, ProgramPath_;
  TFileIdentity Program_;
  std::map<TFileIdentity, std::string> Own_;  // this program's
  std::set<TFileIdentity> Used_;              // asked for or added this time
  std::string Others_;                        // other programs' lines, kept as read
  bool Changed_ = false;
};

}  // namespace ornivel
