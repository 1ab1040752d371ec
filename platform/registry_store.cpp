// The registry store: hive files in REGEDIT4 text, their locking, atomic
// replacement and repair, and the key cursor on top of them.
#include "registry_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "code_page.h"

namespace ornivel {

namespace {

// ---------------------------------------------------------------- names

// Letter case folded the way the registry compares names: the letters of
// code page 1252 with a capital and a small form are one letter.
char FoldCase(char C) {
  const auto B = static_cast<unsigned char>(C);
  if (B >= 'A' && B <= 'Z') return char(B + 32);
  if (B >= 0xC0 && B <= 0xDE && B != 0xD7) return char(B + 32);
  switch (B) {
    case 0x8A: return char(0x9A);  // S caron
    case 0x8C: return char(0x9C);  // OE
    case 0x8E: return char(0x9E);  // Z caron
    case 0x9F: return char(0xFF);  // Y diaeresis
    default: return C;
  }
}

bool SameName(const std::string& A, const std::string& B) {
  return A.size() == B.size() &&
         std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) { return FoldCase(X) == FoldCase(Y); });
}

bool HasControl(const std::string& S) {
  return std::any_of(S.begin(), S.end(), [](char C) { return static_cast<unsigned char>(C) < 0x20 || C == 0x7F; });
}

bool ValidKeyName(const std::string& S) { return !S.empty() && !HasControl(S) && S.find('\\') == std::string::npos; }

// "A\B\C" as its names; empty when a name is empty or holds a control.
std::optional<std::vector<std::string>> SplitKeyPath(const std::string& Path) {
  std::vector<std::string> Names;
  if (Path.empty()) return Names;
  std::size_t Start = 0;
  for (;;) {
    const std::size_t End = std::min(Path.find('\\', Start), Path.size());
    std::string Name = Path.substr(Start, End - Start);
    if (!ValidKeyName(Name)) return std::nullopt;
    Names.push_back(std::move(Name));
    if (End == Path.size()) return Names;
    Start = End + 1;
  }
}

// ---------------------------------------------------------------- UTF-8

// Empty for text that is not UTF-8; characters without a byte in code page
// 1252 become "?".
std::optional<std::string> Utf8ToCp1252(const std::string& Text) {
  std::string Out;
  for (std::size_t i = 0; i < Text.size();) {
    const auto B = static_cast<unsigned char>(Text[i]);
    int Extra = 0;
    char32_t C = 0;
    if (B < 0x80) {
      C = B;
    } else if ((B & 0xE0) == 0xC0) {
      Extra = 1, C = B & 0x1F;
    } else if ((B & 0xF0) == 0xE0) {
      Extra = 2, C = B & 0x0F;
    } else if ((B & 0xF8) == 0xF0) {
      Extra = 3, C = B & 0x07;
    } else {
      return std::nullopt;
    }
    if (i + std::size_t(Extra) >= Text.size() && Extra > 0) return std::nullopt;
    for (int k = 1; k <= Extra; ++k) {
      const auto N = static_cast<unsigned char>(Text[i + k]);
      if ((N & 0xC0) != 0x80) return std::nullopt;
      C = (C << 6) | (N & 0x3F);
    }
    const char32_t Smallest[] = {0, 0x80, 0x800, 0x10000};
    if (C < Smallest[Extra] || C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF)) return std::nullopt;
    const int Byte = UnicodeToCp1252(C);
    Out += Byte < 0 ? '?' : char(Byte);
    i += std::size_t(Extra) + 1;
  }
  return Out;
}

// ---------------------------------------------------------------- the tree

// The name a key or value is looked up by: its letters folded.
std::string FoldedName(const std::string& Name) {
  std::string Out(Name);
  for (char& C : Out) C = FoldCase(C);
  return Out;
}

// A key with its values and subkeys in stored order, each list indexed by
// folded name, so that a hive of many thousands of names in one key is read
// and changed in time linear in its size.
struct TKeyNode {
  std::string Name;
  std::vector<std::pair<std::string, TRegValue>> Values;
  std::vector<std::unique_ptr<TKeyNode>> Keys;

  TKeyNode() = default;
  TKeyNode(TKeyNode&&) = default;
  TKeyNode& operator=(TKeyNode&&) = default;
  // A copy of the whole tree below, indexes and all.
  explicit TKeyNode(const TKeyNode& Other)
      : Name(Other.Name), Values(Other.Values), KeyIndex_(Other.KeyIndex_), ValueIndex_(Other.ValueIndex_) {
    Keys.reserve(Other.Keys.size());
    for (const auto& K : Other.Keys) Keys.push_back(std::make_unique<TKeyNode>(*K));
  }

