// A machine of its own for one installation test: the home, data, config,
// registry, Windows and System folders all lie in one temporary folder, so
// that what an installation leaves behind can be listed file by file and key
// by key, and tests running side by side share nothing.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "message_boxes.h"
#include "pair_file.h"
#include "setup_worker.h"
#include "setup_writer.h"
#include "temp_folder.h"

namespace ornivel::test {

class TInstallSandbox {
 public:
  TInstallSandbox();
  ~TInstallSandbox();
  TInstallSandbox(const TInstallSandbox&) = delete;
  TInstallSandbox& operator=(const TInstallSandbox&) = delete;

  TTempFolder Root;
  // Folders below Root, each ending in "/": the installer's source folder
  // (made), the installation folder (not made), $w, $s and the Programs
  // folder (made, as a system has them).
  std::string Source() const { return Root / "source/"; }
  std::string Install() const { return Root / "program/"; }
  std::string Windows() const { return Root / "windows/"; }
  std::string System() const { return Root / "system/"; }
  std::string Programs() const { return Root / "data/applications/"; }

  // Writes the configuration "Main.kc2" and data files holding Contents in
  // order, split at Split bytes, into Source().
  void WriteInstallation(const TPVPList& Config, const std::vector<std::string>& Contents,
                         std::size_t Split = 1 << 20,
                         setup_writer::TDataForm Form = setup_writer::TDataForm::Container) const;

  // Every folder ("name/") and file below Root with the Checksum of its
  // content, the registry and cache folders aside.
  std::map<std::string, std::string> Files() const;
  // Every key with its values, of all three root keys, one line each.
  std::string Registry() const;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> Saved_;
};

// The length and a hash of Content.
std::string Checksum(const std::string& Content);

// Records every message box and answers it.
class TBoxRecorder {
 public:
  explicit TBoxRecorder(TModalResult Answer = TModalResult::mrYes);
  ~TBoxRecorder();
  TBoxRecorder(const TBoxRecorder&) = delete;
  TBoxRecorder& operator=(const TBoxRecorder&) = delete;

  TModalResult Answer;
  std::vector<TMessageRequest> Boxes;
  // "Caption: Text" of each box, one per line.
  std::string Texts() const;
};

// Starts the worker and keeps the window thread's events going (its boxes
// among them) until it has ended.
void RunToEnd(TSetupWorker& Worker);
// Keeps events going until Done holds (at most about a minute).
void WaitFor(const std::function<bool()>& Done);

// A DOS date-time: 2024-03-15 10:20:30.
constexpr std::uint32_t kSomeDosDate = (44u << 25) | (3u << 21) | (15u << 16) | (10u << 11) | (20u << 5) | 15u;

}  // namespace ornivel::test
