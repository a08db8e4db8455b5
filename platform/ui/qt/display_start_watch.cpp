// The start watch: Qt ends the process with a fatal message when no platform plugin can start,
// and its plugins say why in the warnings before it; the watch reports that reason instead.
#include "platform/ui/qt/display_start_watch.h"

#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/display.h"

namespace {

struct HeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};

// Guarded by watchMutex: Qt may log from its display connection's event thread as it starts.
std::mutex watchMutex;
AfxNoDisplayHandler noDisplayHandler = nullptr;
QtMessageHandler handlerBefore = nullptr;
std::vector<HeldMessage> heldMessages;

// The first warning of a "qt.qpa" category names the cause; the fatal message that follows only
// lists the platform plugins and suggests reinstalling.
std::string FailureReason() {
  for (const HeldMessage& message : heldMessages) {
    if (message.type == QtWarningMsg && message.category.startsWith("qt.qpa")) {
      return message.text.toStdString();
    }
  }
  return "the display could not be opened";
}

void WatchMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  const std::lock_guard<std::mutex> lock(watchMutex);
  if (type == QtFatalMsg && noDisplayHandler != nullptr) {
    // Qt aborts once this returns; no window and no file of the program exists yet.
    noDisplayHandler(FailureReason());
    std::fflush(stderr);
    _exit(1);
  }
  heldMessages.push_back(
      {type, QByteArray(context.category != nullptr ? context.category : "default"), text});
}

}  // namespace

void AfxSetNoDisplayHandler(AfxNoDisplayHandler handler) {
  const std::lock_guard<std::mutex> lock(watchMutex);
  noDisplayHandler = handler;
}

CDisplayStartWatch::CDisplayStartWatch() { handlerBefore = qInstallMessageHandler(WatchMessage); }

CDisplayStartWatch::~CDisplayStartWatch() {
  qInstallMessageHandler(handlerBefore);
  std::vector<HeldMessage> messages;
  {
    const std::lock_guard<std::mutex> lock(watchMutex);
    messages.swap(heldMessages);
  }
  for (const HeldMessage& message : messages) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
    qt_message_output(message.type, context, message.text);
  }
}