  TKeyNode* Child(const std::string& N) const {
    const auto It = KeyIndex_.find(FoldedName(N));
    return It == KeyIndex_.end() ? nullptr : Keys[It->second].get();
  }
  TKeyNode& ChildOrNew(const std::string& N) {
    if (TKeyNode* K = Child(N)) return *K;
    auto Node = std::make_unique<TKeyNode>();
    Node->Name = N;
    return AddChild(std::move(Node));
  }
  // Adds Node as the last subkey; no subkey of its name may be there.
  TKeyNode& AddChild(std::unique_ptr<TKeyNode> Node) {
    KeyIndex_.emplace(FoldedName(Node->Name), Keys.size());
    Keys.push_back(std::move(Node));
    return *Keys.back();
  }
  // Takes the subkey out, or null when there is none of that name.
  std::unique_ptr<TKeyNode> DetachChild(const std::string& N) {
    const auto It = KeyIndex_.find(FoldedName(N));
    if (It == KeyIndex_.end()) return nullptr;
    const std::size_t At = It->second;
    std::unique_ptr<TKeyNode> Node = std::move(Keys[At]);
    Keys.erase(Keys.begin() + std::ptrdiff_t(At));
    KeyIndex_.erase(It);
    for (auto& [Folded, Index] : KeyIndex_)
      if (Index > At) --Index;
    return Node;
  }
  const TRegValue* Value(const std::string& N) const {
    const auto It = ValueIndex_.find(FoldedName(N));
    return It == ValueIndex_.end() ? nullptr : &Values[It->second].second;
  }
  void SetValue(const std::string& N, const TRegValue& V) {
    const auto [It, Added] = ValueIndex_.emplace(FoldedName(N), Values.size());
    if (Added) {
      Values.emplace_back(N, V);
    } else {
      Values[It->second].second = V;
    }
  }
  bool RemoveValue(const std::string& N) {
    const auto It = ValueIndex_.find(FoldedName(N));
    if (It == ValueIndex_.end()) return false;
    const std::size_t At = It->second;
    Values.erase(Values.begin() + std::ptrdiff_t(At));
    ValueIndex_.erase(It);
    for (auto& [Folded, Index] : ValueIndex_)
      if (Index > At) --Index;
    return true;
  }

 private:
  std::unordered_map<std::string, std::size_t> KeyIndex_, ValueIndex_;
};

TKeyNode* Find(TKeyNode& Root, const std::vector<std::string>& Path) {
  TKeyNode* Node = &Root;
  for (const std::string& N : Path)
    if (!(Node = Node->Child(N))) return nullptr;
  return Node;
}

const TKeyNode* Find(const TKeyNode& Root, const std::vector<std::string>& Path) {
  return Find(const_cast<TKeyNode&>(Root), Path);
}

// ---------------------------------------------------------------- writing text

std::string Quoted(const std::string& Text) {
  std::string Out = "\"";
  for (char C : Cp1252ToUTF8(Text)) {
    if (C == '\\' || C == '"') Out += '\\';
    Out += C;
  }
  return Out + '"';
}

// Hexadecimal bytes the way registry exports wrap them: lines of at most
// about 80 characters, continued by ",\" and two spaces.
void AppendHex(std::string& Line, std::string& Out, const std::string& Bytes) {
  static const char Digits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < Bytes.size(); ++i) {
    const auto B = static_cast<unsigned char>(Bytes[i]);
    Line += Digits[B >> 4];
    Line += Digits[B & 15];
    if (i + 1 < Bytes.size()) {
      Line += ',';
      if (Line.size() > 76) {
        Out += Line + "\\\n";
        Line = "  ";
      }
    }
  }
}

void WriteValueLine(std::string& Out, const std::string& Name, const TRegValue& V) {
  std::string Line = Name.empty() ? "@" : Quoted(Name);
  Line += '=';
  switch (V.Type) {
    case TRegDataType::String:
      if (HasControl(V.Data)) {
        // Line breaks and other controls cannot stand in a quoted string.
        Line += "hex(1):";
        AppendHex(Line, Out, V.Data);
      } else {
        Line += Quoted(V.Data);
      }
      break;
    case TRegDataType::Integer: {
      char Buffer[16];
      std::snprintf(Buffer, sizeof Buffer, "dword:%08x", static_cast<std::uint32_t>(V.Integer));
      Line += Buffer;
      break;
    }
    case TRegDataType::Binary:
      Line += "hex:";
      AppendHex(Line, Out, V.Data);
      break;
  }
  Out += Line + '\n';
}

void WriteKey(std::string& Out, const TKeyNode& Key, const std::string& Path, bool Section) {
  if (Section) {
    Out += "[" + Cp1252ToUTF8(Path) + "]\n";
    for (const auto& [Name, V] : Key.Values) WriteValueLine(Out, Name, V);
    Out += '\n';
  }
  for (const auto& Sub : Key.Keys) WriteKey(Out, *Sub, Path + "\\" + Sub->Name, true);
}

