// The registry store: names, typed values, keys, the hive file's text, the
// seeded Programs folder, damaged hives and writers that race or die.
#include "registry_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "registry_env.h"

namespace ornivel {
namespace {

using test::TRegistryEnvironment;

// Reads the whole file in binary mode, so CR LF endings and high bytes come back exactly as
// stored; a file that cannot be opened gives an empty string.
std::string FileText(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}

// Makes any missing parent folders first, so a hive can be planted before the registry folder
// exists; binary mode keeps the given line endings.
void PutFile(const std::string& Path, const std::string& Text) {
  std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
  std::ofstream(Path, std::ios::binary) << Text;
}

class RegistryStore : public testing::Test {
 protected:
  // Declared before Reg, so the environment is built before the cursor and outlives it, since
  // members are built in declaration order and destroyed in reverse.
  TRegistryEnvironment Env;
  TRegistry Reg{TRootKey::CurrentUser};
};

TEST_F(RegistryStore, NamesIgnoreCaseAndKeepTheFirstWrittenCase) {
  ASSERT_TRUE(Reg.OpenKey("Software\\Ulvenmark\\Ornivel\\1.0", true));
  ASSERT_TRUE(Reg.WriteInteger("Grid size", 8));
  // A second spelling of the same name replaces the value but not the stored spelling, so only one
  // name is listed, in the first case written.
  ASSERT_TRUE(Reg.WriteInteger("Grid Size", 12));
  EXPECT_EQ(Reg.GetValueNames(), std::vector<std::string>{"Grid size"});
  EXPECT_EQ(Reg.ReadInteger("GRID SIZE"), 12);
  // Letters beyond A to Z fold too.
  ASSERT_TRUE(Reg.WriteString("\xC9t\xE9", "x"));  // Été
  // Each byte here is a code page 1252 letter with its case swapped.
  EXPECT_EQ(Reg.ReadString("\xE9T\xC9"), "x");

  TRegistry Other;
  // Leading and trailing backslashes are accepted, and CurrentPath reports each part as stored,
  // not as asked for.
  ASSERT_TRUE(Other.OpenKey("\\software\\ULVENMARK\\ornivel\\1.0\\", false));
  EXPECT_EQ(Other.CurrentPath(), "Software\\Ulvenmark\\Ornivel\\1.0");
  ASSERT_TRUE(Other.OpenKey("\\SOFTWARE\\Ulvenmark\\New", true));
  // Only the newly made part New takes the given case; the parts that already existed keep theirs.
  EXPECT_EQ(Other.CurrentPath(), "Software\\Ulvenmark\\New");
}

TEST_F(RegistryStore, ValuesKeepTheirTypeAndReadingAnotherTypeFails) {
  std::string Long;
  // char(i * 7) wraps modulo 256, so the bytes include zero and high values; for example, i = 37
  // gives 259, stored as 3.
  for (int i = 0; i < 100; ++i) Long += char(i * 7);
  const struct {
    const char* Name;
    TRegValue Value;
  } Cases[] = {
      {"Plain", TRegValue::String("/home/ann/Saved Documents/")},
      {"Quotes and backslashes", TRegValue::String("C:\\a \"b\"\\")},
      {"Code page", TRegValue::String("\x80 caf\xE9 \x9C")},
      {"Lines", TRegValue::String("one\r\ntwo\t")},
      {"Empty", TRegValue::String("")},
      {"Negative", TRegValue::Int(-1)},
      {"Largest", TRegValue::Int(0x7FFFFFFF)},
      {"Zero", TRegValue::Int(0)},
      {"No bytes", TRegValue::Binary("")},
      {"Sixteen", TRegValue::Binary(std::string("\x01\x00\x00\x00\xFF\xFF\xFF\xFF", 8) + "12345678")},
      {"Long", TRegValue::Binary(Long)},
      {"", TRegValue::String("default value")},
  };
  ASSERT_TRUE(Reg.OpenKey("Types", true));
  for (const auto& C : Cases) ASSERT_TRUE(Reg.WriteValue(C.Name, C.Value)) << C.Name;

  TRegistry Fresh;  // a new cursor reads the file afresh
  ASSERT_TRUE(Fresh.OpenKey("Types", false));
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(Fresh.ReadValue(C.Name), C.Value);
    EXPECT_EQ(Fresh.GetDataType(C.Name), C.Value.Type);
    // Each typed reader gives a value only for its own stored type, so exactly one of the three
    // succeeds in each case.
    EXPECT_EQ(Fresh.ReadString(C.Name).has_value(), C.Value.Type == TRegDataType::String);
    EXPECT_EQ(Fresh.ReadInteger(C.Name).has_value(), C.Value.Type == TRegDataType::Integer);
    EXPECT_EQ(Fresh.ReadBinary(C.Name).has_value(), C.Value.Type == TRegDataType::Binary);
  }
  // Writing another type replaces the value.
  ASSERT_TRUE(Reg.WriteString("Zero", "now text"));
  // Fresh opened the key before this write was made through Reg, yet it sees the new type and
  // value.
  EXPECT_FALSE(Fresh.ReadInteger("Zero"));
  EXPECT_EQ(Fresh.ReadString("Zero"), "now text");
  EXPECT_FALSE(Fresh.ReadValue("Missing"));
}

TEST_F(RegistryStore, KeysAreCreatedListedAndDeletedWithEverythingUnderThem) {
  ASSERT_FALSE(Reg.OpenKey("Software\\App", false));
  ASSERT_TRUE(Reg.OpenKey("Software\\App", true));
  ASSERT_TRUE(Reg.OpenKey("Sub\\Deeper", true));  // relative to the open key
  EXPECT_EQ(Reg.CurrentPath(), "Software\\App\\Sub\\Deeper");
  ASSERT_TRUE(Reg.WriteString("v", "1"));
  ASSERT_TRUE(Reg.OpenKey("\\Software\\App\\Other", true));
  ASSERT_TRUE(Reg.OpenKey("\\Software\\App", false));
  // Subkeys are listed in the order they were made, not sorted: Sub comes before Other.
  EXPECT_EQ(Reg.GetKeyNames(), (std::vector<std::string>{"Sub", "Other"}));
  EXPECT_TRUE(Reg.HasSubKeys());
  EXPECT_TRUE(Reg.KeyExists("Sub\\deeper"));

  // Each path has an empty part, from a doubled backslash, or contains a line feed; creating and
  // testing both refuse it rather than skip the bad part.
  for (const char* Bad : {"a\\\\b", "\\\\x", "x\ny"}) {
    EXPECT_FALSE(Reg.OpenKey(Bad, true)) << Bad;
    EXPECT_FALSE(Reg.KeyExists(Bad)) << Bad;
  }
  // A line feed is refused in a value name, although value data may hold one (it is stored as
  // hex(1), as the export test shows).
  EXPECT_FALSE(Reg.WriteString("bad\nname", "x"));

  // The delete matches the name whatever its case and removes the whole subtree, Deeper included.
  ASSERT_TRUE(Reg.DeleteKey("SUB"));
  EXPECT_FALSE(Reg.KeyExists("\\Software\\App\\Sub\\Deeper"));
  EXPECT_FALSE(Reg.DeleteKey("Sub"));  // already gone
  EXPECT_EQ(Reg.GetKeyNames(), std::vector<std::string>{"Other"});
  EXPECT_FALSE(Reg.DeleteKey("\\"));

  ASSERT_TRUE(Reg.WriteInteger("n", 1));
  // Deleting a value ignores case too, and a second delete reports that nothing was there.
  EXPECT_TRUE(Reg.DeleteValue("N"));
  EXPECT_FALSE(Reg.DeleteValue("n"));
  EXPECT_FALSE(Reg.ValueExists("n"));

  // A key deleted under an open cursor takes its values with it.
  TRegistry Other;
  ASSERT_TRUE(Other.OpenKey("\\Software\\App\\Other", false));
  ASSERT_TRUE(Reg.DeleteKey("\\Software\\App"));
  // Other still names the deleted key, but a write through it fails instead of creating the key
  // again.
  EXPECT_FALSE(Other.WriteString("x", "y"));
  EXPECT_TRUE(Other.GetValueNames().empty());

  TRegistry Closed;
  EXPECT_FALSE(Closed.WriteString("x", "y"));
}

TEST_F(RegistryStore, TheHiveIsReadableRegistryExportText) {
  TRegistry Machine(TRootKey::LocalMachine);
  // The API takes code page 1252 bytes and the hive stores UTF-8: 0xE9 becomes C3 A9 and 0x80
  // becomes E2 82 AC, as the expected text shows.
  ASSERT_TRUE(Machine.OpenKey("Software\\Caf\xE9", true));
  ASSERT_TRUE(Machine.WriteString("Path", "C:\\x \"y\" \x80"));
  ASSERT_TRUE(Machine.WriteInteger("Count", 10));
  ASSERT_TRUE(Machine.WriteBinary("Bytes", std::string("\x01\xAB", 2)));
  ASSERT_TRUE(Machine.WriteString("", "default"));
  ASSERT_TRUE(Machine.WriteString("Lines", "a\nb"));
  // Each ancestor gets its own empty section; strings escape backslash and quote; integers take
  // eight lower-case hex digits (10 is 0000000a); the empty name is written as @; data with a line
  // feed becomes hex(1) bytes; a blank line closes each key.
  EXPECT_EQ(FileText(HivePath(TRootKey::LocalMachine)),
            "REGEDIT4\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\Software]\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Caf\xC3\xA9]\n"
            "\"Path\"=\"C:\\\\x \\\"y\\\" \xE2\x82\xAC\"\n"
            "\"Count\"=dword:0000000a\n"
            "\"Bytes\"=hex:01,ab\n"
            "@=\"default\"\n"
            "\"Lines\"=hex(1):61,0a,62\n"
            "\n");
  EXPECT_EQ(HivePath(TRootKey::LocalMachine), Env.Folder / "registry/HKEY_LOCAL_MACHINE.reg");

  // Long binary values wrap like registry exports, and read back whole.
  ASSERT_TRUE(Machine.WriteBinary("Long", std::string(60, '\x11')));
  const std::string Text = FileText(HivePath(TRootKey::LocalMachine));
  // Sixty bytes do not fit on one line, so the hex list breaks after a comma with a backslash and
  // continues on a line indented by two spaces.
  EXPECT_NE(Text.find(",\\\n  11,"), std::string::npos);
  std::istringstream Lines(Text);
  for (std::string Line; std::getline(Lines, Line);) EXPECT_LE(Line.size(), 80u) << Line;
  EXPECT_EQ(Machine.ReadBinary("Long"), std::string(60, '\x11'));
}

TEST_F(RegistryStore, HandWrittenHivesAreRead) {
  // The file has a UTF-8 byte order mark, CR LF endings, a comment line, a lower-case root name
  // and a hex list continued over two lines, and all of these are accepted.
  PutFile(HivePath(TRootKey::ClassesRoot),
          "\xEF\xBB\xBFREGEDIT4\r\n"
          "; a comment\r\n"
          "\r\n"
          "[hkey_classes_root\\.ovd]\r\n"
          "@=\"Ornivel.Document\"\r\n"
          "\"Data\"=hex:01,02,\\\r\n"
          "  03\r\n"
          "\"N\"=dword:FFFFFFFE\r\n");
  TRegistry Classes(TRootKey::ClassesRoot);
  ASSERT_TRUE(Classes.OpenKey(".OVD", false));
  EXPECT_EQ(Classes.ReadString(""), "Ornivel.Document");
  EXPECT_EQ(Classes.ReadBinary("data"), "\x01\x02\x03");
  // FFFFFFFE is read as a signed 32-bit value, which gives -2.
  EXPECT_EQ(Classes.ReadInteger("n"), -2);
  // Reading a well-formed hive leaves the file where it is, whereas the damaged hives below are
  // moved aside.
  EXPECT_TRUE(std::filesystem::exists(HivePath(TRootKey::ClassesRoot)));
}

TEST_F(RegistryStore, TheProgramsFolderIsSeededAsAStoredValue) {
  TRegistry Shell;
  ASSERT_TRUE(Shell.OpenKey(ShellFoldersKey, false));
  EXPECT_EQ(Shell.ReadString("Programs"), Env.Folder / "data/applications");
  // The seed is written into the hive file, not only returned when read.
  EXPECT_NE(FileText(HivePath(TRootKey::CurrentUser)).find("\"Programs\"="), std::string::npos);
  // Removed, it is answered again; another value is kept.
  ASSERT_TRUE(Shell.DeleteValue("Programs"));
  // Once deleted, the value is seeded again as soon as it is asked for.
  EXPECT_TRUE(Shell.ValueExists("Programs"));
  ASSERT_TRUE(Shell.WriteString("Programs", "/opt/menu"));
  // A cursor built with no root uses the current user's root, where the key lives.
  EXPECT_EQ(TRegistry().KeyExists(ShellFoldersKey), true);
  EXPECT_EQ(Shell.ReadString("Programs"), "/opt/menu");
  // Other roots are not seeded.
  EXPECT_FALSE(TRegistry(TRootKey::LocalMachine).KeyExists(ShellFoldersKey));
}

// Runs Child in a forked process and returns its wait status.
template <typename F>
int InChild(F Child) {
  // The child ends with _exit, so it never returns into the test framework and runs no exit
  // handlers or destructors belonging to the parent.
  const pid_t Pid = ::fork();
  if (Pid == 0) {
    Child();
    ::_exit(0);
  }
  // The raw wait status goes to the caller, which decodes it with WIFEXITED, WEXITSTATUS,
  // WIFSIGNALED and WTERMSIG.
  int Status = 0;
  ::waitpid(Pid, &Status, 0);
  return Status;
}

TEST_F(RegistryStore, ADamagedHiveIsSetAsideOnceAndLosesOnlyWhatCannotBeRead) {
  std::vector<std::string> Notices;
  // The lambda captures the local vector by reference, so the notifier is reset before the test
  // ends.
  SetRegistryNotifier([&](const std::string& M) { Notices.push_back(M); });
  const std::string Hive = HivePath(TRootKey::LocalMachine);
  const struct {
    std::string Text;
    std::vector<std::string> Kept;     // keys that are still there
    std::vector<std::string> Dropped;  // the lines the notice names
  } Cases[] = {
      {"not a hive", {}, {"not a hive"}},
      {"REGEDIT4\n\"Value before any key\"=\"x\"\n", {}, {"\"Value before any key\"=\"x\""}},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\Wrong root]\n", {}, {"[HKEY_CURRENT_USER\\Wrong root]"}},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\K]\n\"N\"=dword:123456789\n\"M\"=dword:1\n", {"K"}, {"\"N\"=dword:123456789"}},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\K]\n\"N\"=\"unclosed\n\"M\"=dword:1\n", {"K"}, {"\"N\"=\"unclosed"}},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\K]\n\"N\"=\"\xFF\"\n\"M\"=dword:1\n", {"K"}, {"\"N\"=\"\xFF\""}},  // not UTF-8
      // One bad key line: its values go, the keys after it stay.
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\.ovd\n\"Lost\"=\"x\"\n[HKEY_LOCAL_MACHINE\\K]\n\"M\"=dword:1\n"
       "[HKEY_LOCAL_MACHINE\\K\\Sub]\n",
       {"K", "K\\Sub"},
       {"[HKEY_LOCAL_MACHINE\\.ovd", "\"Lost\"=\"x\""}},
  };
  // N numbers the set-aside copies: each case leaves its copy behind, so the next free suffix is
  // the case number, e.g. the second case goes to .bad-2.
  int N = 0;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    ++N;
    PutFile(Hive, C.Text);
    // The first call a write: it must not wait for the lock it holds.
    const int Status = InChild([] {
      ::alarm(60);
      ::_exit(TRegistry(TRootKey::LocalMachine).OpenKey("Written", true) ? 0 : 1);
    });
    // The child's alarm(60) turns a hang into death by SIGALRM, which fails this check instead of
    // stalling the run.
    ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << "status " << Status;
    TRegistry Machine(TRootKey::LocalMachine);
    EXPECT_TRUE(Machine.KeyExists("Written"));
    for (const std::string& Key : C.Kept) EXPECT_TRUE(Machine.KeyExists(Key)) << Key;
    if (!C.Kept.empty()) {
      ASSERT_TRUE(Machine.OpenKey("\\K", false));
      // The bad value lines are dropped, leaving only M in K.
      EXPECT_EQ(Machine.GetValueNames(), std::vector<std::string>{"M"});
      Machine.CloseKey();
    }
    // No case keeps a .ovd key: a broken key line is lost together with the values that follow it.
    EXPECT_FALSE(Machine.KeyExists(".ovd"));
    const std::string Aside = Hive + ".bad-" + std::to_string(N);
    EXPECT_EQ(FileText(Aside), C.Text);
    // One read moves the damaged file aside only once, so no second numbered copy appears.
    EXPECT_FALSE(std::filesystem::exists(Hive + ".bad-" + std::to_string(N + 1))) << "set aside once";
    // The notice came from the child; this program reads a mended hive.
    EXPECT_TRUE(Notices.empty());
    // The damaged text is planted again and its copy removed, so this process meets the damage
    // itself and gets the notice.
    PutFile(Hive, C.Text);
    std::filesystem::remove(Aside);
    // Written is gone because the damaged text never held it.
    EXPECT_EQ(Machine.KeyExists("Written"), false);
    ASSERT_EQ(Notices.size(), 1u);
    // The notice names the set-aside copy and every dropped line.
    EXPECT_NE(Notices.back().find(Aside), std::string::npos);
    for (const std::string& Line : C.Dropped) EXPECT_NE(Notices.back().find(Line), std::string::npos) << Line;
    Notices.clear();
    EXPECT_EQ(FileText(Aside), C.Text);
    // After the set-aside, this process can write, and a new cursor sees the change.
    ASSERT_TRUE(Machine.OpenKey("K", true));
    EXPECT_TRUE(TRegistry(TRootKey::LocalMachine).KeyExists("K"));
  }
  SetRegistryNotifier(nullptr);
}

