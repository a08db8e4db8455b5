// The dispatch wrapper: an exception that escapes a handler is reported in the box its kind
// calls for, deleted, and goes no further.
#include "platform/ui/call_wnd_proc.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <new>
#include <stdexcept>

#include "archive/zip_exception.h"
#include "platform/core/file_exception.h"
#include "platform/ui/wnd.h"
#include "tests/ui/modal_driver.h"

namespace {

// A window whose one command runs whatever the test gives it.
class ThrowingWnd : public CWnd {
 public:
  // Must be set before the command is sent: calling an empty std::function throws
  // std::bad_function_call, and the wrapper would then meet that exception instead of the one
  // under test.
  std::function<void()> onCommand;

 protected:
  void OnThrow() { onCommand(); }
  DECLARE_MESSAGE_MAP()
};

// Ties command 100 to OnThrow, so the tests reach onCommand by sending WM_COMMAND with 100 through
// the real dispatch.
BEGIN_MESSAGE_MAP(ThrowingWnd, CWnd)
ON_COMMAND(100, OnThrow)
END_MESSAGE_MAP()

// An exception whose destructor says that it ran.
class CountedException : public CException {
 public:
  explicit CountedException(int* deleted) : m_pDeleted(deleted) {}
  // The count lives outside the object, because the test reads it after the exception is gone. The
  // int must therefore outlive the exception.
  ~CountedException() override { ++*m_pDeleted; }

 private:
  int* m_pDeleted;
};

struct Case {
  const char* name;
  std::function<void()> raise;
  QString text;
  QMessageBox::Icon icon;
};

TEST(CallWndProc, ReportsEachKindOfEscapedExceptionInItsBox) {
  // Both ways of throwing are covered: CFileException goes out as a pointer to a heap object, the
  // std exceptions and the int by value. The two out-of-memory rows share one text and the Warning
  // icon, while the other five expect Critical. A null path must still give a readable sentence,
  // with "an unnamed file" in place of the name.
  const Case cases[] = {
      {"zip exception", [] { ThrowZipException(ZIPERR_BAD_ARCHIVE, "/a/b.zip", false); },
       "Internal application error.", QMessageBox::Critical},
      {"file exception",
       [] { throw new CFileException(CFileException::fileNotFound, 2, "/a/b.txt"); },
       "/a/b.txt was not found.", QMessageBox::Critical},
      {"unnamed file exception",
       [] { throw new CFileException(CFileException::accessDenied, 13, nullptr); },
       "Access to an unnamed file was denied.", QMessageBox::Critical},
      {"memory exception", [] { ThrowMemoryException(); }, "Out of memory.", QMessageBox::Warning},
      {"std::bad_alloc", [] { throw std::bad_alloc(); }, "Out of memory.", QMessageBox::Warning},
      {"std::runtime_error", [] { throw std::runtime_error("x"); }, "Internal application error.",
       QMessageBox::Critical},
      {"an int", [] { throw 7; }, "Internal application error.", QMessageBox::Critical},
  };
  for (const Case& c : cases) {
    ThrowingWnd wnd;
    wnd.onCommand = c.raise;
    ShownBox shown;
    // Armed before the message is sent, because the box opens and has to be closed while
    // SendMessage is still running.
    RecordAndCloseMessageBox(&shown);
    // The handler never returns normally here, yet the sender must get 0 back and see no
    // exception.
    EXPECT_EQ(wnd.SendMessage(WM_COMMAND, 100, 0), 0) << c.name;
    EXPECT_EQ(shown.text, c.text) << c.name;
    EXPECT_EQ(shown.icon, c.icon) << c.name;
    EXPECT_EQ(shown.caption, "Tolvane") << c.name;
  }
}

TEST(CallWndProc, DeletesTheReportedException) {
  int deleted = 0;
  ThrowingWnd wnd;
  wnd.onCommand = [&deleted] { throw new CountedException(&deleted); };
  ShownBox shown;
  RecordAndCloseMessageBox(&shown);
  wnd.SendMessage(WM_COMMAND, 100, 0);
  // Exactly one: 0 would mean that the exception leaked, 2 that it was deleted twice.
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(shown.text, "Internal application error.");
}

TEST(CallWndProc, HandlerThatReturnsShowsNoBox) {
  ThrowingWnd wnd;
  int runs = 0;
  wnd.onCommand = [&runs] { ++runs; };
  EXPECT_EQ(wnd.SendMessage(WM_COMMAND, 100, 0), 0);
  EXPECT_EQ(runs, 1);
  // No recorder is armed in this test, so nothing would have closed a box before this check.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