std::string HiveText(const TKeyNode& Root, TRootKey R) {
  std::string Out = "REGEDIT4\n\n";
  WriteKey(Out, Root, RootKeyName(R), !Root.Values.empty());
  return Out;
}

// ---------------------------------------------------------------- reading text

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

std::optional<std::string> ParseHex(const std::string& S) {
  std::string Bytes;
  std::size_t i = 0;
  auto SkipBlanks = [&] {
    while (i < S.size() && (S[i] == ' ' || S[i] == '\t')) ++i;
  };
  SkipBlanks();
  if (i == S.size()) return Bytes;
  for (;;) {
    SkipBlanks();
    if (i + 2 > S.size()) return std::nullopt;
    const int Hi = HexDigit(S[i]), Lo = HexDigit(S[i + 1]);
    if (Hi < 0 || Lo < 0) return std::nullopt;
    Bytes += char(Hi * 16 + Lo);
    i += 2;
    SkipBlanks();
    if (i == S.size()) return Bytes;
    if (S[i] != ',') return std::nullopt;
    ++i;
  }
}

// A quoted string at S[i] (the opening quote); on success i is past the
// closing quote and the result is the UTF-8 text inside.
std::optional<std::string> ParseQuoted(const std::string& S, std::size_t& i) {
  if (i >= S.size() || S[i] != '"') return std::nullopt;
  std::string Out;
  for (++i; i < S.size(); ++i) {
    if (S[i] == '"') {
      ++i;
      return Out;
    }
    if (S[i] == '\\') {
      if (++i >= S.size() || (S[i] != '\\' && S[i] != '"')) return std::nullopt;
    }
    Out += S[i];
  }
  return std::nullopt;
}

std::string Trimmed(std::string S) {
  while (!S.empty() && (S.back() == '\r' || S.back() == ' ' || S.back() == '\t')) S.pop_back();
  std::size_t Start = 0;
  while (Start < S.size() && (S[Start] == ' ' || S[Start] == '\t')) ++Start;
  return S.substr(Start);
}

std::optional<TRegValue> ParseData(const std::string& D) {
  if (D.starts_with("\"")) {
    std::size_t i = 0;
    const auto Text = ParseQuoted(D, i);
    if (!Text || i != D.size()) return std::nullopt;
    const auto Bytes = Utf8ToCp1252(*Text);
    if (!Bytes) return std::nullopt;
    return TRegValue::String(*Bytes);
  }
  if (D.starts_with("dword:")) {
    const std::string Digits = D.substr(6);
    if (Digits.empty() || Digits.size() > 8) return std::nullopt;
    std::uint32_t N = 0;
    for (char C : Digits) {
      const int H = HexDigit(C);
      if (H < 0) return std::nullopt;
      N = N * 16 + std::uint32_t(H);
    }
    return TRegValue::Int(static_cast<std::int32_t>(N));
  }
  for (const auto& [Prefix, Type] : {std::pair{"hex:", TRegDataType::Binary}, std::pair{"hex(1):", TRegDataType::String}}) {
    if (D.starts_with(Prefix)) {
      const auto Bytes = ParseHex(D.substr(std::string(Prefix).size()));
      if (!Bytes) return std::nullopt;
      return TRegValue{Type, *Bytes, 0};
    }
  }
  return std::nullopt;
}

// A hive as far as it can be read: the lines that cannot be read (and the
// values of a key whose line cannot be read) are left out and listed.
struct TParsedHive {
  TKeyNode Root;
  std::vector<std::string> Dropped;
};