TEST_F(RegistryStore, ChangesFailWhenTheHiveCannotBeLockedOrStored) {
  // Not even root can lock a folder beneath a file, nor write a temporary
  // file where a folder stands.
  PutFile(Env.Folder / "plain", "");
  // Folder is the value ORNIVEL_REGISTRY_DIR takes after Kept is opened; Blocked, when not empty,
  // is a folder made where the LocalMachine hive's temporary file would go.
  const struct {
    const char* What;
    std::string Folder, Blocked;
  } Cases[] = {
      {"the folder cannot be locked", Env.Folder / "plain/registry/", ""},
      {"the hive cannot be stored", RegistryFolder(), HivePath(TRootKey::LocalMachine) + ".new/x"},
  };
  const std::string Before = RegistryFolder();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    ::setenv("ORNIVEL_REGISTRY_DIR", Before.c_str(), 1);
    // The folder is taken from the variable at each call, not when the cursor is built, so Kept
    // opens in the usual folder and the later calls use the switched one.
    TRegistry Machine(TRootKey::LocalMachine);
    ASSERT_TRUE(Machine.OpenKey("Kept", true));
    ::setenv("ORNIVEL_REGISTRY_DIR", C.Folder.c_str(), 1);
    if (!C.Blocked.empty()) std::filesystem::create_directories(C.Blocked);
    // Making a key and writing a value both fail when the change cannot be locked or stored.
    EXPECT_FALSE(Machine.OpenKey("\\New", true));
    EXPECT_FALSE(Machine.WriteString("v", "x"));
    if (!C.Blocked.empty()) {
      // A failed store still leaves the existing hive readable.
      EXPECT_TRUE(Machine.OpenKey("\\Kept", false));
    }
  }
}

