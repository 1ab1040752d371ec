#include "settings.h"

#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>

#include "constants.h"
#include "cp1252.h"
#include "main_window.h"
#include "registry_store.h"
#include "shell_open.h"
#include "window_place.h"
#include "work_area_widget.h"

namespace ornivel {

namespace {

// Registry strings are code page 1252 text; paths are the system's bytes.
std::string StoredPath(const std::string& Path) {
  return QStringToCp1252(QFile::decodeName(QByteArray::fromStdString(Path)));
}
std::string PathFromStore(const std::string& Text) { return QFile::encodeName(Cp1252ToQString(Text)).toStdString(); }

std::string NativeFolder(const QString& Folder) { return QFile::encodeName(Folder).toStdString(); }

// Where the "Saved ..." folders go: the user's documents folder, never the
// program's folder, which its uninstaller must be able to remove.
std::string SavedFoldersBase() {
  return NativeFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)) + "/Ornivel/";
}

std::string BoolText(bool B) { return B ? "True" : "False"; }

const std::string RecentEntryName = "MRU Entry ";

// N for a value named "MRU Entry N" in any letter case (as the registry
// compares names); 0 for any other name.
std::size_t RecentEntryNumber(const std::string& Name) {
  if (Name.size() <= RecentEntryName.size()) return 0;
  for (std::size_t k = 0; k < RecentEntryName.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(Name[k])) !=
        std::tolower(static_cast<unsigned char>(RecentEntryName[k])))
      return 0;
  std::size_t N = 0;
  for (std::size_t k = RecentEntryName.size(); k < Name.size(); ++k) {
    if (Name[k] < '0' || Name[k] > '9' || N > 100000) return 0;
    N = N * 10 + std::size_t(Name[k] - '0');
  }
  return N;
}

void PutInt(std::string& Bytes, std::int32_t V) {
  const auto U = static_cast<std::uint32_t>(V);
  for (int Shift = 0; Shift < 32; Shift += 8) Bytes += char((U >> Shift) & 0xFF);
}

std::int32_t IntAt(const std::string& Bytes, std::size_t Index) {
  std::uint32_t U = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    const std::size_t At = Index * 4 + k;
    if (At < Bytes.size()) U |= std::uint32_t(static_cast<unsigned char>(Bytes[At])) << (8 * k);
  }
  return static_cast<std::int32_t>(U);
}

// A stored place of the window fitted to the free area of the screen it
// lies on (else of the window's own screen): a damaged or hand-edited value
// must not make a window larger than the screen, nor one out of sight. The
// frame is counted where it is known already; the window fits itself again
// once it has one (TForm1::FitFrameToScreen).
QRect FitToScreen(const QWidget& Window, QPoint At, QSize Size) {
  QScreen* On = QGuiApplication::screenAt(At);
  if (!On) On = Window.screen();
  if (!On) return QRect(At, Size.boundedTo(QSize(0x7FFF, 0x7FFF)));
  const QRect Frame = Window.frameGeometry(), Inside = Window.geometry();
  const QMargins Margins(Inside.left() - Frame.left(), Inside.top() - Frame.top(), Frame.right() - Inside.right(),
                         Frame.bottom() - Inside.bottom());
  // At is the inside's corner; the fitting places the frame's (far-off
  // values brought near first, so that the frame's corner is a number).
  const auto Near = [](int V) { return std::clamp(V, -0x10000000, 0x10000000); };
  const QPoint Corner(Margins.left(), Margins.top());
  const QRect Place = FitFramedWindow(On->availableGeometry(), Window.minimumSize(),
                                      QPoint(Near(At.x()), Near(At.y())) - Corner, Size, Margins);
  return Place.translated(Corner);
}

class TToolTipSwitch : public QObject {
 public:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::ToolTip && !EnvironmentInfo.ShowTips) return true;
    return QObject::eventFilter(Watched, Event);
  }
};

// The reading of one settings key; each Read answers false where the
// reading stops.
class TSettingsReader {
 public:
  explicit TSettingsReader(TRegistry& Reg) : Reg_(Reg) {}