TParsedHive ParseHive(const std::string& Text, TRootKey R) {
  std::vector<std::string> Lines;
  {
    std::size_t Start = Text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (Start < Text.size()) {
      std::size_t End = Text.find('\n', Start);
      if (End == std::string::npos) End = Text.size();
      Lines.push_back(Trimmed(Text.substr(Start, End - Start)));
      Start = End + 1;
    }
  }
  TParsedHive Hive;
  TKeyNode& Root = Hive.Root;
  TKeyNode* Current = nullptr;
  const std::string RootName = RootKeyName(R);
  const auto Section = [&](const std::string& Line) -> TKeyNode* {
    if (Line.back() != ']') return nullptr;
    const auto Path = Utf8ToCp1252(Line.substr(1, Line.size() - 2));
    if (!Path) return nullptr;
    if (!SameName(Path->substr(0, RootName.size()), RootName)) return nullptr;
    const std::string Rest = Path->substr(RootName.size());
    if (!Rest.empty() && Rest[0] != '\\') return nullptr;
    const auto Names = SplitKeyPath(Rest.empty() ? Rest : Rest.substr(1));
    if (!Names) return nullptr;
    TKeyNode* Node = &Root;
    for (const std::string& Name : *Names) Node = &Node->ChildOrNew(Name);
    return Node;
  };
  if (Lines.empty() || Lines[0] != "REGEDIT4") Hive.Dropped.push_back(Lines.empty() ? "(an empty file)" : Lines[0]);
  for (std::size_t n = 1; n < Lines.size(); ++n) {
    const std::string Line = Lines[n];
    if (Line.empty() || Line[0] == ';') continue;
    if (Line[0] == '[') {
      // The values below a key that cannot be read have no key to go to.
      Current = Section(Line);
      if (!Current) Hive.Dropped.push_back(Line);
      continue;
    }
    std::string Name;
    std::size_t i = 0;
    bool Read = Current != nullptr;
    if (Line[0] == '@') {
      i = 1;
    } else {
      const auto Quoted = ParseQuoted(Line, i);
      const auto Bytes = Quoted ? Utf8ToCp1252(*Quoted) : std::nullopt;
      Read = Read && Bytes && !Bytes->empty() && !HasControl(*Bytes);
      if (Read) Name = *Bytes;
    }
    Read = Read && i < Line.size() && Line[i] == '=';
    std::string Data = Read ? Line.substr(i + 1) : std::string();
    std::string Whole = Line;
    // A binary value goes on over the lines ending in "\".
    if (Data.starts_with("hex")) {
      while (!Data.empty() && Data.back() == '\\' && n + 1 < Lines.size()) {
        Data.pop_back();
        Data += Lines[++n];
        Whole += " " + Lines[n];
      }
    }
    const auto Value = Read ? ParseData(Data) : std::nullopt;
    if (!Value) {
      Hive.Dropped.push_back(Whole);
      continue;
    }
    Current->SetValue(Name, *Value);
  }
  return Hive;
}

// ---------------------------------------------------------------- files

std::string EnvOr(const char* Name, const std::string& Fallback) {
  const char* Value = std::getenv(Name);
  return Value && *Value ? std::string(Value) : Fallback;
}

std::string WithSlash(std::string Folder) {
  if (Folder.empty() || Folder.back() != '/') Folder += '/';
  return Folder;
}

std::string HomeFolder() { return WithSlash(EnvOr("HOME", "/tmp")); }

enum class TReadResult { Read, Missing, Failed };

TReadResult ReadWholeFile(const std::string& Path, std::string& Out) {
  const int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return errno == ENOENT ? TReadResult::Missing : TReadResult::Failed;
  // A large hive is read at every call, to see whether it changed.
  Out.clear();
  struct stat Info {};
  if (::fstat(Fd, &Info) == 0 && Info.st_size > 0) Out.reserve(std::size_t(Info.st_size));
  static thread_local char Buffer[65536];
  for (;;) {
    const ssize_t N = ::read(Fd, Buffer, sizeof Buffer);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) {
      ::close(Fd);
      return TReadResult::Failed;
    }
    if (N == 0) break;
    Out.append(Buffer, std::size_t(N));
  }
  ::close(Fd);
  return TReadResult::Read;
}

bool WriteAll(int Fd, const std::string& Text) {
  std::size_t Done = 0;
  while (Done < Text.size()) {
    const ssize_t N = ::write(Fd, Text.data() + Done, Text.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return false;
    Done += std::size_t(N);
  }
  return true;
}

// Replaces the file at Path with Text so that a reader sees either the old
// or the whole new file, whatever happens meanwhile.
bool ReplaceFile(const std::string& Path, const std::string& Text) {
  const std::string Temp = Path + ".new";
  const int Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (Fd < 0) return false;
  const bool Written = WriteAll(Fd, Text) && ::fsync(Fd) == 0;
  if (::close(Fd) != 0 || !Written || ::rename(Temp.c_str(), Path.c_str()) != 0) {
    ::unlink(Temp.c_str());
    return false;
  }
  const std::string Folder = std::filesystem::path(Path).parent_path().string();
  const int Dir = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Dir >= 0) {
    ::fsync(Dir);
    ::close(Dir);
  }
  return true;
}

// The advisory lock on the registry folder, held for one change of any of
// its hives. Locking the folder itself leaves no lock files behind.
class THiveLock {
 public:
  explicit THiveLock(const std::string& HiveFile) {
    const std::filesystem::path Folder = std::filesystem::path(HiveFile).parent_path();
    std::error_code Ignored;
    std::filesystem::create_directories(Folder, Ignored);
    Fd_ = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd_ < 0) return;
    while (::flock(Fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        ::close(Fd_);
        Fd_ = -1;
        return;
      }
    }
  }
  ~THiveLock() {
    if (Fd_ >= 0) ::close(Fd_);  // closing releases the lock
  }
  THiveLock(const THiveLock&) = delete;
  THiveLock& operator=(const THiveLock&) = delete;
  bool Held() const { return Fd_ >= 0; }

 private:
  int Fd_ = -1;
};

