// Message maps: a class handles what its own table lists and inherits its base's entries;
// what no table lists reaches the default processing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/cmd_target.h"
#include "platform/ui/wnd.h"

namespace {

// Records what each handler and the default processing receive, in one list shared with the
// derived class.
class BaseWnd : public CWnd {
 public:
  std::vector<std::string> calls;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM /*lParam*/) override {
    // The call is not passed on to CWnd, so a "default" line means that no table took the message.
    calls.push_back("default " + std::to_string(message) + " " + std::to_string(wParam));
    return 0;
  }

 protected:
  void OnBaseOnly() { calls.push_back("base 11"); }
  void OnShared() { calls.push_back("base 12"); }
  DECLARE_MESSAGE_MAP()
};

// The second argument names the class whose table is searched when this one has no match.
BEGIN_MESSAGE_MAP(BaseWnd, CWnd)
ON_COMMAND(11, OnBaseOnly)
ON_COMMAND(12, OnShared)
END_MESSAGE_MAP()

class DerivedWnd : public BaseWnd {
 protected:
  void OnDerivedOnly() { calls.push_back("derived 10"); }
  // Not an override of OnShared: command 12 comes here because the derived table is searched
  // before the base's.
  void OnSharedHere() { calls.push_back("derived 12"); }
  void OnSysCommand(UINT nID, LPARAM) { calls.push_back("syscommand " + std::to_string(nID)); }
  // A handle that only has to come back unchanged; nothing dereferences it.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  HCURSOR OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(uintptr_t{0x1234}); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DerivedWnd, BaseWnd)
ON_COMMAND(10, OnDerivedOnly)
ON_COMMAND(12, OnSharedHere)
ON_WM_SYSCOMMAND()
ON_WM_QUERYDRAGICON()
END_MESSAGE_MAP()

TEST(MessageMap, ChainsFromTheClassToItsBasesAndThenToTheDefault) {
  DerivedWnd wnd;
  for (WPARAM id : {10, 11, 12, 13}) wnd.SendMessage(WM_COMMAND, id, 0);
  // WM_COMMAND is 273. Command 11 is found only in the base table, 12 in both with the derived
  // entry winning, and 13 in neither.
  EXPECT_EQ(wnd.calls,
            std::vector<std::string>({"derived 10", "base 11", "derived 12", "default 273 13"}));
}

TEST(MessageMap, BaseObjectSeesOnlyItsOwnEntries) {
  BaseWnd wnd;
  for (WPARAM id : {10, 12}) wnd.SendMessage(WM_COMMAND, id, 0);
  wnd.SendMessage(WM_SYSCOMMAND, 16, 0);
  // WM_SYSCOMMAND is 274; only the derived table has an entry for it, so here it falls through.
  EXPECT_EQ(wnd.calls, std::vector<std::string>({"default 273 10", "base 12", "default 274 16"}));
}

TEST(MessageMap, CommandsMatchTheNotificationCodeAsWellAsTheIdentifier) {
  DerivedWnd wnd;
  // The notification code sits in the high word: 1 * 65536 + 10 = 65546. ON_COMMAND entries match
  // code 0 only.
  wnd.SendMessage(WM_COMMAND, MAKEWPARAM(10, 1), 0);  // not a click
  EXPECT_EQ(wnd.calls, std::vector<std::string>({"default 273 65546"}));
}

TEST(MessageMap, PassesParametersAndResultsThroughTheEntries) {
  DerivedWnd wnd;
  wnd.SendMessage(WM_SYSCOMMAND, 0xF060, 0);
  EXPECT_EQ(wnd.calls, std::vector<std::string>({"syscommand 61536"}));
  // The handler's cursor handle must come back as the message's result.
  EXPECT_EQ(wnd.SendMessage(WM_QUERYDRAGICON, 0, 0), 0x1234);
}

}  // namespace