  // A present value of another type stops; a missing one is empty.
  bool Optional(const char* Name, TRegDataType Type, std::optional<TRegValue>& Out) {
    Out = Reg_.ReadValue(Name);
    return !Out || Out->Type == Type;
  }
  bool Integer(const char* Name, std::int32_t& Out) {
    const auto V = Reg_.ReadValue(Name);
    if (!V || V->Type != TRegDataType::Integer) return false;
    Out = V->Integer;
    return true;
  }
  bool String(const std::string& Name, std::optional<std::string>& Out) {
    std::optional<TRegValue> V;
    if (!Optional(Name.c_str(), TRegDataType::String, V)) return false;
    Out = V ? std::optional(V->Data) : std::nullopt;
    return true;
  }
  bool Folder(const char* Name, std::string& Dir) {
    std::optional<std::string> Text;
    if (!String(Name, Text)) return false;
    if (Text && !Text->empty()) Dir = PathFromStore(*Text);
    return true;
  }
  // True exactly for "True"; with TrueUnlessFalse, true unless exactly "False".
  bool Boolean(const char* Name, bool& Out, bool TrueUnlessFalse = false) {
    std::optional<std::string> Text;
    if (!String(Name, Text)) return false;
    Out = TrueUnlessFalse ? Text != "False" : Text == "True";
    return true;
  }

 private:
  TRegistry& Reg_;
};

bool ReadValues(TRegistry& Reg, TForm1& F) {
  TSettingsReader R(Reg);
  TOrnivelCanvas& WA = F.WorkArea();

  std::optional<TRegValue> Coords;
  if (!R.Optional("WindowCoords", TRegDataType::Binary, Coords)) return false;
  if (Coords && Coords->Data.size() > 16) return false;
  const std::string Bytes = Coords ? Coords->Data : std::string();
  // Top, left, height, width, each read as it was written; without a stored
  // place the window opens at the top left corner, at a size that shows it
  // whole rather than at its minimum.
  const QSize Size = Coords ? QSize(IntAt(Bytes, 3), IntAt(Bytes, 2)) : F.FirstStartSize();
  const QRect Place = FitToScreen(F, QPoint(IntAt(Bytes, 1), IntAt(Bytes, 0)), Size);
  // The inside's place, which the window keeps whether it starts in the
  // normal state or maximised and is restored later.
  F.setGeometry(Place);
  F.NormalPlace = Place;

  std::int32_t Length = 0;
  if (!R.Integer("MRULength", Length) || Length < -128 || Length > 127) return false;
  F.MRU->SetCapacity(Length);
  for (std::int32_t N = F.MRU->Capacity; N >= 1; --N) {
    std::optional<std::string> Path;
    if (!R.String(RecentEntryName + std::to_string(N), Path)) return false;
    if (Path) F.MRU->AddFile(PathFromStore(*Path));
  }

  if (!R.Folder("Current Directory", F.DocumentDir) || !R.Folder("PDF Directory", F.PDFDir) ||
      !R.Folder("Plugins Directory", F.PluginsDir))
    return false;
  if (!R.Boolean("Show PDF On Export", EnvironmentInfo.StartPDF) ||
      !R.Boolean("Start in Full Screen mode", WA.FullScreen) || !R.Boolean("Create Outline Tree", WA.ShowOutlines))
    return false;

  std::int32_t PageListHeight = 0;
  if (!R.Integer("Pagelist splitter position", PageListHeight)) return false;
  if (PageListHeight >= 0 && PageListHeight <= 0x7FFF) F.SetPageListHeight(PageListHeight);

  if (!R.Boolean("Confirm Object Deletion", EnvironmentInfo.ConfirmDelete) ||
      !R.Boolean("Show Object Properties on Stencil Double-click", EnvironmentInfo.ShowPropsOnAdd) ||
      !R.Boolean("Show Document Properties on File-New", EnvironmentInfo.ShowDocProps) ||
      !R.Boolean("Show Tooltips", EnvironmentInfo.ShowTips, true))
    return false;
  ApplyShowTips();
  if (!R.Boolean("Snap to Grid", WA.SnapToGrid)) return false;

  std::int32_t Grid = 0;
  if (!R.Integer("Grid size", Grid)) return false;
  // Only what the options can set; anything else keeps the default.
  if (Grid >= 0 && Grid <= 65535) WA.GridSize = Grid;

  // Kept as the PDF folder is; and a window closed maximised opens so.
  bool Maximised = false;
  if (!R.Folder("SVG Directory", F.SVGDir) || !R.Boolean("Maximised", Maximised)) return false;
  if (Maximised) F.setWindowState(F.windowState() | Qt::WindowMaximized);
  return true;
}

}  // namespace