std::function<void()>& StoredHook() {
  static std::function<void()> H;
  return H;
}

TRegistryNotifier& Notifier() {
  static TRegistryNotifier N;
  return N;
}

void Notify(const std::string& Message) {
  if (Notifier()) {
    Notifier()(Message);
  } else {
    std::fprintf(stderr, "%s\n", Message.c_str());
  }
}

// One lock for the threads of this program; the folder lock orders programs.
std::recursive_mutex& StoreMutex() {
  static std::recursive_mutex M;
  return M;
}

std::string ProgramsFolderValue() {
  const std::string Folder = WithSlash(EnvOr("XDG_DATA_HOME", HomeFolder() + ".local/share")) + "applications";
  const auto Text = Utf8ToCp1252(Folder);
  return Text ? *Text : Folder;
}

const std::vector<std::string>& ShellFoldersPath() {
  static const std::vector<std::string> Path = *SplitKeyPath(ShellFoldersKey);
  return Path;
}

bool SeedProgramsFolder(TKeyNode& Root) {
  TKeyNode* Node = &Root;
  for (const std::string& Name : ShellFoldersPath()) Node = &Node->ChildOrNew(Name);
  if (Node->Value("Programs")) return false;
  Node->SetValue("Programs", TRegValue::String(ProgramsFolderValue()));
  return true;
}

bool NeedsSeed(TRootKey R, const TKeyNode& Root) {
  if (R != TRootKey::CurrentUser) return false;
  const TKeyNode* Node = Find(Root, ShellFoldersPath());
  return !Node || !Node->Value("Programs");
}

// Keeps the damaged file as NAME.reg.bad-N (the first N free) and puts the
// part of it that could be read in its place, so that the damage is kept
// aside once and readers never see the hive missing meanwhile.
void SetAside(const std::string& Path, const std::string& Text, const TParsedHive& Hive, TRootKey R) {
  std::string Aside;
  for (int N = 1;; ++N) {
    Aside = Path + ".bad-" + std::to_string(N);
    if (!std::filesystem::exists(Aside)) break;
  }
  if (::link(Path.c_str(), Aside.c_str()) != 0 && !ReplaceFile(Aside, Text)) return;
  if (!ReplaceFile(Path, HiveText(Hive.Root, R))) return;
  std::string Lines;
  for (const std::string& Line : Hive.Dropped) Lines += "\n  " + Line;
  Notify("The registry file " + Path + " is damaged. It was kept as " + Aside +
         "; these lines could not be read and were left out:" + Lines);
}

// Reads the hive at Path. A damaged file is set aside under the lock (unless
// another program mended it meanwhile), keeping what could be read. Locked:
// this program holds the folder's lock already (a second flock of the same
// folder from here would wait for itself).
TKeyNode LoadRaw(TRootKey R, const std::string& Path, bool Locked = false) {
  std::string Text;
  if (ReadWholeFile(Path, Text) != TReadResult::Read) return {};
  TParsedHive Hive = ParseHive(Text, R);
  if (Hive.Dropped.empty()) return std::move(Hive.Root);
  std::optional<THiveLock> Lock;
  if (!Locked) {
    Lock.emplace(Path);
    if (ReadWholeFile(Path, Text) != TReadResult::Read) return {};
    Hive = ParseHive(Text, R);
    if (Hive.Dropped.empty()) return std::move(Hive.Root);
  }
  SetAside(Path, Text, Hive, R);
  return std::move(Hive.Root);
}

// What this program last read or wrote of a hive: the file's text and the
// tree it holds, so that reading a hive that nobody changed since costs a
// read of its file and no parse.
struct TKnownHive {
  std::string Path, Text;
  std::shared_ptr<const TKeyNode> Tree;
};

TKnownHive& Known(TRootKey R) {
  static TKnownHive Hives[3];
  return Hives[static_cast<int>(R)];
}

// A change to a hive; true when it changed something. It owns everything
// it refers to, since a batch runs it again when it writes the hive.
using THiveChange = std::function<bool(TKeyNode&)>;

// The changes this thread defers while a batch is open, per hive: kept in
// order, to be made again on the hive as it is when it is written, so that
// another program's changes meanwhile are kept too. View is the hive as
// this thread sees it meanwhile.
struct TPendingHive {
  std::string Path;
  std::vector<THiveChange> Changes;
  std::shared_ptr<TKeyNode> View;
};

struct TThreadBatch {
  int Depth = 0;
  TPendingHive Hives[3];
  ~TThreadBatch();
};

thread_local TThreadBatch Batch;

TPendingHive& Pending(TRootKey R) { return Batch.Hives[static_cast<int>(R)]; }

