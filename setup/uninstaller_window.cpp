// kipunin's window: building it and its handlers.
#include "uninstaller_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <filesystem>

#include "cp1252.h"
#include "message_boxes.h"
#include "registry_notices.h"

namespace ornivel::kipunin {

namespace {

namespace fs = std::filesystem;

// Turns Cp1252 text from the worker and the files into a QString for display.
QString Q(const std::string& S) { return Cp1252ToQString(S); }

// The label is moved, then sized to fit its caption.
QLabel* Label(QWidget* Parent, const char* Caption, int X, int Y) {
  auto* label = new QLabel(Caption, Parent);
  label->move(X, Y);
  label->adjustSize();
  return label;
}

}  // namespace

TForm1::TForm1(const std::string& Argument, QWidget* Parent) : QWidget(Parent) {
  // Build must come first, because FormCreate writes to the labels and buttons that Build creates.
  Build();
  FormCreate(Argument);
}

TForm1::~TForm1() = default;

void TForm1::Build() {
  setWindowTitle("Uninstaller");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(342, 135);
  QFont heading("Times New Roman");
  heading.setPixelSize(20);
  heading.setBold(true);
  heading.setItalic(true);
  Label1 = Label(this, "Uninstaller", 8, 8);
  // The caption is replaced and resized after the font change, so that appname, placed at Label1's
  // right edge, follows it directly.
  Label1->setText("Uninstalling ");
  Label1->setFont(heading);
  Label1->adjustSize();
  appname = Label(this, "", Label1->x() + Label1->width(), 8);
  appname->setFont(heading);
  Label2 = Label(this, "Registry information ...", 16, 44);
  regdone1 = Label(this, "", 160, 44);
  // Wide enough for "In progress" however it was sized while empty.
  regdone1->resize(170, regdone1->height());
  Label3 = Label(this, "Application files ...", 16, 64);
  filesdone1 = Label(this, "", 160, 64);
  filesdone1->resize(170, filesdone1->height());
  // Stays hidden, like Error Details, until ThreadDone sees a successful job that logged errors.
  errorlabel = Label(this, "There were errors during uninstallation.", 16, 84);
  errorlabel->setStyleSheet("color: maroon;");
  errorlabel->hide();
  finished = new QPushButton("&Close", this);
  finished->setGeometry(259, 104, 75, 25);
  finished->setDefault(true);
  // Close stays disabled until the job succeeds; Stop stays disabled until the worker has been
  // started.
  finished->setEnabled(false);
  stop = new QPushButton("&Stop!", this);
  stop->setGeometry(178, 104, 75, 25);
  stop->setEnabled(false);
  ErrorDetails = new QPushButton("Error &Details", this);
  ErrorDetails->setGeometry(8, 104, 90, 25);
  ErrorDetails->hide();
  connect(stop, &QPushButton::clicked, this, &TForm1::stopClick);
  connect(finished, &QPushButton::clicked, this, &TForm1::finishedClick);
  connect(ErrorDetails, &QPushButton::clicked, this, &TForm1::ErrorDetailsClick);
}

void TForm1::FormCreate(const std::string& Argument) {
  ShowRegistryNoticesInBoxes("Uninstaller");
  // Without an existing regular file, the program ends at once with exit code 1 and no window.
  if (Argument.empty() || !fs::is_regular_file(Argument)) {
    ShowError("Cannot find configuration file.\nCannot continue uninstall.", "Error");
    QuitFlag = true;
    ExitCode = 1;
    return;
  }
  // A bare file name lies in the current folder.
  std::error_code error;
  // The error_code overload does not throw; a bare "Uninst.kiu" run from /opt/app gives the folder
  // "/opt/app/".
  InfoFolder = fs::absolute(Argument, error).parent_path().string();
  if (InfoFolder.empty() || InfoFolder.back() != '/') InfoFolder += '/';
  // The information file's folder is also taken as the installation folder.
  Thread = std::make_unique<TUnbuildThread>(InfoFolder, InfoFolder);
  Thread->AddError = [this](const std::string& Message) { AddError(Message); };
  connect(Thread.get(), &TUnbuildThread::RegDone, this, &TForm1::RegDone);
  connect(Thread.get(), &TUnbuildThread::FilesDone, this, &TForm1::FilesDone);
  connect(Thread.get(), &TUnbuildThread::Finished, this, &TForm1::ThreadDone);
  // Any error from reading the file is shown, and the worker is never started.
  try {
    Thread->FillInfo();
  } catch (const std::exception& failure) {
    ShowError(Q(failure.what()), "Uninstaller");
    return;
  }
  appname->setText(Q(Thread->AppName));
  appname->adjustSize();
  // Answering No ends the program, and the window is moved 50 pixels below the primary screen's
  // bottom (or below 480 when there is no screen) so that it is not seen.
  if (AskYesNo(Q("Uninstall " + Thread->AppName + "?"), "Confirm") != TModalResult::mrYes) {
    QuitFlag = true;
    const QScreen* screen = QGuiApplication::primaryScreen();
    move(x(), (screen ? screen->geometry().height() : 480) + 50);
    return;
  }
  Thread->InstallDir = InfoFolder;
  // The log is emptied before the worker runs, because AddError then appends to it from the
  // worker's thread.
  ErrorLog.clear();
  Thread->Resume();
  regdone1->setText("In progress");
  stop->setEnabled(true);
}

void TForm1::AddError(const std::string& Message) { ErrorLog += "  " + Message + "\r\n"; }

void TForm1::stopClick() {
  // Held for good: the window stays until it is closed.
  if (Thread) Thread->Hold();
  stop->setEnabled(false);
}

void TForm1::finishedClick() { close(); }

void TForm1::ErrorDetailsClick() {
  ShowInformation(Q("The following errors occured:\r\n" + ErrorLog + "Please correct these manually."), "Uninstall");
}

void TForm1::RegDone(quintptr) {
  // The registry part is over, so the second status line starts.
  regdone1->setText("done");
  filesdone1->setText("In progress");
}

void TForm1::FilesDone(quintptr) { filesdone1->setText("done"); }

void TForm1::ThreadDone(quintptr) {
  if (!Thread) return;
  // On success the window stays open for the user to close, and the error details are offered only
  // when something was logged.
  if (Thread->Success) {
    finished->setEnabled(true);
    stop->setEnabled(false);
    if (!ErrorLog.empty()) {
      ErrorDetails->show();
      errorlabel->show();
    }
    return;
  }
  // A failed job closes the window and ends the program with exit code 1.
  Terminated = true;
  close();
  QCoreApplication::exit(1);
}

void TForm1::closeEvent(QCloseEvent* Event) {
  // A worker held by Stop does nothing more: it ends at its gate.
  if (Thread && Thread->isRunning()) {
    // Cancel, then wait, so the worker is done before the window and its Thread go.
    Thread->Cancel();
    Thread->wait();
  }
  QWidget::closeEvent(Event);
}

}  // namespace ornivel::kipunin
