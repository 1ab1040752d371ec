// The installer's worker: checking the configuration and applying it to the
// folders, the registry and the Start menu.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "build_thread.h"
#include "compressed_file.h"
#include "cp1252.h"
#include "data_files.h"
#include "desktop_records.h"
#include "desktop_types.h"
#include "dos_date.h"
#include "filestuf.h"
#include "installation_records.h"
#include "new_file.h"
#include "opened_folders.h"
#include "path_checks.h"
#include "private_temp.h"
#include "reg_util.h"
#include "shortcut.h"
#include "system_folders.h"
#include "uninstall_info.h"

namespace ornivel {

namespace {

namespace fs = std::filesystem;

bool Exists(const std::string& Path) {
  struct stat st {};
  return ::stat(Path.c_str(), &st) == 0;
}

std::string WithSlash(std::string Folder) {
  if (Folder.empty() || Folder.back() != '/') Folder += '/';
  return Folder;
}

void Need(bool Done, const std::string& What) {
  if (!Done) throw ERegistryException("Could not write the registry: " + What);
}

std::string Quoted(const std::string& S) { return "\"" + S + "\""; }

// The information file an earlier installation into this folder left.
TPVPList EarlierPairs(const std::string& InstallDir) {
  const std::string info = InstallDir + kUninstallFileName;
  // Read only from a file of that name, not through a link planted there.
  return fs::is_regular_file(fs::symlink_status(info)) ? ReadPairList(ReadFileToString(info)) : TPVPList();
}

// The files it listed: those are its own to replace. Nothing when there was
// none or its list cannot be read.
std::set<std::string> EarlierFiles(const TPVPList& Earlier, const TPlaceholders& P) {
  std::set<std::string> files;
  try {
    for (const TFile& file : ParseFileList(FindPairValue("Files", Earlier), P)) files.insert(file.Path);
  } catch (const std::exception&) {
  }
  return files;
}

// The Start-menu groups an earlier installation into this folder made,
// but for Group: their entries go with the uninstall of this one too.
std::vector<std::string> EarlierGroups(const TPVPList& Earlier, const std::string& Group) {
  std::vector<std::string> groups;
  std::vector<std::string> made = SplitLines(FindPairValue(kEarlierGroups, Earlier));
  made.insert(made.begin(), FindPairValue("Group", Earlier));
  for (const std::string& group : made)
    if (group != Group && IsPlainFileName(group) && std::find(groups.begin(), groups.end(), group) == groups.end())
      groups.push_back(group);
  return groups;
}

bool IsCounted(const std::string& Path) {
  TRegistry reg(TRootKey::LocalMachine);
  return reg.OpenKey(std::string("\\") + kSharedDllsKey, false) && reg.ReadInteger(FileNameToCp1252(Path)).value_or(0) > 0;
}

}  // namespace

TBuildThread::TPlan TBuildThread::CheckConfiguration() {
  TPlan plan;
  const std::string flags = FindPairValue("Flags", Pairs);
  UninstallFlag = FlagBit(flags, 0);
  plan.RegistryFlag = FlagBit(flags, 1);
  if (InstallDir.empty()) throw EConfigError("No installation folder is given");
  InstallDir = WithSlash(fs::absolute(InstallDir).lexically_normal().string());
  const TPlaceholders p = PlaceholdersFor(InstallDir);
  if (p.InstallDir.empty()) throw EConfigError("Setup cannot install into " + FileNameToCp1252(InstallDir));
  FileList = ParseFileList(FindPairValue("Files", Pairs), p);
  // A file in the way that this installation did not make is another
  // program's: it is neither replaced nor, later, removed with this one. A
  // shared library that is counted is there to be shared.
  const TPVPList earlierPairs = EarlierPairs(InstallDir);
  const std::set<std::string> earlier = EarlierFiles(earlierPairs, p);
  for (const TFile& file : FileList)
    if (fs::exists(fs::symlink_status(file.Path)) && !earlier.contains(file.Path) &&
        !(file.SharedDll && IsCounted(file.Path)))
      throw EConfigError("Setup will not replace " + FileNameToCp1252(file.Path) +
                         ", which another program installed. Move it away and run Setup again.");
  if (plan.RegistryFlag) {
    plan.Keys = ParseKeyList(FindPairValue("SoftwareKey", Pairs), FindPairValue("RegKeys", Pairs));
    plan.Values = ParseValueList(FindPairValue("RegValues", Pairs), plan.Keys.size());
    plan.Associations = ParseAssociations(FindPairValue("Assns", Pairs));
  }
  if (UninstallFlag) {
    plan.UninstallKey = KeyNameOf(FindPairValue("UninstallKey", Pairs));
    if (plan.UninstallKey.empty() || !IsSoundKeyPath(std::string(kUninstallKey) + "\\" + plan.UninstallKey))
      throw EConfigError("The configuration names no uninstall entry of its own");
    const std::string date = FindPairValue("UninstallDate", Pairs);
    const auto age = ParseHexDate(date);
    if (!age || !DosDateTimeToTime(*age)) throw EConfigError("Invalid UninstallDate: " + date);
    plan.UninstallDate = *age;
    if (!Exists(SourceDir + kUninstallerName) && !Exists(SourceDir + kPackedUninstallerName) &&
        !Exists(WindowsFolder() + kUninstallerName))
      throw EConfigError("Could not save uninstall information");
  }
  if (IconsFlag) {
    if (!IsPlainFileName(AppName)) throw EConfigError("The application's name cannot name a shortcut: " + AppName);
    if (!IsPlainFileName(StartMenuGroup))
      throw EConfigError("The Start menu group cannot be used: " + StartMenuGroup);
    if (GetProgramsFolder().empty()) throw EConfigError("The Start menu's Programs folder is unknown");
    plan.Icons = ParseIcons(FindPairValue("Icons", Pairs));
    std::set<std::string> ids = {MainShortcutId(GetProgramsFolder(), StartMenuGroup, AppName)};
    for (const std::string& group : EarlierGroups(earlierPairs, StartMenuGroup)) {
      ids.insert(MainShortcutId(GetProgramsFolder(), group, AppName));
      plan.EarlierGroups += group + "\n";
    }
    if (plan.RegistryFlag) {
      // The program of the main shortcut becomes the default for the types
      // it opens; what they had is kept, also over an earlier installation
      // into this folder (in any of its groups), which made itself the
      // default.
      const std::string program = PathStrSub(CommandLine, p);
      for (const TAssociation& association : plan.Associations) {
        const std::vector<std::string> command = SplitCommandLine(PathStrSub(association.Command, p));
        if (command.empty() || command[0] != program) continue;
        const std::string type = MimeTypeOf(association);
        std::string before = DefaultApplication(type);
        if (ids.contains(before)) before = MimeDefaultOf(FindPairValue(kMimeDefaults, earlierPairs), type);
        if (plan.OpenedTypes.empty()) plan.ProgramIcon = PathStrSub(association.Icon, p);
        plan.OpenedTypes.push_back(type);
        plan.MimeDefaults += type + "|" + before + "\n";
      }
    }
    for (const TIconLine& icon : plan.Icons) {
      const std::string target = PathStrSub(icon.Target, p);
      if (IsWebTarget(target) && target.find_first_of("\r\n") != std::string::npos)
        throw EConfigError("The address of the shortcut " + icon.Name + " holds a line end");
    }
  }
  return plan;
}

bool TBuildThread::AddSystemEntries() {
  if (Pairs.empty()) FillInfo();
  // A configuration cut short or damaged, or one that lists no file for the
  // data files it comes with, is not taken for a smaller one.
  if (FindPairValue("FileType", Pairs) != kConfigFileType || !Whole_) {
    Warn("File is not a valid install file");
    return false;
  }
  TPlan plan;
  try {
    plan = CheckConfiguration();
    if (FileList.empty() && CountDataFiles(SourceDir) > 0) {
      Warn("File is not a valid install file");
      return false;
    }
    CheckDataFiles();
  } catch (const EConfigError& error) {
    Fail(error.what());
    return false;
  } catch (const EDataFileError& error) {
    Fail(error.what());
    return false;
  }
  // Each folder is made and opened once, without following a link: the
  // files are written into the folders made here, whatever is put at their
  // names later.
  const TPlaceholders p = PlaceholdersFor(InstallDir);
  Folders_ = std::make_unique<TOpenedFolders>(std::vector<std::string>{p.InstallDir, p.WindowsDir, p.SystemDir});
  for (const TFile& file : FileList) {
    CheckGate();
    if (Folders_->FolderOf(file.Path, true) < 0) {
      const std::string link = Folders_->LinkMet();
      Warn("Could not create folder " + FileNameToCp1252(file.Path.substr(0, file.Path.rfind('/') + 1)) +
           (link.empty() ? std::string() : ": " + FileNameToCp1252(link) + " is a link"));
      return false;
    }
  }
  if (plan.RegistryFlag) {
    TRegistryBatch batch;
    TRegistry reg(TRootKey::CurrentUser);
    for (const std::string& key : plan.Keys) Need(reg.OpenKey("\\" + key, true), key);
    Need(batch.Commit(), "the keys");
  }
  CheckGate();
  if (UninstallFlag && !CopyUninstaller(plan)) return false;
  CheckGate();
  if (plan.RegistryFlag) {
    WriteRegistry(plan);
    WriteAssociations(plan);
  }
  CheckGate();
  if (IconsFlag) WriteShortcuts(plan);
  return true;
}

bool TBuildThread::CopyUninstaller(const TPlan& Plan) {
  const std::string windows = WindowsFolder();
  std::error_code ignored;
  fs::create_directories(windows, ignored);
  // What an installer killed while it wrote the uninstaller left goes, also
  // when it is not written again.
  RemoveLeftoverNewFiles(windows);
  // The packed uninstaller is inflated in memory: no file of it waits
  // anywhere on its way.
  const bool packed = Exists(SourceDir + kPackedUninstallerName);
  const std::string target = windows + kUninstallerName;
  // Only a file of that name counts: a link planted there is replaced.
  const auto present = fs::is_regular_file(fs::symlink_status(target)) ? FileDosDateTime(target) : std::nullopt;
  const bool copy = !present || ((packed || Exists(SourceDir + kUninstallerName)) && *present < Plan.UninstallDate);
  const std::string program = !copy  ? std::string()
                              : packed ? ReadCompressedFile(SourceDir + kPackedUninstallerName)
                                       : ReadFileToString(SourceDir + kUninstallerName);
  if (copy && (program.empty() || !PlaceNewFile(target, program, 0755, [&](int Fd) {
                 SetFileDosDateTime(Fd, Plan.UninstallDate);
                 return true;
               }))) {
    Fail("Could not save uninstall information");
    return false;
  }
  if (!PlaceNewFile(InstallDir + kUninstallFileName, UninstallInfoBytes(Pairs, StartMenuGroup, Plan.MimeDefaults, Plan.EarlierGroups))) {
    Fail("Could not save uninstall information");
    return false;
  }
  TRegistry reg(TRootKey::LocalMachine);
  const std::string key = std::string(kUninstallKey) + "\\" + Plan.UninstallKey;
  Need(reg.OpenKey("\\" + key, true), key);
  Need(reg.WriteString("DisplayName", AppName), key);
  Need(reg.WriteString("UninstallString", Quoted(FileNameToCp1252(target)) + " " +
                                              Quoted(FileNameToCp1252(InstallDir + kUninstallFileName))),
       key);
  return true;
}

void TBuildThread::WriteRegistry(const TPlan& Plan) {
  // The values go to the hive in one write.
  TRegistryBatch batch;
  TRegistry reg(TRootKey::CurrentUser);
  for (const TRegValueRecord& record : Plan.Values) {
    if (!record.Value) continue;
    const std::string& key = Plan.Keys[record.Key];
    Need(reg.OpenKey("\\" + key, true), key);
    TRegValue value = *record.Value;
    if (value.Type == TRegDataType::String) StrSub(value.Data);
    Need(reg.WriteValue(record.Name, value), key + "\\" + record.Name);
    reg.CloseKey();
  }
  Need(batch.Commit(), "the values");
}

void TBuildThread::WriteAssociations(const TPlan& Plan) {
  TRegistry reg(TRootKey::ClassesRoot);
  const std::string installation = InstallationName(InstallDir);
  for (const TAssociation& association : Plan.Associations) {
    CheckGate();
    const std::string ext = "." + association.Ext, cls = association.ClassKey();
    // The keys taken over are kept as they were, for this installation's
    // uninstaller to put back.
    TakeOverKey(reg, ext, installation);
    if (cls != ext) TakeOverKey(reg, cls, installation);
    Need(reg.OpenKey("\\" + ext, true), ext);
    if (!association.Description.empty()) {
      Need(reg.WriteString("", cls), ext);
      Need(reg.OpenKey("\\" + cls, true), cls);
      Need(reg.WriteString("", association.Description), cls);
    }
    Need(reg.OpenKey("\\" + cls + "\\shell\\open\\command", true), cls);
    std::string command = association.Command, icon = association.Icon;
    StrSub(command);
    StrSub(icon);
    Need(reg.WriteString("", command), cls + "\\shell\\open\\command");
    Need(reg.OpenKey("\\" + cls + "\\DefaultIcon", true), cls);
    Need(reg.WriteString("", icon), cls + "\\DefaultIcon");
    reg.CloseKey();
    RegisterMimeType(association, "", installation);
    if (!association.Icon.empty())
      TypeIcons_.emplace_back(MimeTypeOf(association), PathStrSub(association.Icon, PlaceholdersFor(InstallDir)));
  }
}

bool TBuildThread::WriteShortcuts(const TPlan& Plan) {
  emit Label2Changed("Adding Start Menu items ...");
  SetStatus("Application");
  const std::string group = GetProgramsFolder() + Cp1252ToFileName(StartMenuGroup) + "/";
  std::error_code ignored;
  fs::create_directories(group, ignored);
  bool written = true;
  const auto link = [&](bool Done, const std::string& File) {
    if (!Done) Warn("Could not create shortcut " + FileNameToCp1252(File));
    written = written && Done;
  };
  PathSub(CommandLine);
  // The group's entries, the type's default and its package and icon are
  // shared by the installations of one desktop identity: each is taken over.
  const std::string installation = InstallationName(InstallDir);
  const std::string main = group + Cp1252ToFileName(AppName) + ".lnk";
  TShortcutInfo program;
  program.Target = CommandLine;
  program.ShowCommand = SW_SHOW;
  program.MimeTypes = Plan.OpenedTypes;
  program.IconLocation.Path = Plan.ProgramIcon;
  link(CreateShortcut(main, program, installation) == 1, main);
  for (const std::string& type : Plan.OpenedTypes)
    TakeOverPiece(DefaultPiece(type), installation, DesktopFileId(DesktopFileName(main)));
  const std::string uninstaller = WindowsFolder() + kUninstallerName, info = InstallDir + kUninstallFileName;
  if (UninstallFlag && Exists(uninstaller) && Exists(info)) {
    TShortcutInfo shortcut;
    shortcut.Target = uninstaller;
    shortcut.Arguments = Quoted(info);
    shortcut.WorkingDirectory = InstallDir;
    // The entries of the group show the program's icon, the one icon an
    // installation is known to carry.
    shortcut.IconLocation.Path = Plan.ProgramIcon;
    link(CreateShortcut(group + "Uninstall.lnk", shortcut, installation) == 1, group + "Uninstall.lnk");
  }
  for (const TIconLine& icon : Plan.Icons) {
    CheckGate();
    const std::string base = group + Cp1252ToFileName(icon.Name);
    std::string target = icon.Target;
    PathSub(target);
    if (IsWebTarget(target)) {
      link(TakeOverPiece(FilePiece(base + ".url"), installation, "[InternetShortcut]\r\nURL=" + target), base + ".url");
    } else {
      // A document (a file that is no program) is opened, not started.
      TShortcutInfo document;
      document.Target = target;
      document.ShowCommand = SW_SHOW;
      document.Document = !Runnable_.contains(target) && ::access(target.c_str(), X_OK) != 0;
      document.IconLocation.Path = Plan.ProgramIcon;
      link(CreateShortcut(base + ".lnk", document, installation) == 1, base + ".lnk");
    }
  }
  return written;
}

}  // namespace ornivel