// The hive at Path to change, its lock held: a copy of the tree this program
// knows when the file still holds what it last read or wrote, which is
// cheaper than reading the text again.
TKeyNode LoadToChange(TRootKey R, const std::string& Path) {
  const TKnownHive& K = Known(R);
  std::string Text;
  if (K.Tree && K.Path == Path && ReadWholeFile(Path, Text) == TReadResult::Read && Text == K.Text)
    return TKeyNode(*K.Tree);
  return LoadRaw(R, Path, true);
}

// Writes the hive at Path under the lock: as it is now, with the changes
// this thread deferred for it and then Change (if any). Answers whether
// Change changed something and the hive was stored; Stored tells whether
// the file was written (or had nothing to write).
bool Store(TRootKey R, const std::string& Path, const THiveChange* Change, bool* Stored = nullptr) {
  std::lock_guard Guard(StoreMutex());
  if (Stored) *Stored = false;
  THiveLock Lock(Path);
  if (!Lock.Held()) return false;
  TPendingHive& P = Pending(R);
  const bool Deferred = !P.Changes.empty() && P.Path == Path;
  TKeyNode Root = LoadToChange(R, Path);
  bool Changed = R == TRootKey::CurrentUser && SeedProgramsFolder(Root);
  if (Deferred)
    for (const THiveChange& C : P.Changes) Changed = C(Root) || Changed;
  const bool Asked = Change && (*Change)(Root);
  if (!Changed && !Asked) {
    if (Stored) *Stored = true;
    if (Deferred) P = TPendingHive();
    return false;
  }
  std::string Text = HiveText(Root, R);
  if (!ReplaceFile(Path, Text)) return false;
  if (Stored) *Stored = true;
  // Earlier versions locked each hive through a file beside it.
  ::unlink((Path + ".lock").c_str());
  if (Deferred) P = TPendingHive();
  Known(R) = {Path, std::move(Text), std::make_shared<const TKeyNode>(std::move(Root))};
  if (StoredHook()) StoredHook()();
  return Asked;
}

// Stores what this thread deferred for the hive; true when nothing is left.
bool StorePending(TRootKey R) {
  TPendingHive& P = Pending(R);
  if (P.Changes.empty()) {
    P = TPendingHive();
    return true;
  }
  bool Stored = false;
  Store(R, P.Path, nullptr, &Stored);
  return Stored;
}

// What a failed batch kept goes with the thread's end at the latest. The
// program's notifier may be gone by then, so a failure goes to stderr.
TThreadBatch::~TThreadBatch() {
  for (TRootKey R : {TRootKey::CurrentUser, TRootKey::LocalMachine, TRootKey::ClassesRoot})
    if (!StorePending(R))
      std::fprintf(stderr, "Changes to the registry file %s could not be stored.\n", Pending(R).Path.c_str());
}

// Makes Change on the hive: at once, or, while this thread has a batch open,
// on its view of the hive, to be written when the batch ends.
bool ChangeHive(TRootKey R, THiveChange Change) {
  std::lock_guard Guard(StoreMutex());
  const std::string Path = HivePath(R);
  TPendingHive& P = Pending(R);
  if (!P.Changes.empty() && P.Path != Path) StorePending(R);
  if (Batch.Depth == 0) return Store(R, Path, &Change);
  if (!P.View || P.Path != Path) {
    TKeyNode Root = LoadRaw(R, Path);
    if (R == TRootKey::CurrentUser) SeedProgramsFolder(Root);
    P = TPendingHive{Path, {}, std::make_shared<TKeyNode>(std::move(Root))};
  }
  if (!Change(*P.View)) return false;
  P.Changes.push_back(std::move(Change));
  return true;
}

std::shared_ptr<const TKeyNode> ReadHive(TRootKey R, const std::string& Path) {
  std::string Text;
  if (ReadWholeFile(Path, Text) != TReadResult::Read) return std::make_shared<const TKeyNode>();
  TKnownHive& K = Known(R);
  if (K.Tree && K.Path == Path && K.Text == Text) return K.Tree;
  TParsedHive Hive = ParseHive(Text, R);
  if (!Hive.Dropped.empty()) return std::make_shared<const TKeyNode>(LoadRaw(R, Path));
  K = {Path, std::move(Text), std::make_shared<const TKeyNode>(std::move(Hive.Root))};
  return K.Tree;
}

// The hive as this thread sees it.
std::shared_ptr<const TKeyNode> LoadHive(TRootKey R) {
  std::lock_guard Guard(StoreMutex());
  const std::string Path = HivePath(R);
  if (const TPendingHive& P = Pending(R); P.View && P.Path == Path) return P.View;
  std::shared_ptr<const TKeyNode> Root = ReadHive(R, Path);
  if (NeedsSeed(R, *Root)) {
    // Stored when possible, so that every program sees one answer.
    Store(R, Path, nullptr);
    Root = ReadHive(R, Path);
    if (NeedsSeed(R, *Root)) {
      TKeyNode Seeded = LoadRaw(R, Path);
      SeedProgramsFolder(Seeded);
      Root = std::make_shared<const TKeyNode>(std::move(Seeded));
    }
  }
  return Root;
}

}  // namespace