TEST_F(RegistryStore, WritingLeavesNoLockFileAndRemovesOneOfAnEarlierVersion) {
  // Lock files of an earlier version are planted beside two hives, but only the CurrentUser hive
  // is written here.
  PutFile(HivePath(TRootKey::CurrentUser) + ".lock", "");
  PutFile(HivePath(TRootKey::LocalMachine) + ".lock", "");
  ASSERT_TRUE(Reg.OpenKey("Written", true));
  ASSERT_TRUE(Reg.WriteInteger("v", 1));
  ASSERT_TRUE(TRegistry(TRootKey::ClassesRoot).OpenKey("Written", true));
  std::vector<std::string> Names;
  for (const auto& Entry : std::filesystem::directory_iterator(RegistryFolder()))
    Names.push_back(Entry.path().filename().string());
  // Directory order is unspecified, so the names are sorted before comparing.
  std::sort(Names.begin(), Names.end());
  // An earlier version's lock file goes when its hive is written.
  EXPECT_EQ(Names, (std::vector<std::string>{"HKEY_CLASSES_ROOT.reg", "HKEY_CURRENT_USER.reg",
                                             "HKEY_LOCAL_MACHINE.reg.lock"}));
}

TEST_F(RegistryStore, TwoProgramsWritingAtOnceLoseNothing) {
  // Each forked writer puts 15 names of its own into one key; a value lost between writers would
  // make the count fall below 60.
  constexpr int Writers = 4, Values = 15;
  std::vector<pid_t> Children;
  for (int W = 0; W < Writers; ++W) {
    // Separate processes share only the files in the registry folder, not any cursor state in
    // memory.
    const pid_t Pid = ::fork();
    if (Pid == 0) {
      TRegistry Mine;
      bool Ok = Mine.OpenKey("Shared", true);
      for (int V = 0; V < Values; ++V) Ok = Ok && Mine.WriteInteger("w" + std::to_string(W) + "v" + std::to_string(V), V);
      ::_exit(Ok ? 0 : 1);
    }
    Children.push_back(Pid);
  }
  for (pid_t Pid : Children) {
    int Status = 0;
    ::waitpid(Pid, &Status, 0);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
  }
  ASSERT_TRUE(Reg.OpenKey("Shared", false));
  EXPECT_EQ(Reg.GetValueNames().size(), std::size_t(Writers * Values));
  for (int W = 0; W < Writers; ++W)
    for (int V = 0; V < Values; ++V) EXPECT_EQ(Reg.ReadInteger("w" + std::to_string(W) + "v" + std::to_string(V)), V);
}

