// Drives kipsetup's window through its pages, answering every box with Yes,
// and holds the copy after its hundredth block, writing MARKER then, so that
// the end-to-end test can kill this process in the middle of a file.
//   setup_kill_child SOURCE_DIR MARKER
#include <QApplication>
#include <QTest>
#include <atomic>

#include "filestuf.h"
#include "installer_window.h"
#include "message_boxes.h"

int main(int Argc, char** Argv) {
  using namespace ornivel;
  if (Argc != 3) return 2;
  QApplication application(Argc, Argv);
  SetMessageAnswerer([](const TMessageRequest&) { return TModalResult::mrYes; });
  kipsetup::TForm1 form(Argv[1]);
  if (form.QuitFlag || !form.Thread) return 1;
  form.show();
  const std::string marker = Argv[2];
  std::atomic<int> blocks = 0;
  QObject::connect(
      form.Thread.get(), &TBuildThread::ProgressPositionChanged, form.Thread.get(),
      [&](int) {
        if (++blocks == 100) {
          form.Thread->Hold();
          WriteStringToFile(marker, "held");
        }
      },
      Qt::DirectConnection);
  for (QPushButton* button : {form.stButton1, form.liAgree, form.foContinue, form.grOK})
    QTest::mouseClick(button, Qt::LeftButton);
  return application.exec();
}
