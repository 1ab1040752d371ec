// kipsetup's window: building it and its handlers.
#include "installer_window.h"

#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <filesystem>

#include "ascii_case.h"
#include "cp1252.h"
#include "filestuf.h"
#include "folder_dialog.h"
#include "message_boxes.h"
#include "path_checks.h"
#include "private_temp.h"
#include "registry_notices.h"
#include "shell_open.h"
#include "shortcut.h"

namespace ornivel {

// Builds a frameless setup window with Qt and steps the user through five panels: start, license,
// folder, Start menu group and file copying, only one of which shows at a time. FormCreate reads
// the configuration through a TBuildThread whose signals drive the copying panel's labels and
// progress bar and whose Finished signal ends the window; grOKClick starts that job once the
// folder and group are settled. Closing cancels and waits for a running job, then removes unpacked
// files when setup ran from the private temporary folder. The link label emits clicked on a
// finished left click.
void TLinkLabel::mouseReleaseEvent(QMouseEvent* Event) {
  QLabel::mouseReleaseEvent(Event);
  // A press dragged off the label and released outside it emits nothing.
  if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint())) emit clicked();
}

namespace kipsetup {

namespace {

namespace fs = std::filesystem;

// Q and S convert between the configuration's code page 1252 text and QString, for names, license
// text and group names.
QString Q(const std::string& S) { return Cp1252ToQString(S); }
std::string S(const QString& Text) { return QStringToCp1252(Text); }
// Folders are file names, not code page 1252 text: shown and read back as
// the file system spells them.
QString FolderText(const std::string& Folder) { return QFile::decodeName(QByteArray::fromStdString(Folder)); }
// Encodes the shown text with the file system's encoding; foContinueClick decodes the result again
// to find characters that encoding lost.
std::string FolderName(const QString& Text) { return QFile::encodeName(Text).toStdString(); }

// Without a primary screen this falls back to 640 by 480, the window's built size.
QRect ScreenRect() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect(0, 0, 640, 480);
}

// Panels start hidden; ShowPanel alone decides which one is seen.
QFrame* Panel(QWidget* Parent, int Width, int Height) {
  auto* panel = new QFrame(Parent);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Raised);
  panel->setAutoFillBackground(true);
  panel->resize(Width, Height);
  panel->hide();
  return panel;
}

// Every button is 75 by 25; Default lets Enter press it on its panel.
QPushButton* Button(QWidget* Parent, const char* Caption, int X, int Y, bool Default = false) {
  auto* button = new QPushButton(Caption, Parent);
  button->setGeometry(X, Y, 75, 25);
  button->setDefault(Default);
  return button;
}

QLabel* Text(QWidget* Parent, const QString& Caption, int X, int Y, int Width, int Height) {
  auto* label = new QLabel(Caption, Parent);
  label->setGeometry(X, Y, Width, Height);
  label->setWordWrap(true);
  return label;
}

}  // namespace

// Build must come first, since FormCreate writes into labels and connects thread signals to
// widgets Build makes.
TForm1::TForm1(const std::string& Argument, QWidget* Parent) : QWidget(Parent) {
  Build();
  FormCreate(Argument);
}

TForm1::~TForm1() = default;

