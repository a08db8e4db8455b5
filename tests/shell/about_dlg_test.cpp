// The About box: its window and controls, and the ways it ends.
#include "app/shell/about_dlg.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/shell/resource.h"
#include "platform/ui/icon.h"
#include "tests/ui/modal_driver.h"

namespace {

// Runs the About box modally and checks it from inside. Each test hands WhenDialog a callback
// before calling DoModal, because DoModal returns only once the box has ended; the callback
// therefore has to end it, and the result tells which way it ended.
TEST(AboutDlg, ShowsTheIconTheVersionLineAndADefaultOkButton) {
  CAboutDlg about;
  WhenDialog("About Tolvane", [](QDialog* widget) {
    QStringList texts;
    bool hasIcon = false;
    for (QLabel* label : widget->findChildren<QLabel*>()) {
      if (!label->pixmap().isNull()) {
        hasIcon = true;
        EXPECT_EQ(label->pixmap().size(), QSize(32, 32));
      } else {
        // A label without a pixmap counts as text; the size check below wants two of these beside
        // the icon.
        texts << label->text();
      }
    }
    EXPECT_TRUE(hasIcon);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts.front(), "Tolvane Version 1.0");
    auto buttons = widget->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.front()->text(), "OK");
    EXPECT_TRUE(buttons.front()->isDefault());
    EXPECT_EQ(widget->focusWidget(), buttons.front());
    ClickControl(widget, IDOK);
  });
  EXPECT_EQ(about.DoModal(), IDOK);
}

TEST(AboutDlg, EscapeAndTheCloseBoxEndIt) {
  const std::function<void(QDialog*)> ways[] = {
      [](QDialog* w) { QTest::keyClick(w->focusWidget(), Qt::Key_Escape); },
      [](QDialog* w) { w->close(); },
  };
  for (const auto& end : ways) {
    // A new box for each way, so that no state carries over.
    CAboutDlg about;
    WhenDialog("About Tolvane", end);
    EXPECT_EQ(about.DoModal(), IDCANCEL);
  }
}

}  // namespace
