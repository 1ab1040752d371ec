// The lines that Qt's log receives while a TQtWarnings lives, kept for the test.
#pragma once

#include <QString>
#include <QtGlobal>
#include <string>

namespace ornivel::test {

class TQtWarnings {
 public:
  TQtWarnings() : Previous(qInstallMessageHandler(&Keep)) { Lines().clear(); }
  ~TQtWarnings() { qInstallMessageHandler(Previous); }
  TQtWarnings(const TQtWarnings&) = delete;
  TQtWarnings& operator=(const TQtWarnings&) = delete;
  // Every line so far, each ended by a line feed.
  std::string Text() const { return Lines(); }

 private:
  static std::string& Lines() {
    static std::string All;
    return All;
  }
  static void Keep(QtMsgType, const QMessageLogContext&, const QString& Message) {
    Lines() += Message.toStdString() + "\n";
  }
  QtMessageHandler Previous;
};

}  // namespace ornivel::test
