// The standard installation of the setup tests.
#include "install_fixture.h"

#include <stdlib.h>

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "build_thread.h"
#include "desktop_types.h"
#include "dos_date.h"
#include "filestuf.h"
#include "registry_store.h"
#include "unbuild_thread.h"

namespace ornivel::test {

// Reads through FindPairValue on Config; Set below edits the same list.
std::string TInstallation::Get(const std::string& Name) const { return FindPairValue(Name, Config); }

// Only the first pair named Name is touched: an empty Value erases it, another Value overwrites it
// in place, and with no match a pair is appended at the end; an empty Value for a missing name
// changes nothing.
void TInstallation::Set(const std::string& Name, const std::string& Value) {
  const auto it = std::find_if(Config.begin(), Config.end(), [&](const TPVP& Pair) { return Pair.Name == Name; });
  if (Value.empty()) {
    if (it != Config.end()) Config.erase(it);
  } else if (it != Config.end()) {
    it->Value = Value;
  } else {
    Config.push_back({Name, Value});
  }
}

TInstallation StandardInstallation(const TInstallSandbox& Sandbox, char Flags) {
  char date[16];
  // %08X gives eight upper-case hex digits, which a 32-bit value never exceeds, so 16 bytes are
  // ample; the same text serves UninstallDate and the first Files line.
  std::snprintf(date, sizeof date, "%08X", kSomeDosDate);
  TInstallation installation;
  // Pieces built as std::string(text, length) keep their embedded zero bytes, where a plain
  // literal would stop at the first one; the lengths 7, 12, 13 and 11 count every byte of each
  // literal. "\x05" stands apart from "first" because a hex escape would also swallow the hex
  // digit f.
  const std::string values =
      std::string("\0\0Path|", 7) + "\x02$i" + std::string("\0\0(Default)|", 12) + "\x05" "first" +
      std::string("\1\1Count|\4\0\0\1\0", 13) + std::string("\2\2Data|\3\0\1\2", 11);
  // Files lines pair with Contents by position, so a line added later needs its content pushed at
  // the same place, as InstallationWithTypeIcon does.
  installation.Config = {
      {"FileType", "Kipweller Config"},
      {"Flags", std::string(1, Flags)},
      {"AppName", "Ornivel"},
      {"InstallTo", Sandbox.Install()},
      {"Group", "Ornivel"},
      {"Version", "1.0"},
      {"SoftwareKey", "Ornivel"},
      {"UninstallKey", "Ornivel"},
      {"UninstallDate", date},
      {"CommandLine", "$i/ornivel"},
      {"License", "Be nice."},
      {"Files", std::string("C:\\build\\ornivel|$i|0|") + date + "\n" +
                    "C:\\build\\readme.txt|$I/doc/|0|\n"
                    "C:\\build\\shared.so|$s|1|\n"
                    "/build/self_register.so|$i|2|\n"},
      {"RegKeys", std::string("\0Sub|\1Deeper|", 13)},
      {"RegValues", values},
      {"Assns", "xyz|XYZ Document|\"$i/ornivel\" \"%1\"|$i/ornivel\n"},
      {"Icons", "Readme|$i/doc/readme.txt\nWeb site|HTTP://example.com/ornivel\n"},
  };
  std::string program = "\x7f" "ELF";
  // The program is the ELF signature plus 20000 bytes of i*7 mod 251, e.g. i = 40 gives 280 mod
  // 251 = 29; its 20004 bytes lie far below the default split of 1 << 20.
  for (int i = 0; i < 20000; ++i) program += char(i * 7 % 251);
  // In Files order: ornivel, readme.txt, shared.so, then the bytes of the library named by
  // ORNIVEL_TEST_SELF_REGISTER.
  installation.Contents = {program, "Read me.\n", "shared library", ReadFileToString(ORNIVEL_TEST_SELF_REGISTER)};
  ::setenv("ORNIVEL_SELF_REGISTER_LOG", (Sandbox.Root / "self_register.log").c_str(), 1);
  return installation;
}

void WriteStandardInstallation(const TInstallSandbox& Sandbox, const TInstallation& Installation,
                               std::size_t Split) {
  Sandbox.WriteInstallation(Installation.Config, Installation.Contents, Split);
  WriteStringToFile(Sandbox.Source() + "kipunin.exe", "#!/bin/sh\necho uninstaller\n");
}

bool RunInstaller(const TInstallSandbox& Sandbox, const std::string& Folder, const std::string& Group) {
  TBuildThread thread(Sandbox.Source(), Folder);
  thread.FillInfo();
  // Applied after FillInfo, so a non-empty Group replaces what FillInfo left there and an empty
  // one keeps it.
  if (!Group.empty()) thread.StartMenuGroup = Group;
  RunToEnd(thread);
  return thread.Success;
}

bool RunUninstaller(const std::string& Folder, std::string* ErrorLog) {
  // The installation folder is passed as both arguments; AddError is in place before FillInfo and
  // appends each message indented by two spaces and ended by CR LF, or drops it when ErrorLog is
  // null.
  TUnbuildThread thread(Folder, Folder);
  thread.AddError = [&](const std::string& Message) {
    if (ErrorLog) *ErrorLog += "  " + Message + "\r\n";
  };
  thread.FillInfo();
  RunToEnd(thread);
  return thread.Success;
}

std::string MainEntryId(const TInstallSandbox& Sandbox, const std::string& Group) {
  return MainShortcutId(Sandbox.Programs(), Group, "Ornivel");
}

std::string RunRefused(const TInstallSandbox& Sandbox, const TBoxRecorder& Boxes, const std::string& Folder) {
  const auto files = Sandbox.Files();
  const std::string registry = Sandbox.Registry();
  EXPECT_FALSE(RunInstaller(Sandbox, Folder));
  EXPECT_EQ(Sandbox.Files(), files);
  EXPECT_EQ(Sandbox.Registry(), registry);
  return Boxes.Texts();
}

void SeedSystem(const TInstallSandbox& Sandbox) {
  // OpenKey with true creates a missing key. The SharedDLLs count of 1 is named by the full path
  // of shared.so in System(), where a file with the installation's shared.so bytes is written.
  TRegistry machine(TRootKey::LocalMachine);
  machine.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other", true);
  machine.WriteString("DisplayName", "Other");
  machine.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", true);
  machine.WriteInteger(Sandbox.System() + "shared.so", 1);
  std::filesystem::create_directories(Sandbox.System());
  WriteStringToFile(Sandbox.System() + "shared.so", "shared library");
  TRegistry classes(TRootKey::ClassesRoot);
  classes.OpenKey("\\.xyz", true);
  classes.WriteString("", "otherxyz");
  classes.OpenKey("\\.xyz\\ShellNew", true);
  classes.WriteString("NullFile", "");
  classes.OpenKey("\\xyzfile", true);
  classes.WriteString("", "Other's XYZ");
  TRegistry user(TRootKey::CurrentUser);
  user.OpenKey("\\Software\\Other", true);
  user.WriteInteger("Kept", 7);
  std::filesystem::create_directories(Sandbox.Programs());
  WriteStringToFile(Sandbox.Programs() + "other.desktop", "[Desktop Entry]\nType=Application\nName=Other\n");
}

void SeedDesktop(const TInstallSandbox& Sandbox) {
  // Root/config is the sandbox's XDG_CONFIG_HOME, already made by its constructor.
  WriteStringToFile(Sandbox.Root / "config/mimeapps.list",
                    std::string("[Default Applications]\ntext/plain=viewer.desktop\n") + kXyzType + "=other.desktop\n");
  RegisterMimeType({"xyz", "XYZ Document", "", ""}, "other-xyz");
  std::filesystem::create_directories(std::filesystem::path(TypeIconFile(Sandbox)).parent_path());
  WriteStringToFile(TypeIconFile(Sandbox), "other program's icon");
}

TInstallation InstallationWithTypeIcon(const TInstallSandbox& Sandbox) {
  TInstallation installation = StandardInstallation(Sandbox);
  // Appended last to match the content pushed next; Assns is then replaced so the association's
  // icon is $i/type.png.
  installation.Set("Files", installation.Get("Files") + "C:\\build\\type.png|$i|0|\n");
  installation.Contents.push_back(TypeIcon());
  installation.Set("Assns", "xyz|XYZ Document|\"$i/ornivel\" \"%1\"|$i/type.png\n");
  return installation;
}

std::string TypeIcon() {
  QImage icon(16, 16, QImage::Format_RGB32);
  icon.fill(QColor(0x73, 0x95, 0x9B));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  icon.save(&buffer, "PNG");
  return bytes.toStdString();
}

std::string PackageFile(const TInstallSandbox& Sandbox) { return Sandbox.Root / "data/mime/packages/x-xyz-document.xml"; }

std::string TypeIconFile(const TInstallSandbox& Sandbox) {
  return Sandbox.Root / "data/icons/hicolor/16x16/mimetypes/application-x-xyz-document.png";
}

void ExpectSandboxAsBefore(const TInstallSandbox& Sandbox, std::map<std::string, std::string> Files,
                           const std::string& Registry) {
  auto after = Sandbox.Files();
  // Files arrives by value, so the two erased entries, keyed relative to Root as Files() builds
  // them, vanish only from this copy.
  for (const char* shared : {"windows/kipunin.exe", "self_register.log"}) {
    after.erase(shared);
    Files.erase(shared);
  }
  EXPECT_EQ(after, Files);
  EXPECT_EQ(Sandbox.Registry(), Registry);
}

std::string RegText(TRootKey Root, const std::string& Key, const std::string& Name) {
  TRegistry reg(Root);
  if (!reg.OpenKey("\\" + Key, false)) return "";
  const auto value = reg.ReadValue(Name);
  if (!value) return "";
  // Integers come back as decimal text, e.g. 7 as "7"; a missing key, a missing value and an empty
  // string all give "".
  return value->Type == TRegDataType::Integer ? std::to_string(value->Integer) : value->Data;
}

std::string SelfRegisterLog(const TInstallSandbox& Sandbox) {
  return ReadFileToString(Sandbox.Root / "self_register.log");
}

}  // namespace ornivel::test