TEST_F(RegistryStore, AWriteCutShortLeavesThePreviousHive) {
  ASSERT_TRUE(Reg.OpenKey("Kept", true));
  ASSERT_TRUE(Reg.WriteString("Old", "value"));
  const std::string Before = FileText(HivePath(TRootKey::CurrentUser));
  for (const bool IgnoreSignal : {true, false}) {
    SCOPED_TRACE(IgnoreSignal);
    const int Status = InChild([&] {
      if (IgnoreSignal) ::signal(SIGXFSZ, SIG_IGN);
      // The file size limit lets the process write only 100 bytes past the current hive, far less
      // than the 100000-byte value needs.
      const rlimit Limit{rlim_t(Before.size() + 100), rlim_t(Before.size() + 100)};
      ::setrlimit(RLIMIT_FSIZE, &Limit);
      // Reports the failure when it lives to see it.
      ::_exit(Reg.WriteBinary("Big", std::string(100000, 'x')) ? 1 : 0);
    });
    // With SIGXFSZ ignored, the write gets an error, WriteBinary returns false and the child exits
    // with 0; with the default action, the kernel kills the child with SIGXFSZ.
    if (IgnoreSignal) {
      EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
    } else {
      EXPECT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == SIGXFSZ);
    }
    // Both rounds find the hive unchanged, so a partly written file never replaces it.
    EXPECT_EQ(FileText(HivePath(TRootKey::CurrentUser)), Before);
    // After the fork the child worked on its own copy of Reg, and the parent's cursor reads the
    // unchanged hive.
    EXPECT_EQ(Reg.ReadString("Old"), "value");
  }
  // The killed child leaves nothing behind that blocks a later write.
  EXPECT_TRUE(Reg.WriteString("After", "still works"));
  EXPECT_EQ(Reg.ReadString("After"), "still works");
}

