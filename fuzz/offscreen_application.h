// An offscreen GUI application for the harnesses whose drawings reach Qt's
// fonts (metafile text), made once per process unless one exists.
#pragma once

#include <QCoreApplication>
#include <QGuiApplication>

namespace ornivel::fuzz {

inline void StartOffscreenApplication() {
  static QGuiApplication* const Application = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int Argc = 1;
    static char Name[] = "fuzzer";
    static char* Argv[] = {Name, nullptr};
    return QCoreApplication::instance() ? nullptr : new QGuiApplication(Argc, Argv);
  }();
  (void)Application;
}

}  // namespace ornivel::fuzz
