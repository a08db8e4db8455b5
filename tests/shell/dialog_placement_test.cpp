// Where the dialogs open: a dialog that did not place itself is centred, the main dialog on the
// work area of its screen, the About box over the main dialog; one that moved itself in its
// initialisation stays where it went.
#include <gtest/gtest.h>

#include <QDialog>
#include <QScreen>
#include <QTest>
#include <cstdlib>

#include "app/shell/about_dlg.h"
#include "app/shell/archiver_dlg.h"
#include "app/shell/resource.h"
#include "tests/ui/modal_driver.h"

namespace {

// TRUE when the centres of a and b are at most a pixel apart on each axis.
bool CentredOn(const QRect& a, const QRect& b) {
  const QPoint offset = a.center() - b.center();
  return std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1;
}

// The frame a window manager (here the offscreen platform's) draws is known once the window is
// shown; the dialog may move once more then, so each place is read when it has settled.
QRect SettledFrame(QWidget* window, const QRect& centreOn) {
  if (!QTest::qWaitFor([&] { return CentredOn(window->frameGeometry(), centreOn); }, 1000)) {
    ADD_FAILURE() << "not centred within a second";
  }
  return window->frameGeometry();
}

TEST(DialogPlacement, MainDialogOpensCentredOnTheWorkAreaAndTheAboutBoxOverIt) {
  CArchiverDlg dialog;
  QRect mainFrame;
  QRect aboutFrame;
  QRect workArea;
  WhenDialog("Tolvane", [&](QDialog* main) {
    workArea = main->screen()->availableGeometry();
    mainFrame = SettledFrame(main, workArea);
    WhenDialog("About Tolvane", [&](QDialog* about) {
      aboutFrame = SettledFrame(about, mainFrame);
      ClickControl(about, IDOK);
    });
    dialog.SendMessage(WM_SYSCOMMAND, SYSCMD_ABOUT, 0);
    ClickControl(main, IDCANCEL);
  });
  dialog.DoModal();
  ASSERT_FALSE(mainFrame.isEmpty());
  EXPECT_TRUE(CentredOn(mainFrame, workArea)) << mainFrame.x() << "," << mainFrame.y() << " in "
                                              << workArea.width() << "x" << workArea.height();
  ASSERT_FALSE(aboutFrame.isEmpty());
  EXPECT_TRUE(CentredOn(aboutFrame, mainFrame)) << aboutFrame.x() << "," << aboutFrame.y();
}

// An About box that goes to a place of its own while it is initialised.
class PlacedAboutDlg : public CAboutDlg {
 public:
  bool OnInitDialog() override {
    m_hWnd->move(kPlace);
    return CAboutDlg::OnInitDialog();
  }
  static constexpr QPoint kPlace{17, 23};
};

TEST(DialogPlacement, DialogThatMovedItselfInItsInitialisationStaysThere) {
  PlacedAboutDlg about;
  QPoint shownAt;
  WhenDialog("About Tolvane", [&](QDialog* widget) {
    shownAt = widget->pos();
    ClickControl(widget, IDOK);
  });
  about.DoModal();
  EXPECT_EQ(shownAt, PlacedAboutDlg::kPlace);
}

}  // namespace