// ---------------------------------------------------------------- public

const char* RootKeyName(TRootKey Root) {
  switch (Root) {
    case TRootKey::CurrentUser: return "HKEY_CURRENT_USER";
    case TRootKey::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case TRootKey::ClassesRoot: return "HKEY_CLASSES_ROOT";
  }
  return "";
}

std::string RegistryFolder() {
  if (const char* Dir = std::getenv("ORNIVEL_REGISTRY_DIR"); Dir && *Dir) return WithSlash(Dir);
  return WithSlash(EnvOr("XDG_CONFIG_HOME", HomeFolder() + ".config")) + "Ornivel/registry/";
}

std::string HivePath(TRootKey Root) { return RegistryFolder() + RootKeyName(Root) + ".reg"; }

void SetRegistryNotifier(TRegistryNotifier N) {
  std::lock_guard Guard(StoreMutex());
  Notifier() = std::move(N);
}

void SetRegistryStoredHook(std::function<void()> Hook) {
  std::lock_guard Guard(StoreMutex());
  StoredHook() = std::move(Hook);
}

void TRegistry::SetRootKey(TRootKey Root) {
  CloseKey();
  Root_ = Root;
}

std::optional<std::vector<std::string>> TRegistry::Resolve(const std::string& Key) const {
  std::string Rest = Key;
  std::vector<std::string> Result;
  if (Rest.starts_with("\\")) {
    Rest.erase(0, 1);
  } else if (Open_) {
    Result = Path_;
  }
  if (Rest.ends_with("\\")) Rest.pop_back();
  const auto Names = SplitKeyPath(Rest);
  if (!Names) return std::nullopt;
  Result.insert(Result.end(), Names->begin(), Names->end());
  return Result;
}

bool TRegistry::OpenKey(const std::string& Key, bool CanCreate) {
  const auto Path = Resolve(Key);
  if (!Path) return false;
  std::lock_guard Guard(StoreMutex());
  std::shared_ptr<const TKeyNode> Root = LoadHive(Root_);
  if (!Find(*Root, *Path)) {
    if (!CanCreate) return false;
    const bool Made = ChangeHive(Root_, [Path = *Path](TKeyNode& Tree) {
      TKeyNode* Node = &Tree;
      bool Added = false;
      for (const std::string& N : Path) {
        Added = Added || !Node->Child(N);
        Node = &Node->ChildOrNew(N);
      }
      return Added;
    });
    Root = LoadHive(Root_);
    if (!Made && !Find(*Root, *Path)) return false;
  }
  // Keep the stored case of every name.
  Path_.clear();
  const TKeyNode* Node = Root.get();
  for (const std::string& N : *Path) {
    Node = Node->Child(N);
    if (!Node) return false;
    Path_.push_back(Node->Name);
  }
  Open_ = true;
  return true;
}

void TRegistry::CloseKey() {
  Open_ = false;
  Path_.clear();
}

std::string TRegistry::CurrentPath() const {
  std::string Out;
  for (const std::string& N : Path_) Out += (Out.empty() ? "" : "\\") + N;
  return Out;
}

bool TRegistry::KeyExists(const std::string& Key) const {
  const auto Path = Resolve(Key);
  if (!Path) return false;
  return Find(*LoadHive(Root_), *Path) != nullptr;
}

bool TRegistry::DeleteKey(const std::string& Key) {
  const auto Path = Resolve(Key);
  if (!Path || Path->empty()) return false;
  return ChangeHive(Root_, [Path = *Path](TKeyNode& Tree) {
    TKeyNode* Node = Find(Tree, std::vector<std::string>(Path.begin(), Path.end() - 1));
    return Node && Node->DetachChild(Path.back()) != nullptr;
  });
}

std::optional<TRegValue> TRegistry::ReadValue(const std::string& Name) const {
  if (!Open_) return std::nullopt;
  const std::shared_ptr<const TKeyNode> Root = LoadHive(Root_);
  const TKeyNode* Node = Find(*Root, Path_);
  if (!Node) return std::nullopt;
  const TRegValue* V = Node->Value(Name);
  if (!V) return std::nullopt;
  return *V;
}

bool TRegistry::ValueExists(const std::string& Name) const { return ReadValue(Name).has_value(); }

std::optional<TRegDataType> TRegistry::GetDataType(const std::string& Name) const {
  const auto V = ReadValue(Name);
  if (!V) return std::nullopt;
  return V->Type;
}