void TForm1::Build() {
  setWindowFlag(Qt::FramelessWindowHint);
  setWindowTitle("Setup");
  resize(640, 480);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(0x73, 0x95, 0x9B));
  setPalette(palette);
  setAutoFillBackground(true);

  Image1 = new QLabel(this);
  Image1->setScaledContents(true);
  // The picture covers the whole window beneath the later widgets; FormShow stretches it to the
  // screen.
  Image1->setGeometry(rect());
  AppName_LB = new QLabel(this);
  AppName_LB->move(16, 16);
  QFont heading("Times New Roman");
  heading.setPixelSize(35);
  heading.setBold(true);
  heading.setItalic(true);
  AppName_LB->setFont(heading);
  AppName_LB->setStyleSheet("color: black; background: transparent;");
  Label3 = new QLabel("Kipweller is available from ", this);
  weblink = new TLinkLabel(ORNIVEL_MAKER_ADDRESS, this);
  weblink->setCursor(Qt::PointingHandCursor);
  QFont credit("Arial");
  credit.setPixelSize(11);
  // Both credit labels are sized to their text here so FormShow can right-align the link and put
  // Label3 just left of it.
  for (QLabel* label : {static_cast<QLabel*>(Label3), static_cast<QLabel*>(weblink)}) {
    label->setFont(credit);
    label->setStyleSheet("color: white; background: transparent;");
    label->adjustSize();
  }

  StartPanel = Panel(this, 360, 120);
  StartupText = Text(StartPanel, "", 16, 16, 328, 48);
  stButton1 = Button(StartPanel, "Continue", 188, 80, true);
  Button1 = Button(StartPanel, "Exit", 272, 80);
  StartPanel->show();

  licpanel = Panel(this, 480, 340);
  StaticText1 = Text(licpanel,
                     "Read this agreement carefully. By installing the software, you acknowledge you have read "
                     "and agreed to this License Agreement.",
                     16, 12, 448, 36);
  liLicense = new QPlainTextEdit(licpanel);
  liLicense->setGeometry(16, 52, 448, 236);
  liLicense->setReadOnly(true);
  QPalette face = liLicense->palette();
  // The license box takes the button colour as its background.
  face.setColor(QPalette::Base, face.color(QPalette::Button));
  liLicense->setPalette(face);
  liAgree = Button(licpanel, "Agree", 308, 300, true);
  Button3 = Button(licpanel, "Disagree", 390, 300);

  FolderPanel = Panel(this, 420, 120);
  Label1 = Text(FolderPanel, "Choose a folder where you would like to install to:", 16, 12, 388, 18);
  foFolder = new QLineEdit(FolderPanel);
  foFolder->setGeometry(16, 36, 308, 24);
  foBrowse = Button(FolderPanel, "&Browse", 330, 36);
  foContinue = Button(FolderPanel, "Continue", 248, 80, true);
  foQuit = Button(FolderPanel, "Exit", 330, 80);

  GroupPanel = Panel(this, 320, 300);
  StaticText3 = Text(GroupPanel, "Please select which Start Menu group to install to:", 16, 12, 288, 36);
  grGroup = new QLineEdit(GroupPanel);
  grGroup->setGeometry(16, 52, 288, 24);
  grGroups = new QListWidget(GroupPanel);
  grGroups->setGeometry(16, 82, 288, 170);
  grOK = Button(GroupPanel, "OK", 229, 262, true);

  Filepanel = Panel(this, 420, 130);
  Label2 = Text(Filepanel, "Copying file:", 16, 12, 388, 18);
  fiFilename = Text(Filepanel, "Please wait ...", 16, 34, 388, 18);
  fiProg = new QProgressBar(Filepanel);
  fiProg->setGeometry(16, 60, 388, 18);
  fiProg->setTextVisible(false);
  // A maximum of 0 makes the bar a busy indicator until the job sends its own maximum.
  fiProg->setMaximum(0);
  fiStop = Button(Filepanel, "Cancel", 329, 92);

  connect(stButton1, &QPushButton::clicked, this, &TForm1::stButton1Click);
  connect(liAgree, &QPushButton::clicked, this, &TForm1::liAgreeClick);
  // Exit on the start panel, Disagree and Exit on the folder panel all quit through Button1Click,
  // which sets QuitFlag and closes.
  for (QPushButton* exit : {Button1, Button3, foQuit}) connect(exit, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(foBrowse, &QPushButton::clicked, this, &TForm1::foBrowseClick);
  connect(foContinue, &QPushButton::clicked, this, &TForm1::foContinueClick);
  connect(grGroup, &QLineEdit::textChanged, this, &TForm1::grGroupChange);
  connect(grGroups, &QListWidget::itemClicked, this, &TForm1::grGroupsClick);
  connect(grOK, &QPushButton::clicked, this, &TForm1::grOKClick);
  connect(fiStop, &QPushButton::clicked, this, &TForm1::fiStopClick);
  connect(weblink, &TLinkLabel::clicked, this, &TForm1::weblinkClick);
}

void TForm1::ShowPanel(QFrame* Panel) {
  // For example ShowPanel(FolderPanel) shows that panel and hides the other four.
  for (QFrame* panel : {StartPanel, licpanel, FolderPanel, GroupPanel, Filepanel}) panel->setVisible(panel == Panel);
}

