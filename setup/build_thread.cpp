// The installer's worker: reading the configuration, the copy and the
// clean-up.
#include "build_thread.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <filesystem>

#include "ascii_case.h"
#include "cp1252.h"
#include "data_files.h"
#include "desktop_types.h"
#include "dos_date.h"
#include "entry_reader.h"
#include "filestuf.h"
#include "installation_records.h"
#include "new_file.h"
#include "opened_folders.h"
#include "private_temp.h"
#include "uninstall_info.h"
#include "unscramble.h"

namespace ornivel {

namespace {

constexpr int kDataFileSteps = 100000;

std::string WithSlash(std::string Folder) {
  if (Folder.empty() || Folder.back() != '/') Folder += '/';
  return Folder;
}

// Programs and scripts stay runnable once installed: the data files carry
// no file modes.
bool IsRunnable(const std::string& FirstBlock) {
  return FirstBlock.starts_with("\x7f" "ELF") || FirstBlock.starts_with("#!");
}

void RegisterLibrary(const std::string& Path) {
  void* library = ::dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return;
  if (void* entry = ::dlsym(library, "DllRegisterServer")) reinterpret_cast<long (*)()>(entry)();
  ::dlclose(library);
}

}  // namespace

TBuildThread::TBuildThread(std::string SourceDir, std::string InstallDir, QObject* Parent)
    : TSetupWorker(Parent), SourceDir(WithSlash(std::move(SourceDir))), InstallDir(std::move(InstallDir)) {}

TBuildThread::~TBuildThread() {
  // The job ends before the members it works with go.
  Cancel();
  wait();
}

void TBuildThread::FillInfo() {
  if (Pairs.empty()) {
    const std::string file = SourceDir + kConfigFileName;
    if (::access(file.c_str(), R_OK) != 0) throw EInOutError("Could not open Main.kc2");
    const std::string bytes = Unscramble(ReadFileToString(file), kConfigStartValue);
    Pairs = ReadPairList(bytes);
    Whole_ = FillsPairFile(Pairs, bytes.size());
  }
  IconsFlag = FlagBit(FindPairValue("Flags", Pairs), 3);
  AppName = FindPairValue("AppName", Pairs);
  if (InstallDir.empty()) {
    // "~" is the home of whoever installs, not of whoever packed.
    InstallDir = Cp1252ToFileName(FindPairValue("InstallTo", Pairs));
    const char* home = std::getenv("HOME");
    if ((InstallDir == "~" || InstallDir.starts_with("~/")) && home && *home)
      InstallDir = std::string(home) + InstallDir.substr(1);
  }
  if (!InstallDir.empty()) InstallDir = WithSlash(InstallDir);
  Picture = FindPairValue("Picture", Pairs);
  CommandLine = FindPairValue("CommandLine", Pairs);
  StartMenuGroup = FindPairValue("Group", Pairs);
  if (StartMenuGroup.empty()) StartMenuGroup = AppName;
  LicenseText = FindPairValue("License", Pairs);
}

void TBuildThread::StrSub(std::string& S) const { S = TextStrSub(S, PlaceholdersFor(InstallDir)); }

void TBuildThread::PathSub(std::string& S) const { S = PathStrSub(S, PlaceholdersFor(InstallDir)); }

void TBuildThread::SetStatus(const std::string& Text) { emit FilenameChanged(Cp1252ToQString(Text)); }

void TBuildThread::SetPosition(int Position) {
  Position_ = Position;
  emit ProgressPositionChanged(Position);
}

void TBuildThread::Warn(const std::string& Text) {
  Failed_ = true;
  Box(TMessageKind::mkWarning, Text, "Error");
}

void TBuildThread::Fail(const std::string& Text) {
  Failed_ = true;
  Box(TMessageKind::mkError, Text, "Error");
}

void TBuildThread::Execute() { PerformInstall(); }

void TBuildThread::PerformInstall() {
  Success = false;
  Failed_ = false;
  const int count = CountDataFiles(SourceDir);
  SetStatus("Reading configuration file ...");
  if (!AddSystemEntries()) return;
  emit ProgressMaximumChanged(count * kDataFileSteps);
  emit Label2Changed("Copying files ...");
  CopyFiles();
  Folders_.reset();
  for (const auto& [type, icon] : TypeIcons_) InstallTypeIcon(type, icon, InstallationName(InstallDir));
  const std::string temp = PrivateTempFolder();
  if (!temp.empty() && LowerAZ(SourceDir) == LowerAZ(temp))
    for (const char* name : {"Setup.zxe", "kipunin.zxe", "kipunin.exe", "main.kc2", "license.txt"})
      ::unlink((temp + name).c_str());
  if (!StagingFileName().empty()) ::unlink(StagingFileName().c_str());
  Success = !Failed_;
}

void TBuildThread::CheckDataFiles() {
  TEntryReader reader(SourceDir, CountDataFiles(SourceDir), [this](const std::string& Text) { SetStatus(Text); });
  const auto damaged = [](const TFile& File) {
    return EConfigError("The data files are damaged: " + FileNameToCp1252(File.Path) + " is not as it was packed");
  };
  for (std::size_t n = 0; n < FileList.size(); ++n) {
    CheckGate();
    if (!reader.NextEntry()) throw EDataFileError(CountDataFiles(SourceDir) + 1);
    const TFile& file = FileList[n];
    // The entry must be the file that was packed, as far as the list says
    // what that was.
    if (file.Size && *file.Size != reader.EntryLength()) throw damaged(file);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::string block = reader.ReadBlock();
    if (IsRunnable(block)) Runnable_.insert(file.Path);
    for (; !block.empty(); block = reader.ReadBlock())
      if (!file.Hash.empty()) hash.addData(QByteArrayView(block.data(), qsizetype(block.size())));
    if (!file.Hash.empty() && hash.result().toHex().toStdString() != file.Hash) throw damaged(file);
  }
  // Whatever follows the last entry is what a last entry cut short left of
  // its bytes, with or without the lengths listed.
  if (!reader.Finish() && !FileList.empty()) throw damaged(FileList.back());
}

void TBuildThread::CopyFiles() {
  const int count = CountDataFiles(SourceDir);
  double step = 0;
  TEntryReader reader(
      SourceDir, count, [this](const std::string& Text) { SetStatus(Text); },
      [&](int Number, std::int64_t Size) {
        // Whatever is left of the data file before counts as done.
        if (Number > 1) SetPosition((Number - 1) * kDataFileSteps);
        step = Size > 0 ? double(kDataFileSteps) / double(Size) : 0;
      });
  for (const TFile& file : FileList) {
    CheckGate();
    if (!reader.NextEntry()) {
      // The data files hold fewer entries than the list names.
      Fail("Could not read data file " + std::to_string(count + 1));
      return;
    }
    SetStatus(file.Path.substr(file.Path.rfind('/') + 1));
    CopyEntry(reader, file, step);
  }
  reader.Finish();
  SetPosition(count * kDataFileSteps);
}

void TBuildThread::CopyEntry(TEntryReader& Reader, const TFile& File, double& Step) {
  // What stands at the name is replaced: a link planted there is not
  // followed, nor one put for a folder since that folder was made.
  int handle = Folders_->CreateFresh(File.Path);
  if (handle < 0) Warn("Could not create file " + FileNameToCp1252(File.Path));
  bool first = true;
  try {
    for (;;) {
      CheckGate();
      const std::string block = Reader.ReadBlock();
      if (block.empty()) break;
      if (handle >= 0) {
        if (first && IsRunnable(block)) ::fchmod(handle, 0755);
        if (!WriteAll(handle, block.data(), block.size())) {
          ::close(handle);
          handle = -1;
          Folders_->Remove(File.Path);
          Warn("Could not write file " + FileNameToCp1252(File.Path));
        }
      }
      first = false;
      SetPosition(int(Position_ + double(block.size()) * Step));
    }
  } catch (...) {
    // Never leave a file half written.
    if (handle >= 0) {
      ::close(handle);
      Folders_->Remove(File.Path);
    }
    throw;
  }
  if (handle < 0) return;
  if (File.Date != 0) SetFileDosDateTime(handle, File.Date);
  ::close(handle);
  // Counted once the file is in place (and listed in "Uninst.kiu"), and once
  // per installation folder however often it is installed there.
  if (File.SharedDll) RaiseSharedCount(FileNameToCp1252(File.Path), InstallationName(InstallDir));
  if (File.SelfRegister) RegisterLibrary(File.Path);
}

}  // namespace ornivel
