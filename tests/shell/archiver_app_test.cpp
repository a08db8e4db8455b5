// The application object: its start-up runs the main dialog as the main window and ends
// with it, however the dialog is closed; the application name comes from the version block.
#include "app/shell/archiver_app.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QMessageBox>
#include <QTest>

#include "platform/ui/wnd.h"
#include "tests/ui/modal_driver.h"

namespace {

TEST(ArchiverApp, IsTheApplicationObjectNamedAfterTheVersionBlock) {
  EXPECT_EQ(AfxGetApp(), &theApp);
  EXPECT_STREQ(AfxGetAppName(), "Tolvane");
}

TEST(ArchiverApp, StartUpRunsTheMainDialogAsMainWindowUntilOkCancelEscapeOrCloseEndsIt) {
  const std::function<void(QDialog*)> ways[] = {
      [](QDialog* w) { ClickControl(w, IDOK); },
      [](QDialog* w) { ClickControl(w, IDCANCEL); },
      [](QDialog* w) { QTest::keyClick(w->focusWidget(), Qt::Key_Escape); },
      [](QDialog* w) { w->close(); },
  };
  for (const auto& end : ways) {
    bool wasMainWindow = false;
    WhenDialog("Tolvane", [&](QDialog* widget) {
      wasMainWindow = theApp.m_pMainWnd != nullptr && theApp.m_pMainWnd->m_hWnd == widget;
      end(widget);
    });
    EXPECT_FALSE(theApp.InitInstance());
    EXPECT_TRUE(wasMainWindow);
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
  }
}

TEST(ArchiverApp, HelpCommandOfTheDialogReachesTheApplicationsHelpHandler) {
  ShownBox shown;
  WhenDialog("Tolvane", [&shown](QDialog* widget) {
    RecordAndCloseMessageBox(&shown);
    QTest::keyClick(widget->focusWidget(), Qt::Key_F1);
    ClickControl(widget, IDCANCEL);
  });
  theApp.InitInstance();
  EXPECT_EQ(shown.caption, "Tolvane");
  EXPECT_EQ(shown.text, "Tolvane has no help file.");
}

}  // namespace