std::optional<std::string> TRegistry::ReadString(const std::string& Name) const {
  const auto V = ReadValue(Name);
  if (!V || V->Type != TRegDataType::String) return std::nullopt;
  return V->Data;
}

std::optional<std::int32_t> TRegistry::ReadInteger(const std::string& Name) const {
  const auto V = ReadValue(Name);
  if (!V || V->Type != TRegDataType::Integer) return std::nullopt;
  return V->Integer;
}

std::optional<std::string> TRegistry::ReadBinary(const std::string& Name) const {
  const auto V = ReadValue(Name);
  if (!V || V->Type != TRegDataType::Binary) return std::nullopt;
  return V->Data;
}

bool TRegistry::WriteValue(const std::string& Name, const TRegValue& Value) {
  if (!Open_ || HasControl(Name)) return false;
  TRegValue Stored = Value;
  if (Stored.Type == TRegDataType::Integer) Stored.Data.clear();
  if (Stored.Type != TRegDataType::Integer) Stored.Integer = 0;
  return ChangeHive(Root_, [Path = Path_, Name, Stored](TKeyNode& Tree) {
    TKeyNode* Node = Find(Tree, Path);
    if (!Node) return false;
    Node->SetValue(Name, Stored);
    return true;
  });
}

bool TRegistry::WriteString(const std::string& Name, const std::string& Text) {
  return WriteValue(Name, TRegValue::String(Text));
}

bool TRegistry::WriteInteger(const std::string& Name, std::int32_t Value) {
  return WriteValue(Name, TRegValue::Int(Value));
}

bool TRegistry::WriteBinary(const std::string& Name, const std::string& Bytes) {
  return WriteValue(Name, TRegValue::Binary(Bytes));
}

bool TRegistry::DeleteValue(const std::string& Name) {
  if (!Open_) return false;
  return ChangeHive(Root_, [Path = Path_, Name](TKeyNode& Tree) {
    TKeyNode* Node = Find(Tree, Path);
    return Node && Node->RemoveValue(Name);
  });
}

std::vector<std::string> TRegistry::GetKeyNames() const {
  std::vector<std::string> Names;
  if (!Open_) return Names;
  const std::shared_ptr<const TKeyNode> Root = LoadHive(Root_);
  if (const TKeyNode* Node = Find(*Root, Path_))
    for (const auto& K : Node->Keys) Names.push_back(K->Name);
  return Names;
}

std::vector<std::string> TRegistry::GetValueNames() const {
  std::vector<std::string> Names;
  if (!Open_) return Names;
  const std::shared_ptr<const TKeyNode> Root = LoadHive(Root_);
  if (const TKeyNode* Node = Find(*Root, Path_))
    for (const auto& V : Node->Values) Names.push_back(V.first);
  return Names;
}

bool TRegistry::HasSubKeys() const { return !GetKeyNames().empty(); }

bool TRegistry::MoveKey(const std::string& Source, const std::string& Dest) {
  const auto From = Resolve(Source);
  const auto To = Resolve(Dest);
  if (!From || !To || From->empty() || To->empty()) return false;
  const auto Within = [](const std::vector<std::string>& Outer, const std::vector<std::string>& Inner) {
    return Outer.size() <= Inner.size() &&
           std::equal(Outer.begin(), Outer.end(), Inner.begin(), SameName);
  };
  if (Within(*From, *To) || Within(*To, *From)) return false;
  return ChangeHive(Root_, [From = *From, To = *To](TKeyNode& Tree) {
    const auto Detach = [&Tree](const std::vector<std::string>& Path) -> std::unique_ptr<TKeyNode> {
      TKeyNode* Parent = Find(Tree, std::vector<std::string>(Path.begin(), Path.end() - 1));
      return Parent ? Parent->DetachChild(Path.back()) : nullptr;
    };
    std::unique_ptr<TKeyNode> Moved = Detach(From);
    if (!Moved) return false;
    Detach(To);
    TKeyNode* Parent = &Tree;
    for (auto It = To.begin(); It != To.end() - 1; ++It) Parent = &Parent->ChildOrNew(*It);
    Moved->Name = To.back();
    Parent->AddChild(std::move(Moved));
    return true;
  });
}

TRegistryBatch::TRegistryBatch() : Unwinding_(std::uncaught_exceptions()) { ++Batch.Depth; }

TRegistryBatch::~TRegistryBatch() noexcept(false) {
  if (--Batch.Depth == 0 && std::uncaught_exceptions() == Unwinding_) Commit();
}

bool TRegistryBatch::Commit() {
  std::lock_guard Guard(StoreMutex());
  bool Stored = true;
  for (TRootKey R : {TRootKey::CurrentUser, TRootKey::LocalMachine, TRootKey::ClassesRoot})
    Stored = StorePending(R) && Stored;
  return Stored;
}

}  // namespace ornivel
