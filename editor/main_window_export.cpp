// The main window's export commands, Generate PDF and Generate SVG, and the
// handler of the work area's section reports.
#include <QCoreApplication>
#include <QDir>
#include <exception>
#include <limits>

#include "busy_cursor.h"
#include "constants.h"
#include "export_files.h"
#include "file_dialogs.h"
#include "filestuf.h"
#include "main_window.h"
#include "message_log.h"
#include "path_text.h"
#include "restore.h"
#include "shell_open.h"
#include "work_area_widget.h"

namespace ornivel {

namespace {

// A save dialog without the overwrite question, starting in Dir at Proposed.
auto ExportDialog(QWidget* Owner, const char* Title, const char* Filter) {
  return [Owner, Title, Filter](const std::string& Dir, const std::string& Proposed) -> std::optional<std::string> {
    const QString Start = Dir.empty() ? PathText(Proposed) : QDir(PathText(Dir)).filePath(PathText(Proposed));
    const QString Chosen = ChooseFile(Owner, Title, Start, Filter, true);
    if (Chosen.isEmpty()) return std::nullopt;
    return NativePath(Chosen);
  };
}

// The length of an export's text as the commands report it.
std::int32_t Length(const std::string& Text) {
  return std::int32_t(std::min<std::size_t>(Text.size(), std::size_t(std::numeric_limits<std::int32_t>::max())));
}

// The chosen name with Extension: its own extension kept when it is that
// one in any letter case (which is another file name here), else replaced.
std::string ExportName(const std::string& Chosen, const std::string& Extension) {
  const QString Name = QFileInfo(PathText(Chosen)).fileName();
  if (Name.endsWith(PathText(Extension), Qt::CaseInsensitive) && Name.size() > qsizetype(Extension.size()))
    return Chosen;
  return ForceExtension(Chosen, Extension);
}

}  // namespace

void TForm1::SetUpExport() {
  SavePDF = ExportDialog(this, "Save as PDF", "PDF Document (*.pdf);;All files (*)");
  SaveSVG = ExportDialog(this, "Save as SVG", "SVG Document (*.SVG);;All files (*)");
  TOrnivelCanvas& WA = WorkArea();
  WA.OnWritingSection = [this](TOrnivelCanvas&, TPDFSection Section, std::int32_t Code) {
    WorkAreaWritingSection(Section, Code);
  };
  // The window stays live during an export, but no click or key may change
  // the document that the writer reads in place. Each section's text goes to
  // the status bar and the log as it comes; a pass over the messages shows
  // the latest, once a frame.
  WA.ProcessMessagesHook = [this] {
    if (ExportClock() - LastExportPass < ExportFrame) return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    LastExportPass = ExportClock();
  };
}

void TForm1::ExportStage(const std::string& Text) {
  Stage(Text);
  LastExportPass = ExportClock();
}

std::string TForm1::SectionText(TPDFSection Section, std::int32_t Code) {
  const std::string N = std::to_string(Code);
  switch (int(Section)) {
    case int(TPDFSection::psHeader):
      return "Creating PDF header ...";
    case int(TPDFSection::psTrailer):
      return "Creating PDF trailer ...";
    case int(TPDFSection::psXref):
      return "Creating cross reference table ...";
    case int(TPDFSection::psResource):
      return "Creating object resource " + N + " ...";
    case int(TPDFSection::psFont):
      return "Creating font " + N + " ...";
    case int(TPDFSection::psOutline):
      return "Creating outline for page " + N + " ...";
    case int(TPDFSection::psPage):
      return "Creating page " + N + " ...";
    default:
      return "";
  }
}

void TForm1::WorkAreaWritingSection(TPDFSection Section, std::int32_t Code) {
  const std::string Text = SectionText(Section, Code);
  SetStatusText(Text);
  AddLogMessage(Text);
}

std::int32_t TForm1::ExportPDF(const std::string& Path) {
  if (!CanWriteFile(Path)) return -1;
  TRestore<bool> Running(Exporting, false);
  Exporting = true;
  TBusyCursor Cursor(Busy);
  ExportStage("Generating PDF code ...");
  const std::string PDF = WorkArea().GeneratePDF();
  SetStatusText("Saving PDF ...");
  if (!WriteStringToFile(Path, PDF)) {
    SetStatusText("");
    return -1;
  }
  const std::int32_t Written = Length(PDF);
  SetStatusText(std::to_string(Written) + " bytes written to " + Path);
  return Written;
}

std::int32_t TForm1::ExportSVG(const std::string& Path) {
  PicturesNotWritten.clear();
  if (!CanWriteFile(Path)) return -1;
  TRestore<bool> Running(Exporting, false);
  Exporting = true;
  TBusyCursor Cursor(Busy);
  ExportStage("Generating SVG code ...");
  TSVGOutput Out;
  WorkArea().GenerateSVG(Out, Path);
  SetStatusText("Saving SVG ...");
  const TSVGFilesOutcome Outcome = WriteSVGFiles(
      Path, Out, [this](const std::string& Name) { SetStatusText("Saving resource " + Name + " ..."); });
  if (!Outcome.TextWritten) {
    SetStatusText("");
    return -1;
  }
  PicturesNotWritten = Outcome.NotWritten;
  const std::int32_t Written = Length(Out.Text);
  SetStatusText(std::to_string(Written) + " bytes written to " + Path);
  return Written;
}

bool TForm1::ExportCommand(const char* Caption, const std::string& Extension, std::string& Dir,
                           const std::function<std::optional<std::string>(const std::string&, const std::string&)>& Choose,
                           std::int32_t (TForm1::*Export)(const std::string&)) {
  const std::string Proposed = FileName == UntitledName
                                   ? "untitled" + Extension
                                   : ForceExtension(NativePath(QFileInfo(PathText(FileName)).fileName()), Extension);
  const std::optional<std::string> Chosen = Choose(Dir, Proposed);
  if (!Chosen) return false;
  const std::string Path = ExportName(*Chosen, Extension);
  Dir = FolderOf(Path);
  std::int32_t Written = -1;
  SetLastWriteError("");
  try {
    Written = (this->*Export)(Path);
  } catch (const std::exception& E) {
    // Nothing was written; the hourglass is down again.
    SetStatusText("");
    ShowError(QString::fromStdString(E.what()), ProductName);
    return false;
  }
  if (Written < 0) {
    const std::string& Reason = LastWriteError();
    ShowWarning("Could not save to " + PathText(Path) + (Reason.empty() ? QString() : ": " + QString::fromStdString(Reason)),
                Caption);
    return false;
  }
  if (EnvironmentInfo.StartPDF) ShellOpen(PathText(Path));
  return true;
}

void TForm1::TB_ToPDFClick() { ExportCommand("Generate PDF", ".pdf", PDFDir, SavePDF, &TForm1::ExportPDF); }

void TForm1::GenerateSVG1Click() {
  PicturesNotWritten.clear();
  if (!ExportCommand("Generate SVG", ".SVG", SVGDir, SaveSVG, &TForm1::ExportSVG) || PicturesNotWritten.empty())
    return;
  QString Names;
  // Quoted, so that an empty name shows too.
  for (const std::string& Name : PicturesNotWritten) Names += "\n\"" + PathText(Name) + "\"";
  ShowWarning("Could not save these picture files beside the SVG in " + PathText(SVGDir) + ":" + Names, "Generate SVG");
}

}  // namespace ornivel