TEST_F(RegistryStore, AKeyOfManyThousandNamesIsReadAndChangedByName) {
  // Hand-written, as another program or a person may leave it: 40,000
  // values in one key and 40,000 keys beside each other.
  constexpr int Count = 40000;
  std::string Text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Many]\n";
  // Each value is i modulo 10, so Value 39999 holds 9, Value 12345 holds 5 and Value 20001 holds
  // 1.
  for (int i = 0; i < Count; ++i) Text += "\"Value " + std::to_string(i) + "\"=dword:" + std::to_string(i % 10) + "\n";
  for (int i = 0; i < Count; ++i) Text += "\n[HKEY_CURRENT_USER\\Siblings\\Key " + std::to_string(i) + "]\n";
  PutFile(HivePath(TRootKey::CurrentUser), Text);

  ASSERT_TRUE(Reg.OpenKey("MANY", false));
  EXPECT_EQ(Reg.ReadInteger("value 39999"), 9);
  EXPECT_EQ(Reg.ReadInteger("VALUE 12345"), 5);
  ASSERT_TRUE(Reg.DeleteValue("Value 20000"));
  EXPECT_FALSE(Reg.ValueExists("Value 20000"));
  EXPECT_EQ(Reg.ReadInteger("Value 20001"), 1);
  // Written in other case, the existing Value 0 is replaced where it stands; with one value
  // deleted, 39999 names remain.
  ASSERT_TRUE(Reg.WriteInteger("value 0", 7));
  const std::vector<std::string> Names = Reg.GetValueNames();
  ASSERT_EQ(Names.size(), std::size_t(Count - 1));
  // Names keep file order; sorted as strings, the last one would be Value 9999, not Value 39999.
  EXPECT_EQ(Names.front(), "Value 0");
  EXPECT_EQ(Names.back(), "Value 39999");
  EXPECT_EQ(Reg.ReadInteger("Value 0"), 7);

  // Lookups ignore case among the 40000 sibling keys as well.
  EXPECT_TRUE(Reg.KeyExists("\\siblings\\KEY 32769"));
  ASSERT_TRUE(Reg.DeleteKey("\\Siblings\\Key 100"));
  EXPECT_FALSE(Reg.KeyExists("\\Siblings\\Key 100"));
  EXPECT_TRUE(Reg.KeyExists("\\Siblings\\Key 101"));
  // Key 101 moves to the freed name; the moved key is listed last among the siblings, and the old
  // name is gone.
  ASSERT_TRUE(Reg.MoveKey("\\Siblings\\Key 101", "\\Siblings\\Key 100"));
  ASSERT_TRUE(Reg.OpenKey("\\Siblings", false));
  const std::vector<std::string> Keys = Reg.GetKeyNames();
  ASSERT_EQ(Keys.size(), std::size_t(Count - 1));
  EXPECT_EQ(Keys.back(), "Key 100");
  EXPECT_FALSE(Reg.KeyExists("Key 101"));
}

