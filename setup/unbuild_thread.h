// The uninstaller's worker: reads "Uninst.kiu" and removes what it lists:
// the uninstall entry, the application's registry keys and values, the
// associations (putting backed-up keys back), the shortcuts, the files (a
// shared library only when no other program counts it any more), the
// information file and the folders made for the files.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "install_config.h"
#include "pair_file.h"
#include "setup_worker.h"

namespace ornivel {

class TOpenedFolders;

class TUnbuildThread : public TSetupWorker {
  Q_OBJECT

 public:
  // InfoDir gets a trailing "/" when it lacks one. The thread starts only
  // with Resume.
  TUnbuildThread(std::string InfoDir, std::string InstallDir, QObject* Parent = nullptr);
  ~TUnbuildThread() override;

  TPVPList Pairs;          // the content of "Uninst.kiu"
  std::string InfoDir;     // the folder of "Uninst.kiu"; ends in "/"
  std::string InstallDir;  // "$i"
  bool Success = false;    // the whole job was done

  // Shared with the window: set by FillInfo and the job.
  std::string AppName;
  bool IconsFlag = false;
  TFileList FileList;
  // Appends a line to the window's error log (from the worker's thread;
  // the window reads the log only once the job has ended).
  std::function<void(const std::string& Message)> AddError;

  // Reads InfoDir's "Uninst.kiu" when it is not read yet and sets the shared
  // texts. EInOutError "Could not open Uninst.kiu".
  void FillInfo();
  // Expands "$i", "$w" and "$s" in S, a path of the list, which becomes a
  // file name.
  void StrSub(std::string& S) const;

  // The job: RemoveSystemEntries, then the files and folders.
  void PerformUninstall();
  // Checks the whole file, then removes the registry entries, associations
  // and shortcuts; false when it stopped at a failure it reported.
  bool RemoveSystemEntries();

 signals:
  // Registry and shortcuts removed (window message 667).
  void RegDone(quintptr ThreadId);
  // Files removed (window message 668).
  void FilesDone(quintptr ThreadId);

 protected:
  void Execute() override;

 private:
  void RemoveFiles();
  void RemoveEmptySetupFolders(const TPlaceholders& P) const;

  // The file was read to its last byte and ends with its "Group" pair, as
  // every whole one does.
  bool Whole_ = true;
  // The folders of the files, opened once the list is checked: the files are
  // removed relative to them, whatever is put at their names later.
  std::unique_ptr<TOpenedFolders> Folders_;
};

}  // namespace ornivel
