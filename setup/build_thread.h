// The installer's worker: reads the configuration "Main.kc2", applies it
// (folders, shared-library counts, registry keys, the uninstaller copy,
// "Uninst.kiu", the uninstall entry, values, associations, shortcuts) and
// copies every listed file out of the data files. The whole configuration is
// checked before anything is changed.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "install_config.h"
#include "pair_file.h"
#include "setup_worker.h"

namespace ornivel {

class TOpenedFolders;

class TBuildThread : public TSetupWorker {
  Q_OBJECT

 public:
  // SourceDir gets a trailing "/" when it lacks one. The thread starts only
  // with Resume.
  TBuildThread(std::string SourceDir, std::string InstallDir, QObject* Parent = nullptr);
  ~TBuildThread() override;

  TPVPList Pairs;          // the configuration, once read
  std::string SourceDir;   // "Main.kc2" and the data files; ends in "/"
  std::string InstallDir;  // "$i"
  bool Success = false;    // the whole job was done

  // What the window shows and the user chooses, shared with the window: set
  // by FillInfo, StartMenuGroup and InstallDir changed by the window before
  // Resume; FileList and UninstallFlag set by the job.
  std::string AppName, Picture, CommandLine, StartMenuGroup, LicenseText;
  bool IconsFlag = false, UninstallFlag = false;
  TFileList FileList;

  // Reads the configuration (in the calling thread) when it is not read yet
  // and sets the shared texts. EInOutError "Could not open Main.kc2".
  void FillInfo();
  // Expands "$i", "$w" and "$s" in S, a registry value's text.
  void StrSub(std::string& S) const;
  // The same for a path of the configuration, which becomes a file name.
  void PathSub(std::string& S) const;

  // The job: AddSystemEntries, then the copy, then the clean-up.
  void PerformInstall();
  // Checks the configuration, then applies it; false when it stopped at a
  // failure it reported.
  bool AddSystemEntries();

 signals:
  // The copy page's heading line, status line and progress bar.
  void Label2Changed(const QString& Text);
  void FilenameChanged(const QString& Text);
  void ProgressMaximumChanged(int Maximum);
  void ProgressPositionChanged(int Position);

 protected:
  void Execute() override;

 private:
  // The configuration as checked, ready to apply.
  struct TPlan {
    bool RegistryFlag = false;
    std::vector<std::string> Keys;
    std::vector<TRegValueRecord> Values;
    std::vector<TAssociation> Associations;
    std::vector<TIconLine> Icons;
    std::string UninstallKey;
    std::uint32_t UninstallDate = 0;
    // The desktop's file types the main shortcut's program opens, and the
    // default applications they had ("MimeDefaults" of "Uninst.kiu").
    std::vector<std::string> OpenedTypes;
    std::string MimeDefaults;
    std::string ProgramIcon;  // the icon of the first of those types
    // The Start-menu groups earlier installations into this folder made
    // besides StartMenuGroup ("EarlierGroups" of "Uninst.kiu").
    std::string EarlierGroups;
  };
  // EConfigError for anything that would not install as it stands.
  TPlan CheckConfiguration();
  void Warn(const std::string& Text);
  void Fail(const std::string& Text);
  bool CopyUninstaller(const TPlan& Plan);
  void WriteRegistry(const TPlan& Plan);
  void WriteAssociations(const TPlan& Plan);
  bool WriteShortcuts(const TPlan& Plan);
  void CopyFiles();
  // Copies the present entry to File (or skips it when File cannot be made).
  void CopyEntry(class TEntryReader& Reader, const TFile& File, double& Step);
  void SetStatus(const std::string& Text);
  void SetPosition(int Position);

  // Reads every listed file's entry out of the data files, so that damaged
  // data is found before anything is changed: each entry's length and hash
  // are compared with the list's, where it gives them. EDataFileError,
  // EConfigError for an entry that differs, or the container's error.
  void CheckDataFiles();

  bool Failed_ = false;  // a reported failure: the job is not whole
  bool Whole_ = true;    // the configuration was read to its last byte
  std::set<std::string> Runnable_;  // listed files that are programs or scripts
  // The desktop's file types and their icon files, given to the icon theme
  // once the files are in place.
  std::vector<std::pair<std::string, std::string>> TypeIcons_;
  int Position_ = 0;
  // The folders of the files, opened once as they are made, written
  // relative to them from then on.
  std::unique_ptr<TOpenedFolders> Folders_;
};

// The file name of a configuration, beside the data files.
inline constexpr const char* kConfigFileName = "Main.kc2";

}  // namespace ornivel