void SetDefaultDirectories(TForm1& F) {
  const std::string Program = NativeFolder(ProgramFolder());
  const std::string Saved = SavedFoldersBase();
  F.DocumentDir = Saved + "Saved Documents/";
  F.PDFDir = Saved + "Saved PDF Documents/";
  F.SVGDir = Saved + "Saved SVG Documents/";
  F.PluginsDir = Program + "Plugins/";
  EnvironmentInfo.StartPDF = true;
  EnvironmentInfo.ConfirmDelete = true;
  EnvironmentInfo.ShowPropsOnAdd = true;
  EnvironmentInfo.ShowTips = true;
  ApplyShowTips();
  if (F.MRU) F.MRU->SetCapacity(10);
}

bool ReadSettings(TForm1& F) {
  TRegistry Reg(TRootKey::CurrentUser);
  for (auto It = SettingsVersions.rbegin(); It != SettingsVersions.rend(); ++It) {
    if (Reg.OpenKey(SettingsKeyBase + *It, false)) {
      ReadValues(Reg, F);
      return true;
    }
  }
  return false;
}

bool WriteSettings(TForm1& F) {
  // Every value goes to the hive in one write.
  TRegistryBatch Batch;
  TRegistry Reg(TRootKey::CurrentUser);
  if (!Reg.OpenKey(SettingsKey, true)) return false;
  // The normal bounds of the window's inside, whatever its state, as last
  // seen in the normal state: what the start gives the window again.
  const bool InNormalState = !(F.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
  const QRect Normal = InNormalState || !F.NormalPlace.isValid() ? F.geometry() : F.NormalPlace;
  std::string Coords;
  for (const int V : {Normal.top(), Normal.left(), Normal.height(), Normal.width()}) PutInt(Coords, V);

  TOrnivelCanvas& WA = F.WorkArea();
  bool Ok = Reg.WriteBinary("WindowCoords", Coords) && Reg.WriteInteger("MRULength", F.MRU->Capacity);
  const std::size_t Recent = F.MRU->Files ? F.MRU->Files->size() : 0;
  for (std::size_t i = 0; i < Recent; ++i)
    Ok = Reg.WriteString(RecentEntryName + std::to_string(i + 1), StoredPath((*F.MRU->Files)[i])) && Ok;
  // Entries past the list's end, left by a longer list, would come back.
  for (const std::string& Name : Reg.GetValueNames())
    if (RecentEntryNumber(Name) > Recent) Ok = Reg.DeleteValue(Name) && Ok;
  const struct {
    const char* Name;
    std::string Text;
  } Strings[] = {
      {"Current Directory", StoredPath(F.DocumentDir)},
      {"PDF Directory", StoredPath(F.PDFDir)},
      {"Plugins Directory", StoredPath(F.PluginsDir)},
      {"Show PDF On Export", BoolText(EnvironmentInfo.StartPDF)},
      {"Start in Full Screen mode", BoolText(WA.FullScreen)},
      {"Create Outline Tree", BoolText(WA.ShowOutlines)},
  };
  for (const auto& S : Strings) Ok = Reg.WriteString(S.Name, S.Text) && Ok;
  Ok = Reg.WriteInteger("Pagelist splitter position", F.LPanelSplitter->sizes().value(0)) && Ok;
  const struct {
    const char* Name;
    bool Value;
  } Switches[] = {
      {"Confirm Object Deletion", EnvironmentInfo.ConfirmDelete},
      {"Show Object Properties on Stencil Double-click", EnvironmentInfo.ShowPropsOnAdd},
      {"Show Document Properties on File-New", EnvironmentInfo.ShowDocProps},
      {"Show Tooltips", EnvironmentInfo.ShowTips},
      {"Snap to Grid", WA.SnapToGrid},
  };
  for (const auto& S : Switches) Ok = Reg.WriteString(S.Name, BoolText(S.Value)) && Ok;
  Ok = Reg.WriteInteger("Grid Size", WA.GridSize) && Ok;
  Ok = Reg.WriteString("SVG Directory", StoredPath(F.SVGDir)) && Ok;
  Ok = Reg.WriteString("Maximised", BoolText(F.isMaximized())) && Ok;

  // The machine-wide key is only made sure of; nothing is stored there.
  TRegistry Machine(TRootKey::LocalMachine);
  Ok = Machine.OpenKey(SettingsKeyBase, true) && Ok;
  return Batch.Commit() && Ok;
}

void ApplyShowTips() {
  static QPointer<TToolTipSwitch> Switch;
  if (!Switch && qApp) {
    Switch = new TToolTipSwitch;
    Switch->setParent(qApp);
    qApp->installEventFilter(Switch);
  }
}

}  // namespace ornivel
