// The main dialog as the user meets it: its window, controls, focus, system menu, the About
// entry, the minimised icon and the ways it ends.
#include "app/shell/archiver_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <vector>

#include "app/shell/resource.h"
#include "platform/ui/icon.h"
#include "platform/ui/menu.h"
#include "platform/ui/qt/dialog_units.h"
#include "platform/ui/qt/icon_handle.h"
#include "platform/ui/win_app.h"
#include "tests/support/recording_dlg.h"
#include "tests/ui/modal_driver.h"

namespace {

// Runs the main dialog, calls inside(widget) once it is shown, then ends it with Cancel.
// Answers DoModal's result.
int RunMainDialog(CArchiverDlg& dialog, const std::function<void(QDialog*)>& inside) {
  // The callback is set up first because DoModal blocks until the dialog ends. It is the
  // callback's Cancel that lets DoModal return.
  WhenDialog("Tolvane", [&dialog, inside](QDialog* widget) {
    inside(widget);
    // The window handle is null once the dialog has ended, so an inside() that already closed it
    // gets no second Cancel.
    if (dialog.m_hWnd != nullptr) dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
  });
  return dialog.DoModal();
}

// Finds a button by its object name, which is the control id in decimal. The search covers direct
// children only and gives null when there is no such button; the callers dereference the result
// unchecked.
QPushButton* Button(QDialog* widget, int id) {
  return widget->findChild<QPushButton*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

TEST(ArchiverDlg, ShowsCaptionTextsAndFourButtons) {
  CArchiverDlg dialog;
  RunMainDialog(dialog, [](QDialog* widget) {
    EXPECT_EQ(widget->windowTitle(), "Tolvane");
    QStringList texts;
    for (QLabel* label : widget->findChildren<QLabel*>()) texts << label->text();
    // Compared letter for letter and in child order, so a change to the wording or the order of
    // the texts in the dialog has to be repeated here.
    EXPECT_EQ(texts, QStringList({"Press Zip button to add a achieve",
                                  "Press Unzip button to extract a achieve"}));
    QStringList buttons;
    for (QPushButton* button : widget->findChildren<QPushButton*>()) buttons << button->text();
    EXPECT_EQ(buttons, QStringList({"OK", "Cancel", "Zip", "Unzip"}));
  });
}

TEST(ArchiverDlg, OkIsTheDefaultButtonAndHasTheFocus) {
  CArchiverDlg dialog;
  RunMainDialog(dialog, [](QDialog* widget) {
    EXPECT_TRUE(Button(widget, IDOK)->isDefault());
    for (int id : {IDCANCEL, IDC_ZIP_BUTTON, IDC_UNZIP_BUTTON}) {
      EXPECT_FALSE(Button(widget, id)->isDefault()) << id;
    }
    EXPECT_EQ(widget->focusWidget(), Button(widget, IDOK));
  });
}

TEST(ArchiverDlg, TabMovesThroughTheButtonsInTemplateOrder) {
  CArchiverDlg dialog;
  RunMainDialog(dialog, [](QDialog* widget) {
    std::vector<QWidget*> visited;
    // Focus is noted before each Tab, so five steps over four buttons record the starting button,
    // the other three, and OK again, which shows that the tab order wraps round.
    for (int step = 0; step < 5; ++step) {
      visited.push_back(widget->focusWidget());
      QTest::keyClick(widget->focusWidget(), Qt::Key_Tab);
    }
    const std::vector<QWidget*> expected = {Button(widget, IDOK), Button(widget, IDCANCEL),
                                            Button(widget, IDC_ZIP_BUTTON),
                                            Button(widget, IDC_UNZIP_BUTTON), Button(widget, IDOK)};
    EXPECT_EQ(visited, expected);
  });
}

TEST(ArchiverDlg, LaysOutTheTemplateInDialogUnitsOfItsFont) {
  CArchiverDlg dialog;
  RunMainDialog(dialog, [](QDialog* widget) {
    // Base units from the font's own metrics: average letter advance and height.
    const QFontMetrics metrics(widget->font());
    int letters = 0;
    for (char c = 'A'; c <= 'Z'; ++c) {
      // Adding 32 to an ASCII capital gives its small letter, so the sum covers 52 letters, the
      // divisor used below.
      letters += metrics.horizontalAdvance(QChar(c)) + metrics.horizontalAdvance(QChar(c + 32));
    }
    const double cx = std::round(letters / 52.0);
    const double cy = metrics.height();
    // A horizontal dialog unit is a quarter of the base width, a vertical one an eighth of the
    // base height. With base units of 7 and 13, a button 50 wide and 14 high gives 87.5 and 22.75,
    // rounded to 88 and 23 pixels.
    auto px = [](int dlu, double base, int per) {
      return static_cast<int>(std::lround(dlu * base / per));
    };
    EXPECT_EQ(widget->size(), QSize(px(210, cx, 4), px(98, cy, 8)));
    struct Place {
      int id, x, y, cx, cy;
    };
    for (const Place& p :
         {Place{IDOK, 153, 7, 50, 14}, Place{IDCANCEL, 153, 23, 50, 14},
          Place{IDC_ZIP_BUTTON, 7, 29, 50, 15}, Place{IDC_UNZIP_BUTTON, 7, 70, 50, 15}}) {
      // Position and size are converted separately, each with its own rounding. Converting the
      // right and bottom edges and subtracting could differ by a pixel.
      EXPECT_EQ(Button(widget, p.id)->geometry(),
                QRect(px(p.x, cx, 4), px(p.y, cy, 8), px(p.cx, cx, 4), px(p.cy, cy, 8)))
          << p.id;
    }
    EXPECT_EQ(widget->font().pointSize(), 8);
  });
}

TEST(ArchiverDlg, OkEndsWithIdOkAndCancelEscapeAndCloseWithIdCancel) {
  struct Way {
    const char* name;
    int expected;
    std::function<void(QDialog*)> end;
  };
  const Way ways[] = {
      {"OK button", IDOK, [](QDialog* w) { ClickControl(w, IDOK); }},
      {"Enter key", IDOK, [](QDialog* w) { QTest::keyClick(w->focusWidget(), Qt::Key_Return); }},
      {"Cancel button", IDCANCEL, [](QDialog* w) { ClickControl(w, IDCANCEL); }},
      {"Escape key", IDCANCEL,
       [](QDialog* w) { QTest::keyClick(w->focusWidget(), Qt::Key_Escape); }},
      {"close box", IDCANCEL, [](QDialog* w) { w->close(); }},
  };
  for (const Way& way : ways) {
    CArchiverDlg dialog;
    // Calls WhenDialog directly, since RunMainDialog would send Cancel itself and so hide an
    // Escape or close box that failed to end the dialog.
    WhenDialog("Tolvane", way.end);
    EXPECT_EQ(dialog.DoModal(), way.expected) << way.name;
    // RunMainDialog relies on this: a null handle is how it knows that the dialog is over.
    EXPECT_EQ(dialog.m_hWnd, nullptr) << way.name;
  }
}

TEST(ArchiverDlg, SystemMenuEndsWithASeparatorAndTheAboutEntry) {
  CArchiverDlg dialog;
  RunMainDialog(dialog, [&dialog](QDialog*) {
    // False asks for the dialog's own menu with its added entries; in the Windows API, true would
    // reset the menu to the default.
    CMenu* menu = dialog.GetSystemMenu(false);
    ASSERT_NE(menu, nullptr);
    const int count = menu->GetMenuItemCount();
    ASSERT_EQ(count, 3);
    EXPECT_EQ(menu->GetMenuItemID(0), SC_CLOSE);
    // With three entries, count - 2 is the separator at index 1 and count - 1 the About entry at
    // index 2.
    EXPECT_EQ(menu->GetMenuState(count - 2), MF_SEPARATOR);
    EXPECT_EQ(menu->GetMenuState(count - 1), MF_STRING);
    EXPECT_EQ(menu->GetMenuItemID(count - 1), 16u);
    EXPECT_EQ(menu->GetMenuString(count - 1), "&About Tolvane...");
  });
}

TEST(ArchiverDlg, SystemCommandsSixteenToThirtyOneOpenTheAboutBoxAndOthersGoToTheDefault) {
  struct Case {
    UINT command;
    bool opensAbout;
  };
  // Clearing the low four bits turns 16, 17 and 31 into 16 but leaves 32 as it is, so the cases
  // cover both ends of the range and the first value beyond it.
  for (const Case c : {Case{16, true}, Case{17, true}, Case{31, true}, Case{32, false}}) {
    RecordingDlg dialog;
    bool aboutShown = false;
    RunMainDialog(dialog, [&](QDialog* main) {
      // The About callback is set up only where the box is expected, and before the command is
      // sent, because the box runs modally inside SendMessage.
      if (c.opensAbout) {
        WhenDialog("About Tolvane", [&](QDialog* about) {
          aboutShown = true;
          EXPECT_EQ(about->parentWidget(), main);
          EXPECT_EQ(QApplication::activeModalWidget(), about);
          ClickControl(about, IDOK);
        });
      }
      dialog.SendMessage(WM_SYSCOMMAND, c.command, 0);
      // By now the About box has closed, if there was one, so the main dialog must be the active
      // modal widget again.
      EXPECT_EQ(QApplication::activeModalWidget(), main) << c.command;
    });
    EXPECT_EQ(aboutShown, c.opensAbout) << c.command;
    // RecordingDlg lists the commands that reached the default handling. Each command must either
    // open the box or appear there, not both.
    const bool passedOn =
        std::find(dialog.defaultSysCommands.begin(), dialog.defaultSysCommands.end(), c.command) !=
        dialog.defaultSysCommands.end();
    EXPECT_EQ(passedOn, !c.opensAbout) << c.command;
  }
}

TEST(ArchiverDlg, RightClickOnTheBackgroundOpensTheSystemMenuWhoseAboutEntryOpensTheAboutBox) {
  CArchiverDlg dialog;
  bool aboutShown = false;
  QStringList entries;
  RunMainDialog(dialog, [&](QDialog* main) {
    // The handlers are nested in the order in which things open: the menu's is ready before the
    // click, and the About box's before Return picks the entry.
    WhenPopupMenu([&](QMenu* menu) {
      for (QAction* action : menu->actions()) entries << action->text();
      WhenDialog("About Tolvane", [&](QDialog* about) {
        aboutShown = true;
        QTest::keyClick(about->focusWidget(), Qt::Key_Escape);
      });
      // Return triggers the active entry, so the last one, About, is made active first.
      menu->setActiveAction(menu->actions().last());
      QTest::keyClick(menu, Qt::Key_Return);
    });
    // The event goes to a static text, which passes it to the dialog.
    QLabel* text = main->findChildren<QLabel*>().front();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2),
                            text->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(text, &click);
  });
  EXPECT_EQ(entries, QStringList({"&Close", "", "&About Tolvane..."}));
  EXPECT_TRUE(aboutShown);
}

TEST(ArchiverDlg, AltSpaceOpensTheSystemMenuWhoseCloseEntryEndsTheDialog) {
  CArchiverDlg dialog;
  // The Close entry has to end the dialog by itself here; through RunMainDialog, the helper's own
  // Cancel would give the same IDCANCEL even if the entry did nothing.
  WhenDialog("Tolvane", [](QDialog* main) {
    WhenPopupMenu([](QMenu* menu) {
      menu->setActiveAction(menu->actions().first());
      QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::keyClick(main->focusWidget(), Qt::Key_Space, Qt::AltModifier);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(ArchiverDlg, MinimisedDialogDrawsItsIconCentredInTheClientArea) {
  struct Case {
    int client, corner;
  };
  // The corners agree with (client - 32 + 1) / 2 in integer arithmetic for the 32-pixel icon: 5 /
  // 2 is 2, 4 / 2 is 2, and -1 / 2 is cut to 0, so a client area smaller than the icon starts it
  // at the top left.
  for (const Case c : {Case{36, 2}, Case{35, 2}, Case{30, 0}}) {
    CArchiverDlg dialog;
    RunMainDialog(dialog, [&](QDialog* widget) {
      widget->setFixedSize(c.client, c.client);
      widget->setWindowState(Qt::WindowMinimized);
      ASSERT_TRUE(dialog.IsIconic());
      QImage drawn(c.client, c.client, QImage::Format_ARGB32);
      // Magenta shows up any pixel that the dialog leaves unpainted, as the expected image has the
      // window colour there.
      drawn.fill(Qt::magenta);
      // Without the DrawChildren flag the labels and buttons stay out of the picture, leaving the
      // background and the icon.
      widget->render(&drawn, QPoint(), QRegion(), QWidget::DrawWindowBackground);

      QImage expected(c.client, c.client, QImage::Format_ARGB32);
      expected.fill(widget->palette().window().color());
      QPainter painter(&expected);
      detail::LoadResourceIcon(IDR_APP_ICON)
          ->icon.paint(&painter, QRect(c.corner, c.corner, 32, 32));
      painter.end();
      EXPECT_EQ(drawn, expected) << "client " << c.client;
      // Restores the normal state before RunMainDialog sends its Cancel.
      widget->setWindowState(Qt::WindowNoState);
    });
  }
}

TEST(ArchiverDlg, DraggedMinimisedDialogShowsTheApplicationIcon) {
  CArchiverDlg dialog;
  RunMainDialog(dialog, [&dialog](QDialog*) {
    const HICON appIcon = AfxGetApp()->LoadIcon(IDR_APP_ICON);
    ASSERT_NE(appIcon, nullptr);
    // The handles themselves are compared, so the same picture under another handle would not
    // pass.
    EXPECT_EQ(dialog.SendMessage(WM_QUERYDRAGICON, 0, 0), reinterpret_cast<LRESULT>(appIcon));
  });
}

TEST(ArchiverDlg, WindowCarriesTheApplicationIconInBothSizes) {
  CArchiverDlg dialog;
  RunMainDialog(dialog, [&dialog](QDialog* widget) {
    const HICON appIcon = AfxGetApp()->LoadIcon(IDR_APP_ICON);
    EXPECT_EQ(dialog.GetIcon(true), appIcon);
    EXPECT_EQ(dialog.GetIcon(false), appIcon);
    // Both GetIcon calls give one handle, so the sizes are looked up in the Qt icon, which has to
    // hold a 32 and a 16 pixel image.
    const QList<QSize> sizes = widget->windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
  });
}

// Neither template has a minimise or maximise box or a thick frame; both have a system menu.
TEST(ArchiverDlg, FramesOfTheMainDialogAndTheAboutBoxOfferOnlyWhatTheirTemplatesAllow) {
  CArchiverDlg dialog;
  std::vector<QDialog*> checked;
  const auto check = [&checked](QDialog* widget) {
    // The same checks run for two dialogs; the title in the trace tells which one failed.
    SCOPED_TRACE(widget->windowTitle().toStdString());
    const Qt::WindowFlags flags = widget->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Minimum and maximum both equal to the current size mean that the user cannot resize the
    // window.
    EXPECT_EQ(widget->minimumSize(), widget->size());
    EXPECT_EQ(widget->maximumSize(), widget->size());
    checked.push_back(widget);
  };
  RunMainDialog(dialog, [&](QDialog* main) {
    check(main);
    WhenDialog("About Tolvane", [&](QDialog* about) {
      check(about);
      ClickControl(about, IDOK);
    });
    dialog.SendMessage(WM_SYSCOMMAND, SYSCMD_ABOUT, 0);
  });
  // Guards against a callback that never ran: without this count, an About box that failed to open
  // would leave its checks silently undone.
  EXPECT_EQ(checked.size(), 2u);
}

}  // namespace
