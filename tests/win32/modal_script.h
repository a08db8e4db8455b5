// Driving modal windows from a test on Win32: a modal window's run blocks the test, so what the
// test does inside it is scheduled beforehand. A thread timer, which every modal loop of the
// thread dispatches, runs each step once its window is there.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

class CDialog;

// Queues a step: act(window) runs as soon as a visible, enabled top-level window of this thread
// satisfies match, polling every 10 ms; steps run in the order they were queued. When a step's
// window does not come within timeoutMs, the test fails and every dialog of the thread is
// ended, so that a broken test cannot hang the suite.
void WhenWindow(const std::function<bool(HWND)>& match, const std::function<void(HWND)>& act,
                int timeoutMs = 10000);
// TRUE for a dialog window: a message box, a file dialog or one of the program's.
bool IsDialogWindow(HWND window);
// WhenWindow for a dialog with caption.
void WhenDialog(const std::wstring& caption, const std::function<void(HWND)>& act);
// WhenWindow for the open-file dialog.
void WhenFileDialog(const std::function<void(HWND)>& act);
// WhenWindow for the main dialog, taking input: the dialog with the Zip button.
void WhenMainDialog(const std::function<void(HWND)>& act);
// Runs dialog (the main dialog); inside(window) runs once it is shown and may schedule steps of
// its own; after them Cancel ends the dialog. Answers DoModal's result.
int RunMainDialog(CDialog& dialog, const std::function<void(HWND)>& inside);
// TRUE while steps are queued or running.
bool StepsPending();

// The window's text.
std::wstring WindowText(HWND window);
// Clicks the control with identifier id of dialog, through the message queue: a handler that
// opens a modal window then runs it from the dialog's loop, not from inside the step.
void ClickControl(HWND dialog, int id);
// Types names into the open-file dialog's name field (several quoted names, or one path) and
// presses its Open button.
void AnswerFileDialog(HWND dialog, const std::wstring& names);

// What a message box showed.
struct ShownBox {
  std::wstring caption;
  std::wstring text;
  HICON icon = nullptr;
};
// WhenWindow for a message box captioned caption (a dialog with one button): records it into
// shown and closes it.
void RecordAndCloseMessageBox(const std::wstring& caption, ShownBox* shown);