void TForm1::FormCreate(const std::string& Argument) {
  ShowRegistryNoticesInBoxes("Setup");
  // What runs killed before left in the temporary folder goes first.
  RemoveStalePrivateFolders();
  SourceDir = Argument.empty() ? QFile::encodeName(ProgramFolder()).toStdString() : Argument;
  if (!fs::is_regular_file(SourceDir + kConfigFileName)) {
    ShowError("Cannot find configuration file.\nSetup cannot continue.", "Error");
    // QuitFlag makes FormShow move the window off screen instead of filling it.
    QuitFlag = true;
    return;
  }
  ChosenFolder.clear();
  Thread = std::make_unique<TBuildThread>(SourceDir, "");
  connect(Thread.get(), &TBuildThread::Label2Changed, Label2, &QLabel::setText);
  connect(Thread.get(), &TBuildThread::FilenameChanged, fiFilename, &QLabel::setText);
  connect(Thread.get(), &TBuildThread::ProgressMaximumChanged, fiProg, &QProgressBar::setMaximum);
  connect(Thread.get(), &TBuildThread::ProgressPositionChanged, fiProg, &QProgressBar::setValue);
  connect(Thread.get(), &TBuildThread::Finished, this, &TForm1::ThreadDone);
  try {
    // If reading the configuration throws, the message is shown and the name, license, picture and
    // panel placement below are skipped.
    Thread->FillInfo();
  } catch (const std::exception& error) {
    ShowError(Q(error.what()), "Setup");
    return;
  }
  AppName_LB->setText(Q(Thread->AppName));
  AppName_LB->adjustSize();
  StartupText->setText(Q("This program will install " + Thread->AppName + " on your computer. Continue?"));
  liLicense->setPlainText(Q(Thread->LicenseText));
  // A picture named without its folder lies beside the configuration.
  std::string picture = Thread->Picture;
  // For example "logo.bmp" with SourceDir "/tmp/x/" becomes "/tmp/x/logo.bmp"; a name starting
  // with "/" is used as it is.
  if (!picture.empty() && picture[0] != '/') picture = SourceDir + picture;
  QPixmap pixmap;
  // With no picture named or one that fails to load, the picture is hidden and the window's
  // palette colour shows.
  if (Thread->Picture.empty() || !pixmap.load(QFile::decodeName(picture.c_str())))
    Image1->hide();
  else
    Image1->setPixmap(pixmap);
  const QRect screen = ScreenRect();
  // Panels are centred on the screen, which the window covers from (0, 0): a 360 by 120 panel on
  // 1920 by 1080 lands at (780, 480).
  for (QFrame* panel : {StartPanel, licpanel, FolderPanel, GroupPanel, Filepanel})
    panel->move((screen.width() - panel->width()) / 2, (screen.height() - panel->height()) / 2);
}

void TForm1::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  FormShow();
}

void TForm1::FormShow() {
  const QRect screen = ScreenRect();
  if (QuitFlag) {
    // A run set to quit is moved 50 pixels past the screen's right edge, so nothing of it is seen.
    move(screen.width() + 50, y());
    return;
  }
  setGeometry(0, 0, screen.width(), screen.height());
  Image1->setGeometry(0, 0, screen.width(), screen.height());
  // The link sits 8 pixels from the bottom-right corner, Label3 directly to its left on the same
  // line.
  weblink->move(screen.width() - weblink->width() - 8, screen.height() - weblink->height() - 8);
  Label3->move(weblink->x() - Label3->width(), weblink->y());
}

void TForm1::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
    // Escape presses the cancel button of the visible panel; the group panel has none, so there
    // Escape goes to the base handler.
    const std::pair<QFrame*, QPushButton*> cancels[] = {
        {StartPanel, Button1}, {licpanel, Button3}, {FolderPanel, foQuit}, {Filepanel, fiStop}};
    for (const auto& [panel, button] : cancels)
      if (panel->isVisible()) {
        button->click();
        return;
      }
  }
  QWidget::keyPressEvent(Event);
}

void TForm1::closeEvent(QCloseEvent* Event) {
  // A job still running ends at its next gate; what it did stays.
  if (Thread && Thread->isRunning()) {
    // Cancelling and waiting before CleanUp means the job has stopped before its source files are
    // deleted.
    Thread->Cancel();
    Thread->wait();
  }
  // Closed_ makes ThreadDone ignore a Finished signal that arrives after closing.
  Closed_ = true;
  CleanUp();
  QWidget::closeEvent(Event);
}

void TForm1::CleanUp() {
  const std::string temp = PrivateTempFolder();
  // Files are removed only when setup ran from the private temporary folder, compared ignoring A
  // to Z letter case; a source elsewhere is left alone.
  if (temp.empty() || LowerAZ(SourceDir) != LowerAZ(temp)) return;
  for (const char* name : {"Setup.zxe", "kipunin.zxe", "kipunin.exe", "main.kc2", "license.txt", "kipwell.tmp"})
    ::unlink((temp + name).c_str());
  for (const char* kind : {"kidata", "kzdata"})
    for (int n = 1;; ++n) {
      const std::string file = temp + kind + std::to_string(n) + ".kd2";
      if (!fs::exists(file)) break;
      ::unlink(file.c_str());
    }
}

void TForm1::stButton1Click() {
  ShowPanel(licpanel);
  // The folder box starts with the configuration's install folder, spelt as the file system spells
  // it.
  if (Thread) foFolder->setText(FolderText(Thread->InstallDir));
}

void TForm1::liAgreeClick() { ShowPanel(FolderPanel); }

void TForm1::Button1Click() {
  QuitFlag = true;
  close();
}

void TForm1::foBrowseClick() {
  TFolderDialog dialog(this);
  // Browsing starts from the box's text; cancelling leaves ChosenFolder at that text.
  ChosenFolder = FolderName(foFolder->text());
  if (dialog.BrowseFrom(ChosenFolder) != QDialog::Accepted) return;
  ChosenFolder = dialog.GetFolder();
  foFolder->setText(FolderText(ChosenFolder));
}