// The hive file's identity, which changes with every write of it.
ino_t HiveInode(TRootKey R) {
  // Zero when the hive file is missing, as the ClassesRoot hive is until the batch ends.
  struct stat Info {};
  return ::stat(HivePath(R).c_str(), &Info) == 0 ? Info.st_ino : 0;
}

TEST_F(RegistryStore, ABatchWritesEachHiveOnceWhenItEndsAndOnlyItsThreadSeesItMeanwhile) {
  ASSERT_TRUE(Reg.OpenKey("Settings", true));
  const ino_t UserBefore = HiveInode(TRootKey::CurrentUser);
  {
    // Batches nest, and only the end of the outer one stores anything.
    TRegistryBatch Batch;
    {
      TRegistryBatch Inner;
      for (int i = 0; i < 1000; ++i) ASSERT_TRUE(Reg.WriteInteger("v" + std::to_string(i), i));
    }
    TRegistry Classes(TRootKey::ClassesRoot);
    ASSERT_TRUE(Classes.OpenKey(".ovd", true));
    ASSERT_TRUE(Classes.WriteString("", "ovdfile"));
    ASSERT_TRUE(Reg.DeleteValue("v999"));
    // Nothing is written yet, not even at the inner batch's end.
    EXPECT_EQ(HiveInode(TRootKey::CurrentUser), UserBefore);
    // No ClassesRoot hive file exists yet, even though its key and value were written.
    EXPECT_EQ(HiveInode(TRootKey::ClassesRoot), ino_t(0));
    EXPECT_EQ(TRegistry().KeyExists("\\Settings"), true);
    // The batch's own thread sees its pending changes, the deletion included.
    EXPECT_EQ(Reg.ReadInteger("v500"), 500);
    EXPECT_FALSE(Reg.ValueExists("v999"));
    // It starts at 0, so nullopt can only come from ReadInteger: the other thread opens Settings,
    // which was stored before the batch began, but finds no v500, which is still pending.
    std::optional<std::int32_t> SeenElsewhere = 0;
    std::thread([&] {
      TRegistry Other;
      SeenElsewhere = Other.OpenKey("\\Settings", false) ? Other.ReadInteger("v500") : 0;
    }).join();
    EXPECT_EQ(SeenElsewhere, std::nullopt);
  }
  EXPECT_NE(HiveInode(TRootKey::CurrentUser), UserBefore);
  const std::string User = FileText(HivePath(TRootKey::CurrentUser));
  // v998 holds 998, which is 0x3e6.
  EXPECT_NE(User.find("\"v998\"=dword:000003e6"), std::string::npos);
  // v999 was written and deleted inside the batch, so it never reaches the file.
  EXPECT_EQ(User.find("\"v999\""), std::string::npos);
  EXPECT_NE(FileText(HivePath(TRootKey::ClassesRoot)).find("[HKEY_CLASSES_ROOT\\.ovd]\n@=\"ovdfile\""), std::string::npos);
}

