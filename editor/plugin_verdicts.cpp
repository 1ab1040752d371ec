// The remembered trial outcomes of the plug-in libraries.
#include "plugin_verdicts.h"

#include <sys/stat.h>

#include <array>
#include <charconv>
#include <filesystem>
#include <string_view>

#include "filestuf.h"
#include "system_folders.h"

namespace ornivel {

namespace {

// The file's first line; a file of another layout is read as empty.
constexpr std::string_view Heading = "Ornivel plugin verdicts 1\n";

// A file larger than this is not one the program wrote: read as empty.
constexpr std::size_t LargestFile = 4 << 20;

std::int64_t Nanoseconds(const timespec& T) { return std::int64_t(T.tv_sec) * 1000000000 + T.tv_nsec; }

// A line: the program's identity and the library's, then the program's
// path and the reason, after a tab each.
std::string Line(const TFileIdentity& Program, const std::string& ProgramPath, const TFileIdentity& Library,
                 const std::string& Why) {
  std::string Text;
  for (const TFileIdentity* I : {&Program, &Library})
    for (const std::int64_t N : {std::int64_t(I->Device), std::int64_t(I->Inode), std::int64_t(I->Size), I->Modified,
                                 I->Changed})
      Text += std::to_string(N) + ' ';
  Text.back() = '\t';
  Text += ProgramPath + '\t';
  // One line each: a reason's line breaks and other controls become spaces.
  for (const char C : Why) Text += (unsigned char)C < 32 ? ' ' : C;
  return Text + '\n';
}

// The parts of one line; false for a line of another layout.
bool ParseLine(std::string_view Text, TFileIdentity& Program, std::string& ProgramPath, TFileIdentity& Library,
               std::string& Why) {
  const std::size_t Tab = Text.find('\t');
  const std::size_t Tab2 = Tab == std::string_view::npos ? Tab : Text.find('\t', Tab + 1);
  if (Tab2 == std::string_view::npos) return false;
  std::array<std::int64_t, 10> N{};
  const char* At = Text.data();
  const char* End = Text.data() + Tab;
  for (std::size_t i = 0; i < N.size(); ++i) {
    if (i && (At == End || *At++ != ' ')) return false;
    const auto [Next, Error] = std::from_chars(At, End, N[i]);
    if (Error != std::errc()) return false;
    At = Next;
  }
  if (At != End) return false;
  Program = {std::uint64_t(N[0]), std::uint64_t(N[1]), std::uint64_t(N[2]), N[3], N[4]};
  Library = {std::uint64_t(N[5]), std::uint64_t(N[6]), std::uint64_t(N[7]), N[8], N[9]};
  ProgramPath = std::string(Text.substr(Tab + 1, Tab2 - Tab - 1));
  Why = std::string(Text.substr(Tab2 + 1));
  return true;
}

}  // namespace

std::optional<TFileIdentity> FileIdentity(const std::string& Path) {
  struct stat S;
  if (::stat(Path.c_str(), &S) != 0) return std::nullopt;
  return TFileIdentity{std::uint64_t(S.st_dev), std::uint64_t(S.st_ino), std::uint64_t(S.st_size),
                       Nanoseconds(S.st_mtim), Nanoseconds(S.st_ctim)};
}

std::string TPluginVerdicts::DefaultFile() { return ConfigHomeFolder() + "Ornivel/plugin-verdicts"; }

TPluginVerdicts::TPluginVerdicts(std::string File, std::string ProgramPath, const TFileIdentity& Program)
    : File_(std::move(File)), ProgramPath_(std::move(ProgramPath)), Program_(Program) {
  // A path the line could not hold back is not written: its verdicts are
  // only this start's.
  if (ProgramPath_.find_first_of("\t\n") != std::string::npos) ProgramPath_.clear();
  struct stat S;
  if (::stat(File_.c_str(), &S) != 0 || !S_ISREG(S.st_mode) || std::size_t(S.st_size) > LargestFile) return;
  const std::string Text = ReadFileToString(File_);
  if (Text.compare(0, Heading.size(), Heading) != 0) return;
  // Whether each other program is still there as it was.
  std::map<std::string, bool> Present;
  for (std::size_t At = Heading.size(); At < Text.size();) {
    std::size_t End = Text.find('\n', At);
    if (End == std::string::npos) break;  // cut short: the last line is not whole
    const std::string_view L(Text.data() + At, End - At);
    At = End + 1;
    TFileIdentity P, Library;
    std::string Path, Why;
    if (!ParseLine(L, P, Path, Library, Why)) continue;
    if (P == Program_) {
      Own_[Library] = std::move(Why);
      continue;
    }
    const auto [It, New] = Present.try_emplace(Path, false);
    if (New) It->second = FileIdentity(Path) == std::optional(P);
    if (It->second)
      Others_.append(L).push_back('\n');
    else
      Changed_ = true;
  }
}

const std::string* TPluginVerdicts::Find(const TFileIdentity& Library) {
  const auto It = Own_.find(Library);
  if (It == Own_.end()) return nullptr;
  Used_.insert(Library);
  return &It->second;
}

void TPluginVerdicts::Remember(const TFileIdentity& Library, const std::string& Why) {
  Own_[Library] = Why;
  Used_.insert(Library);
  Changed_ = true;
}

void TPluginVerdicts::Save() {
  if (!Changed_ && Used_.size() == Own_.size()) return;
  std::string Text(Heading);
  Text += Others_;
  if (!ProgramPath_.empty())
    for (const auto& [Library, Why] : Own_)
      if (Used_.count(Library)) Text += Line(Program_, ProgramPath_, Library, Why);
  std::error_code Ignored;
  std::filesystem::create_directories(std::filesystem::path(File_).parent_path(), Ignored);
  // A verdict that is not kept only costs a trial at the next start.
  if (WriteStringToFile(File_, Text)) Changed_ = false;
}

}  // namespace ornivel
