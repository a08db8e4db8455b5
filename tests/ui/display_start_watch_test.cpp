// The start watch holds Qt's messages while Qt starts and passes them on afterwards, in order,
// to the handler that was there before; a failed start is the no-display test's subject.
#include "platform/ui/qt/display_start_watch.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>
#include <string>
#include <vector>

namespace {

std::vector<std::string> captured;

void CaptureMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  captured.push_back(std::to_string(type) + " " + context.category + " " + text.toStdString());
}

Q_LOGGING_CATEGORY(watchTestCategory, "qt.qpa.watchtest")

TEST(DisplayStartWatch, PassesHeldMessagesOnInOrderOnceDestroyed) {
  captured.clear();
  const QtMessageHandler before = qInstallMessageHandler(CaptureMessage);
  {
    const CDisplayStartWatch watch;
    qWarning("first");
    qCWarning(watchTestCategory, "second");
    EXPECT_TRUE(captured.empty());
  }
  qWarning("after");
  qInstallMessageHandler(before);
  const std::vector<std::string> expected = {
      std::to_string(QtWarningMsg) + " default first",
      std::to_string(QtWarningMsg) + " qt.qpa.watchtest second",
      std::to_string(QtWarningMsg) + " default after"};
  EXPECT_EQ(captured, expected);
}

}  // namespace