TEST_F(RegistryStore, ABatchKeepsWhatAnotherProgramChangedMeanwhile) {
  ASSERT_TRUE(Reg.OpenKey("Shared", true));
  ASSERT_TRUE(Reg.WriteString("Both", "before"));
  {
    TRegistryBatch Batch;
    ASSERT_TRUE(Reg.WriteString("Mine", "batch"));
    ASSERT_TRUE(Reg.WriteString("Both", "batch"));
    // Another writer, with no batch of its own, writes through at once.
    bool Written = false;
    // This thread has no batch, so its writes are stored at once while the outer batch is still
    // open.
    std::thread([&] {
      TRegistry Other;
      Written = Other.OpenKey("\\Shared", false) && Other.WriteString("Theirs", "other") &&
                Other.WriteString("Both", "other");
    }).join();
    ASSERT_TRUE(Written);
    // Commit stores the batch over the hive as it now stands, so the other thread's Theirs
    // survives.
    EXPECT_TRUE(Batch.Commit());
  }
  EXPECT_EQ(Reg.ReadString("Mine"), "batch");
  EXPECT_EQ(Reg.ReadString("Theirs"), "other");
  // The batch's change came later.
  EXPECT_EQ(Reg.ReadString("Both"), "batch");
}

TEST_F(RegistryStore, ABatchThatCannotBeStoredSaysSoAndKeepsItsChangesForTheNextWrite) {
  TRegistry Machine(TRootKey::LocalMachine);
  ASSERT_TRUE(Machine.OpenKey("Kept", true));
  // A folder at the hive path plus .new/x stops the hive from being stored, as in the locking case
  // above.
  const std::string Blocked = HivePath(TRootKey::LocalMachine) + ".new/x";
  {
    TRegistryBatch Batch;
    ASSERT_TRUE(Machine.WriteString("First", "1"));
    std::filesystem::create_directories(Blocked);
    // Commit reports the failure, but the changes stay pending and readable.
    EXPECT_FALSE(Batch.Commit());
    EXPECT_EQ(Machine.ReadString("First"), "1");
    // A write after a failed commit joins the same pending changes.
    ASSERT_TRUE(Machine.WriteString("Second", "2"));
  }
  // The batch ends while the blocker is still there, so the file still lacks First.
  EXPECT_EQ(FileText(HivePath(TRootKey::LocalMachine)).find("First"), std::string::npos);
  std::filesystem::remove_all(std::filesystem::path(Blocked).parent_path());
  // The next write, outside any batch, stores First and Second together with Third.
  ASSERT_TRUE(Machine.WriteString("Third", "3"));
  const std::string Text = FileText(HivePath(TRootKey::LocalMachine));
  for (const char* Name : {"First", "Second", "Third"}) EXPECT_NE(Text.find(Name), std::string::npos) << Name;
}

}  // namespace
}  // namespace ornivel
