// The steps of a test's modal windows, run from a thread timer.
#include "tests/win32/modal_script.h"

// The common dialogs need the types of windows.h before them.
#include <commdlg.h>
#include <dlgs.h>
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "app/shell/resource.h"
#include "platform/ui/dialog.h"

namespace {

// Runs a test's queued steps from a thread timer while modal windows block the test itself.
// WhenWindow puts a step at the back of the queue and starts the timer; Tick tries only the front
// step against the thread's windows and runs its action once one matches. The other helpers build
// on WhenWindow with their own matches and actions. Queue, timer and flags are shared without
// locking, so steps must be queued on the thread whose modal loops dispatch the timer.
std::wstring ClassName(HWND window) {
  wchar_t name[32] = {};
  GetClassNameW(window, name, 32);
  return name;
}

// Looks at direct children only and counts by class, so check boxes and group boxes count as well
// as push buttons.
int ButtonCount(HWND dialog) {
  int count = 0;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (ClassName(child) == L"Button") ++count;
  }
  return count;
}

struct Step {
  std::function<bool(HWND)> match;
  std::function<void(HWND)> act;
  // 0 until the step is first tried at the front of the queue.
  ULONGLONG deadline;
  int timeoutMs;
};

std::deque<Step> steps;
UINT_PTR timer = 0;
// A count, not a flag: an action may open a modal window in whose loop Tick runs another action.
int running = 0;
// Set when a step timed out: from then on every tick ends every dialog, until the test is
// over and the next one queues a step.
bool abandoned = false;

// The callback has the system's calling convention, which a lambda's function pointer lacks on
// 32-bit Windows.
BOOL CALLBACK CollectWindow(HWND window, LPARAM found) {
  reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
  return TRUE;
}

// Gathers the handles first, so that an action may open or destroy windows without disturbing the
// enumeration.
std::vector<HWND> ThreadWindows() {
  std::vector<HWND> windows;
  EnumThreadWindows(GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

void EndEveryDialog() {
  // A menu's own loop would hold the dialogs' loops under it.
  EndMenu();
  for (HWND window : ThreadWindows()) {
    if (IsDialogWindow(window) && IsWindowVisible(window)) EndDialog(window, IDCANCEL);
  }
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  if (abandoned) {
    EndEveryDialog();
    return;
  }
  if (steps.empty()) {
    if (running == 0 && timer != 0) {
      KillTimer(nullptr, timer);
      timer = 0;
    }
    return;
  }
  Step& step = steps.front();
  // Time spent behind other steps does not count. A step first tried at 50000 with a timeout of
  // 10000 expires after 60000.
  if (step.deadline == 0) step.deadline = GetTickCount64() + static_cast<ULONGLONG>(step.timeoutMs);
  for (HWND window : ThreadWindows()) {
    if (!IsWindowVisible(window) || !IsWindowEnabled(window) || !step.match(window)) continue;
    // Taken off the queue first: the action may open a modal window whose loop runs the next.
    const std::function<void(HWND)> act = step.act;
    // This destroys the element step refers to, so step must not be used from here on.
    steps.pop_front();
    if (!steps.empty()) steps.front().deadline = 0;
    ++running;
    act(window);
    --running;
    // The window list may be stale after the action, so the next step waits for a later tick.
    return;
  }
  // Checked after the windows, so one that appears just before a late tick is still accepted.
  if (GetTickCount64() > step.deadline) {
    ADD_FAILURE() << "a step's window did not appear within " << step.timeoutMs << " ms";
    steps.clear();
    abandoned = true;
    EndEveryDialog();
  }
}

}  // namespace

bool IsDialogWindow(HWND window) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  return std::wstring(name) == L"#32770";
}

void WhenWindow(const std::function<bool(HWND)>& match, const std::function<void(HWND)>& act,
                int timeoutMs) {
  abandoned = false;
  steps.push_back({match, act, 0, timeoutMs});
  if (timer == 0) timer = SetTimer(nullptr, 0, 10, Tick);
}

// The caption is captured by value because the match runs long after this call has returned.
void WhenDialog(const std::wstring& caption, const std::function<void(HWND)>& act) {
  WhenWindow(
      [caption](HWND window) { return IsDialogWindow(window) && WindowText(window) == caption; },
      act);
}

void WhenFileDialog(const std::function<void(HWND)>& act) {
  WhenWindow(
      [](HWND window) {
        return IsDialogWindow(window) &&
               (GetDlgItem(window, cmb13) != nullptr || GetDlgItem(window, edt1) != nullptr);
      },
      act);
}

void WhenMainDialog(const std::function<void(HWND)>& act) {
  WhenWindow(
      [](HWND window) {
        return IsDialogWindow(window) && GetDlgItem(window, IDC_ZIP_BUTTON) != nullptr;
      },
      act);
}

int RunMainDialog(CDialog& dialog, const std::function<void(HWND)>& inside) {
  WhenMainDialog([inside](HWND window) {
    inside(window);
    // Queued after inside has returned, so the steps it scheduled come before the Cancel.
    WhenMainDialog([](HWND again) { PostMessageW(again, WM_COMMAND, IDCANCEL, 0); });
  });
  return dialog.DoModal();
}

bool StepsPending() { return !steps.empty() || running != 0; }

std::wstring WindowText(HWND window) {
  // One more than the length, for the terminator: a text of 5 characters needs 6. The resize then
  // keeps what was actually copied.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

void ClickControl(HWND dialog, int id) { PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

void AnswerFileDialog(HWND dialog, const std::wstring& names) {
  const int field = GetDlgItem(dialog, cmb13) != nullptr ? cmb13 : edt1;
  // Sent, not posted, so the names are in the field before the click is handled.
  SendMessageW(dialog, CDM_SETCONTROLTEXT, field, reinterpret_cast<LPARAM>(names.c_str()));
  ClickControl(dialog, IDOK);
}

void RecordAndCloseMessageBox(const std::wstring& caption, ShownBox* shown) {
  const auto isBox = [caption](HWND window) {
    return IsDialogWindow(window) && WindowText(window) == caption && ButtonCount(window) == 1;
  };
  WhenWindow(isBox, [shown](HWND box) {
    shown->caption = WindowText(box);
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      if (ClassName(child) != L"Static") continue;
      // The control's type sits in the low bits among other style flags, hence the mask.
      if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        shown->icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
      } else if (const std::wstring text = WindowText(child); !text.empty()) {
        // Empty texts are skipped, and of several others the last one stays.
        shown->text = text;
      }
    }
    // Posted, so the box closes after this action has finished recording; shown must stay valid
    // until then.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
}
