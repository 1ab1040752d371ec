// The installation sandbox.
#include "install_sandbox.h"

#include <stdlib.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <filesystem>
#include <functional>

#include "filestuf.h"
#include "registry_store.h"

namespace ornivel::test {

namespace fs = std::filesystem;

TInstallSandbox::TInstallSandbox() {
  // Every variable points into Root, so the installer and libraries find their home, data, config,
  // cache, registry, Windows and System folders there; each earlier value, or its absence, is
  // saved first for the destructor.
  const std::pair<const char*, std::string> variables[] = {
      {"HOME", Root / "home"},
      {"XDG_DATA_HOME", Root / "data"},
      {"XDG_CONFIG_HOME", Root / "config"},
      // Caches that libraries write on their own (fontconfig's, when the
      // system's is stale) are no residue of an installation.
      {"XDG_CACHE_HOME", Root / "cache"},
      {"ORNIVEL_REGISTRY_DIR", Root / "registry"},
      {"ORNIVEL_WINDOWS_DIR", Windows()},
      {"ORNIVEL_SYSTEM_DIR", System()},
  };
  for (const auto& [name, value] : variables) {
    const char* old = ::getenv(name);
    Saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name, value.c_str(), 1);
  }
  // Install() is left out so tests can see the installer make it.
  for (const std::string& folder : {Source(), Windows(), System(), Programs(), Root / "home/", Root / "config/"})
    fs::create_directories(folder);
}

TInstallSandbox::~TInstallSandbox() {
  // A variable that was absent before is unset rather than set to an empty string.
  for (const auto& [name, value] : Saved_) {
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
}

void TInstallSandbox::WriteInstallation(const TPVPList& Config, const std::vector<std::string>& Contents,
                                        std::size_t Split, setup_writer::TDataForm Form) const {
  using namespace setup_writer;
  // A failed configuration write throws EInOutError naming the file, and then no data files are
  // written.
  if (!WriteStringToFile(Source() + "Main.kc2", ConfigurationBytes(Config))) throw EInOutError("Main.kc2");
  WriteDataFiles(Source(), SplitEntries(Contents, Split), Form);
}

std::string Checksum(const std::string& Content) {
  // For "abc" this gives "3 bytes, " and the decimal std::hash value, so equal maps mean equal
  // sizes and hashes per path.
  return std::to_string(Content.size()) + " bytes, " + std::to_string(std::hash<std::string>()(Content));
}

std::map<std::string, std::string> TInstallSandbox::Files() const {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(Root.Path())) {
    const std::string path = entry.path().string().substr(Root.Path().size());
    // The registry folder is skipped because Registry() lists its keys, the cache folder because
    // libraries write there on their own.
    if (path == "registry" || path.starts_with("registry/") || path == "cache" || path.starts_with("cache/")) continue;
    // Folders get a trailing "/" and an empty value, so an empty folder still shows.
    if (entry.is_directory())
      files[path + "/"] = "";
    else
      files[path] = Checksum(ReadFileToString(entry.path().string()));
  }
  return files;
}

namespace {

// Keys in order of their paths, whatever order they were made in.
void DumpKey(TRootKey Root, const std::string& Path, std::map<std::string, std::string>& Out) {
  TRegistry reg(Root);
  if (!reg.OpenKey("\\" + Path, false)) return;
  // Indexing Out creates the entry, so a key without values still appears; at the root Path is
  // empty and the key reads as the root's name and a backslash.
  std::string& out = Out[std::string(RootKeyName(Root)) + "\\" + Path];
  for (const std::string& name : reg.GetValueNames()) {
    const auto value = reg.ReadValue(name);
    // An unnamed value shows as @; for an integer its decimal number follows Data.
    out += "  " + (name.empty() ? "@" : name) + " = " + std::to_string(int(value->Type)) + ":" + value->Data +
           (value->Type == TRegDataType::Integer ? std::to_string(value->Integer) : "") + "\n";
  }
  for (const std::string& sub : reg.GetKeyNames()) DumpKey(Root, Path.empty() ? sub : Path + "\\" + sub, Out);
}

}  // namespace

std::string TInstallSandbox::Registry() const {
  std::map<std::string, std::string> keys;
  for (const TRootKey root : {TRootKey::CurrentUser, TRootKey::LocalMachine, TRootKey::ClassesRoot})
    DumpKey(root, "", keys);
  std::string out;
  for (const auto& [key, values] : keys) out += key + "\n" + values;
  return out;
}

TBoxRecorder::TBoxRecorder(TModalResult Answer) : Answer(Answer) {
  // Answer is read at each box, so a test may change it between boxes.
  SetMessageAnswerer([this](const TMessageRequest& Request) {
    Boxes.push_back(Request);
    return this->Answer;
  });
}

TBoxRecorder::~TBoxRecorder() { SetMessageAnswerer({}); }

std::string TBoxRecorder::Texts() const {
  std::string texts;
  for (const TMessageRequest& box : Boxes) texts += (box.Caption + ": " + box.Text).toStdString() + "\n";
  return texts;
}

void WaitFor(const std::function<bool()>& Done) {
  QElapsedTimer timer;
  timer.start();
  // Polls in short steps and gives up after 60000 ms without failing, leaving later expectations
  // to notice; the last processEvents delivers what was posted as Done became true.
  while (!Done() && timer.elapsed() < 60000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  QCoreApplication::processEvents();
}

void RunToEnd(TSetupWorker& Worker) {
  Worker.Resume();
  WaitFor([&] { return Worker.isFinished(); });
}

}  // namespace ornivel::test
