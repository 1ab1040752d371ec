// Damaged-hive notices as warning boxes.
#include "registry_notices.h"

#include <QCoreApplication>
#include <QThread>

#include "message_boxes.h"
#include "registry_store.h"

namespace ornivel {

void ShowRegistryNoticesInBoxes(const QString& Caption) {
  SetRegistryNotifier([Caption](const std::string& Message) {
    // The notice names files by their bytes, which are UTF-8.
    const QString text = QString::fromStdString(Message);
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread())
      ShowWarning(text, Caption);
    else
      QMetaObject::invokeMethod(application, [text, Caption] { ShowWarning(text, Caption); }, Qt::QueuedConnection);
  });
}

}  // namespace ornivel
