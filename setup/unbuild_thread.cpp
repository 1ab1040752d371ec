// The uninstaller's worker.
#include "unbuild_thread.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "cp1252.h"
#include "desktop_records.h"
#include "desktop_types.h"
#include "filestuf.h"
#include "installation_records.h"
#include "new_file.h"
#include "opened_folders.h"
#include "path_checks.h"
#include "reg_util.h"
#include "shortcut.h"
#include "system_folders.h"
#include "uninstall_info.h"

namespace ornivel {

namespace {

std::string WithSlash(std::string Folder) {
  if (Folder.empty() || Folder.back() != '/') Folder += '/';
  return Folder;
}

}  // namespace

TUnbuildThread::TUnbuildThread(std::string InfoDir, std::string InstallDir, QObject* Parent)
    : TSetupWorker(Parent), InfoDir(WithSlash(std::move(InfoDir))), InstallDir(std::move(InstallDir)) {}

TUnbuildThread::~TUnbuildThread() {
  // The job ends before the members it works with go.
  Cancel();
  wait();
}

void TUnbuildThread::FillInfo() {
  if (Pairs.empty()) {
    const int handle = OpenDataFile(InfoDir + kUninstallFileName, fmShareDenyNone);
    if (handle < 0) throw EInOutError("Could not open Uninst.kiu");
    ::close(handle);
    const std::string bytes = ReadFileToString(InfoDir + kUninstallFileName);
    Pairs = ReadPairList(bytes);
    Whole_ = FillsPairFile(Pairs, bytes.size()) && !Pairs.empty() && Pairs.back().Name == "Group";
  }
  IconsFlag = FlagBit(FindPairValue("Flags", Pairs), 3);
  AppName = FindPairValue("AppName", Pairs);
}

void TUnbuildThread::StrSub(std::string& S) const { S = PathStrSub(S, PlaceholdersFor(InstallDir)); }

void TUnbuildThread::Execute() { PerformUninstall(); }

void TUnbuildThread::PerformUninstall() {
  Success = false;
  if (!RemoveSystemEntries()) return;
  RemoveFiles();
  emit FilesDone(ThreadId());
  Success = true;
}

bool TUnbuildThread::RemoveSystemEntries() {
  if (Pairs.empty()) FillInfo();
  if (FindPairValue("FileType", Pairs) != kUninstallFileType || !Whole_) {
    Box(TMessageKind::mkWarning, "File is not a valid install file", "Error");
    return false;
  }
  const TPlaceholders p = PlaceholdersFor(InstallDir);
  std::vector<std::string> keys;
  std::vector<TRegValueRecord> values;
  std::vector<TAssociation> associations;
  std::vector<TIconLine> icons;
  const std::string uninstallKey = KeyNameOf(FindPairValue("UninstallKey", Pairs));
  const std::string group = FindPairValue("Group", Pairs);
  // Every group this installation made, also into the same folder before.
  std::vector<std::string> groups = {group};
  for (const std::string& earlier : SplitLines(FindPairValue(kEarlierGroups, Pairs)))
    if (std::find(groups.begin(), groups.end(), earlier) == groups.end()) groups.push_back(earlier);
  // Whether a piece without a record may be this installation's.
  const bool recorded = FindPairValue(kDesktopRecords, Pairs) == "1";
  // The whole file is read before anything is removed.
  try {
    FileList = ParseFileList(FindPairValue("Files", Pairs), p);
    // Without a SoftwareKey the list would start at the user's whole
    // "Software" key: nothing of it is touched.
    if (!KeyNameOf(FindPairValue("SoftwareKey", Pairs)).empty()) {
      keys = ParseKeyList(FindPairValue("SoftwareKey", Pairs), FindPairValue("RegKeys", Pairs));
      values = ParseValueList(FindPairValue("RegValues", Pairs), keys.size());
    }
    associations = ParseAssociations(FindPairValue("Assns", Pairs));
    if (!uninstallKey.empty() && !IsSoundKeyPath(std::string(kUninstallKey) + "\\" + uninstallKey))
      throw EConfigError("The uninstall entry is not a key name: " + uninstallKey);
    if (IconsFlag) {
      icons = ParseIcons(FindPairValue("Icons", Pairs));
      if (!IsPlainFileName(AppName) || !std::all_of(groups.begin(), groups.end(), IsPlainFileName))
        throw EConfigError("The shortcuts' group or name is not a plain name");
    }
  } catch (const EConfigError& error) {
    Box(TMessageKind::mkError, error.what(), "Error");
    return false;
  }
  Folders_ = std::make_unique<TOpenedFolders>(std::vector<std::string>{p.InstallDir, p.WindowsDir, p.SystemDir});
  for (const TFile& file : FileList) Folders_->FolderOf(file.Path);
  // What a killed setup program left half written in the shared Windows
  // folder goes now; in the group's folder and the installation's, before
  // they are removed.
  RemoveLeftoverNewFiles(WindowsFolder());
  CheckGate();
  if (!uninstallKey.empty()) {
    TRegistry reg(TRootKey::LocalMachine);
    DeleteKeyTree(reg, std::string(kUninstallKey) + "\\" + uninstallKey);
  }
  {
    // The values and keys go from the hive in one write.
    TRegistryBatch batch;
    TRegistry user(TRootKey::CurrentUser);
    for (const TRegValueRecord& record : values) {
      if (!record.Value) continue;
      if (user.OpenKey("\\" + keys[record.Key], false)) user.DeleteValue(record.Name);
      user.CloseKey();
    }
    for (const std::string& key : keys) DeleteKeyTree(user, key);
    batch.Commit();
  }
  CheckGate();
  TRegistry classes(TRootKey::ClassesRoot);
  const std::string installation = InstallationName(InstallDir);
  for (const TAssociation& association : associations) {
    // What this installation made goes, and what it replaced comes back,
    // only while the keys are still its own.
    const std::string ext = "." + association.Ext, cls = association.ClassKey();
    if (cls != ext) GiveBackKey(classes, cls, installation);
    GiveBackKey(classes, ext, installation);
    UnregisterMimeType(association, installation, recorded);
    RemoveTypeIcon(MimeTypeOf(association), installation, recorded);
  }
  // The default applications come back while the program is still theirs;
  // an installation recorded before the desktop's pieces were has only its
  // information file's list.
  if (IconsFlag && !GetProgramsFolder().empty()) {
    for (const std::string& line : SplitLines(FindPairValue(kMimeDefaults, Pairs))) {
      const std::string type = line.substr(0, line.find('|'));
      if (type.empty() || GiveBackPiece(DefaultPiece(type), installation) || recorded) continue;
      for (const std::string& made : groups)
        if (DefaultApplication(type) == MainShortcutId(GetProgramsFolder(), made, AppName))
          SetDefaultApplication(type, MimeDefaultOf(FindPairValue(kMimeDefaults, Pairs), type));
    }
  }
  CheckGate();
  const std::string programs = GetProgramsFolder();
  for (const std::string& made : IconsFlag && !programs.empty() ? groups : std::vector<std::string>()) {
    const std::string folder = programs + Cp1252ToFileName(made) + "/";
    // An entry another installation took over, or had before, stays as that
    // one's.
    const auto remove = [&](const std::string& File) { RemovePiece(FilePiece(File), installation, recorded); };
    RemoveLeftoverNewFiles(folder);
    remove(DesktopFileName(folder + Cp1252ToFileName(AppName) + ".lnk"));
    remove(DesktopFileName(folder + "Uninstall.lnk"));
    for (const TIconLine& icon : icons) {
      std::string target = icon.Target;
      StrSub(target);
      const std::string file = folder + Cp1252ToFileName(icon.Name);
      remove(IsWebTarget(target) ? file + ".url" : DesktopFileName(file + ".lnk"));
    }
    ::rmdir(folder.c_str());
  }
  emit RegDone(ThreadId());
  return true;
}

void TUnbuildThread::RemoveFiles() {
  const std::string installation = InstallationName(InstallDir);
  const TPlaceholders p = PlaceholdersFor(InstallDir);
  for (const TFile& file : FileList) {
    CheckGate();
    // In the shared Windows and System folders only the files whose count
    // this installation holds, and only when nobody else counts them.
    if (file.SharedDll || !file.Path.starts_with(p.InstallDir + "/"))
      if (!LowerSharedCount(FileNameToCp1252(file.Path), installation)) continue;
    Folders_->Remove(file.Path);
  }
  ::unlink((InfoDir + kUninstallFileName).c_str());
  RemoveLeftoverNewFiles(InfoDir);
  // The folders made for the files, deepest first, within the installation
  // folder only; a folder still holding something stays.
  const std::string install = PlaceholdersFor(InstallDir).InstallDir + "/";
  std::set<std::string> folders;
  for (const TFile& file : FileList)
    for (std::string folder = file.Path.substr(0, file.Path.rfind('/'));
         folder.size() > install.size() && folder.starts_with(install); folder = folder.substr(0, folder.rfind('/')))
      folders.insert(folder);
  std::vector<std::string> deepestFirst(folders.begin(), folders.end());
  std::sort(deepestFirst.begin(), deepestFirst.end(),
            [](const std::string& A, const std::string& B) { return A.size() > B.size(); });
  for (const std::string& folder : deepestFirst) Folders_->RemoveFolder(folder);
  if (::rmdir(InfoDir.c_str()) != 0 && AddError) AddError("Could not remove directory " + InfoDir);
  RemoveEmptySetupFolders(p);
}

// The System folder, the folder it shares with the Windows folder, and the
// programs folder go when this installation leaves them empty; rmdir keeps
// any that still hold something, the Windows folder with kipunin.exe among them.
void TUnbuildThread::RemoveEmptySetupFolders(const TPlaceholders& P) const {
  const std::string system = P.SystemDir + "/";
  const bool usedSystem = std::any_of(FileList.begin(), FileList.end(),
                                      [&](const TFile& File) { return File.Path.starts_with(system); });
  if (usedSystem && ::rmdir(P.SystemDir.c_str()) == 0) {
    const std::filesystem::path shared = std::filesystem::path(P.SystemDir).parent_path();
    if (shared == std::filesystem::path(P.WindowsDir).parent_path()) ::rmdir(shared.c_str());
  }
  const std::string programs = GetProgramsFolder();
  if (IconsFlag && !programs.empty()) ::rmdir(programs.c_str());
}

}  // namespace ornivel
