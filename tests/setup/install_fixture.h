// A whole installation for the worker and window tests: a configuration
// listing files in $i, a subfolder, $s and a self-registering library,
// registry keys and values of every type, an association and shortcuts, with
// its data files and an uninstaller in the source folder.
#pragma once

#include <string>
#include <vector>

#include "install_sandbox.h"
#include "registry_store.h"

namespace ornivel::test {

struct TInstallation {
  TPVPList Config;
  std::vector<std::string> Contents;  // of the files, in list order

  // The value of a configuration pair ("" when missing); setting an empty
  // value removes the pair.
  std::string Get(const std::string& Name) const;
  void Set(const std::string& Name, const std::string& Value);
};

// Files: ornivel (a program) to $i, readme.txt to $i/doc/, shared.so to $s
// (a shared library), self_register.so to $i (self-registering); Flags as
// given.
TInstallation StandardInstallation(const TInstallSandbox& Sandbox, char Flags = 1 | 2 | 8);

// Writes the installation and a stand-in uninstaller "kipunin.exe" into the
// sandbox's source folder.
void WriteStandardInstallation(const TInstallSandbox& Sandbox, const TInstallation& Installation,
                               std::size_t Split = 1 << 20);

// Runs the install worker on the sandbox's source folder into Folder (the
// configuration's folder when empty), with the Start-menu group Group (the
// configuration's when empty), to its end; its Success.
bool RunInstaller(const TInstallSandbox& Sandbox, const std::string& Folder = "", const std::string& Group = "");
// Runs the uninstall worker of the installation in Folder to its end; its
// Success. The lines it logs are added to ErrorLog, when given.
bool RunUninstaller(const std::string& Folder, std::string* ErrorLog = nullptr);

// Runs the install worker as RunInstaller does, expecting it to refuse and
// to leave every file and key as it was; the texts of its boxes.
std::string RunRefused(const TInstallSandbox& Sandbox, const TBoxRecorder& Boxes, const std::string& Folder = "");

// The type of the standard installation's association in the desktop's
// MIME database, and the main entry's desktop-file id in the group Group.
inline constexpr const char* kXyzType = "application/x-xyz-document";
std::string MainEntryId(const TInstallSandbox& Sandbox, const std::string& Group);

// What a system holds before the installation: another program's uninstall
// entry, shared-library count (of shared.so, which it installed too),
// association (.xyz and its class xyzfile) and desktop entry.
void SeedSystem(const TInstallSandbox& Sandbox);

// The rest of a desktop as a user's holds it before the installation:
// viewer.desktop the default for text/plain and other.desktop for the
// association's type, whose package (naming the icon "other-xyz") and icon
// another program installed.
void SeedDesktop(const TInstallSandbox& Sandbox);
// The standard installation with an association whose icon is a picture it
// carries (type.png, TypeIcon()), so that the type gets an icon of the
// desktop's theme.
TInstallation InstallationWithTypeIcon(const TInstallSandbox& Sandbox);
// A small square PNG picture.
std::string TypeIcon();
// The type's package and its icon in the desktop's icon theme.
std::string PackageFile(const TInstallSandbox& Sandbox);
std::string TypeIconFile(const TInstallSandbox& Sandbox);

// The sandbox holds Files and Registry again, but for the shared uninstaller
// and the self-registering library's log.
void ExpectSandboxAsBefore(const TInstallSandbox& Sandbox, std::map<std::string, std::string> Files,
                           const std::string& Registry);

// The value of a registry value as text ("" when missing).
std::string RegText(TRootKey Root, const std::string& Key, const std::string& Name);

// The self-registering library's log of the sandbox.
std::string SelfRegisterLog(const TInstallSandbox& Sandbox);

}  // namespace ornivel::test