void TForm1::foContinueClick() {
  ChosenFolder = FolderName(foFolder->text());
  // A name the file system cannot hold as it is (a NUL byte ends it early,
  // a character it has no bytes for is lost) is refused before any folder
  // is made.
  if (foFolder->text().contains(QChar(0)) || FolderText(ChosenFolder) != foFolder->text()) {
    ShowError("A folder name cannot hold some of the characters of " + foFolder->text().replace(QChar(0), "\\0") +
                  ".\nChoose another folder.",
              "Setup");
    return;
  }
  // The registry holds the folder as code page 1252 text (the uninstall
  // entry's command, the association's, the program's values): a name it
  // cannot spell would name no folder there.
  std::error_code unknown;
  const std::string absolute = fs::absolute(ChosenFolder, unknown).lexically_normal().string();
  // The absolute, normalised path must survive a trip to code page 1252 and back; an empty name
  // skips this check.
  if (!ChosenFolder.empty() && Cp1252ToFileName(FileNameToCp1252(absolute)) != absolute) {
    ShowError("The folder " + foFolder->text() +
                  " cannot be used: its name holds characters outside code page 1252 (Western European), which "
                  "the uninstall entry and the file associations cannot hold.\nChoose another folder.",
              "Setup");
    return;
  }
  if (!fs::is_directory(ChosenFolder)) {
    if (AskYesNo("The folder " + foFolder->text() + " does not exist.\nOK to create it?", "Confirmation") !=
        TModalResult::mrYes)
      return;
    // An empty name is refused only after the user agrees to create it.
    if (ChosenFolder.empty()) {
      ShowError("Unable to create directory", "Setup");
      return;
    }
    std::error_code error;
    fs::create_directories(ChosenFolder, error);
    // Success is judged by the folder existing afterwards, not by the error code, so a folder made
    // meanwhile still counts.
    if (!fs::is_directory(ChosenFolder)) {
      ShowWarning("Cannot create folder " + foFolder->text(), "Error");
      return;
    }
  }
  if (!Thread) return;
  // With icons wanted, the group panel is filled: the configuration's group in the box and each
  // folder of the Programs folder listed, the matching one selected; without icons the job starts
  // at once.
  if (Thread->IconsFlag) {
    grGroup->setText(Q(Thread->StartMenuGroup));
    grGroupChange();
    grGroups->clear();
    const std::string programs = GetProgramsFolder();
    if (!programs.empty())
      for (const std::string& name : FindFiles(programs + "*.*", faDirectory, false)) {
        grGroups->addItem(QFile::decodeName(QByteArray::fromStdString(name)));
        // Names are compared as code page 1252 text, the form the configuration's group is in.
        if (FileNameToCp1252(name) == Thread->StartMenuGroup) grGroups->setCurrentRow(grGroups->count() - 1);
      }
    Thread->InstallDir = ChosenFolder;
    ShowPanel(GroupPanel);
  } else {
    FolderPanel->hide();
    grOKClick();
  }
}

void TForm1::grGroupChange() {
  // The group becomes a folder of the Start menu: a plain name only.
  grOK->setEnabled(IsPlainFileName(S(grGroup->text())));
}

void TForm1::grGroupsClick(QListWidgetItem* Item) {
  if (Item) grGroup->setText(Item->text());
}

void TForm1::grOKClick() {
  // The job starts only once: a running or finished thread ignores further OK clicks.
  if (!Thread || Thread->isRunning() || Thread->isFinished()) return;
  if (Thread->IconsFlag && !IsPlainFileName(S(grGroup->text()))) return;
  ShowPanel(Filepanel);
  Thread->StartMenuGroup = S(grGroup->text());
  Thread->InstallDir = ChosenFolder;
  Thread->Resume();
}

void TForm1::fiStopClick() {
  if (!Thread) return;
  // Hold pauses the job while the question is open; answering No releases it to go on.
  Thread->Hold();
  if (AskYesNo("Cancel install and quit Setup?", "Confirmation") == TModalResult::mrYes) {
    // The job ends at its gate, taking away a file it had only begun.
    Thread->Cancel();
    Thread->wait();
    close();
  } else {
    Thread->Release();
  }
}

void TForm1::weblinkClick() { ShellOpen(ORNIVEL_MAKER_ADDRESS); }

void TForm1::ThreadDone(quintptr) {
  if (Closed_ || !Thread) return;
  // After success the thread is released before closing; otherwise the window closes without a
  // message here.
  if (Thread->Success) {
    ShowInformation("Setup has finished.", "Message");
    Thread.reset();
  }
  close();
}

}  // namespace kipsetup
}  // namespace ornivel
