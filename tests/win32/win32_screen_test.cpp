// The Win32 dialogs as the screen shows them, under Wine in the stage's virtual desktop: where
// the main dialog and the About box open, and that every box is painted where it stands, read
// from the screen's own device context rather than from the window.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/commands/zip_command.h"
#include "app/shell/archiver_dlg.h"
#include "app/shell/resource.h"
#include "platform/win32/wide_text.h"
#include "tests/support/scratch_folder.h"
#include "tests/win32/fresh_current_folder.h"
#include "tests/win32/modal_script.h"

namespace {

class Win32Screen : public FreshCurrentFolderTest {};

RECT WindowRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

RECT WorkAreaOf(HWND window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
  return monitor.rcWork;
}

// What the screen shows inside rect: how many colours, and the share of black pixels.
struct ScreenPatch {
  size_t colours = 0;
  double blackShare = 1.0;
};

ScreenPatch ReadScreen(const RECT& rect) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  ScreenPatch patch;
  if (width <= 0 || height <= 0) return patch;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ before = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  GdiFlush();
  const auto* pixels = static_cast<const DWORD*>(bits);
  std::set<DWORD> colours;
  size_t black = 0;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t i = 0; i < count; ++i) {
    const DWORD pixel = pixels[i] & 0xFFFFFF;
    colours.insert(pixel);
    if (pixel == 0) ++black;
  }
  patch.colours = colours.size();
  patch.blackShare = static_cast<double>(black) / static_cast<double>(count);
  SelectObject(memory, before);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return patch;
}

// Painted: more than two shades, and not mostly black.
bool IsPainted(const ScreenPatch& patch) { return patch.colours > 2 && patch.blackShare < 0.5; }

// Waits, while the dialogs' loops run, until the window that match finds is painted on the
// screen or a second has passed since it appeared; then records what the screen showed into
// shown and ends the window with end.
void WhenPaintedOrLate(const std::function<bool(HWND)>& match, ScreenPatch* shown,
                       const std::function<void(HWND)>& end) {
  auto appeared = std::make_shared<ULONGLONG>(0);
  WhenWindow(
      [match, appeared](HWND window) {
        if (!match(window)) return false;
        if (*appeared == 0) *appeared = GetTickCount64();
        return IsPainted(ReadScreen(WindowRect(window))) || GetTickCount64() - *appeared > 1000;
      },
      [shown, end](HWND window) {
        *shown = ReadScreen(WindowRect(window));
        end(window);
      });
}

bool IsMessageBox(HWND window) {
  return IsDialogWindow(window) && WindowText(window) == L"Tolvane" &&
         GetDlgItem(window, IDC_ZIP_BUTTON) == nullptr;
}

TEST_F(Win32Screen, MainDialogOpensCentredOnTheWorkAreaAndTheAboutBoxOverIt) {
  CArchiverDlg dialog;
  RECT main{};
  RECT about{};
  RECT area{};
  RunMainDialog(dialog, [&](HWND window) {
    main = WindowRect(window);
    area = WorkAreaOf(window);
    WhenDialog(L"About Tolvane", [&about](HWND box) {
      about = WindowRect(box);
      ClickControl(box, IDOK);
    });
    PostMessageW(window, WM_SYSCOMMAND, SYSCMD_ABOUT, 0);
  });
  const long width = main.right - main.left;
  const long height = main.bottom - main.top;
  ASSERT_GT(width, 0);
  EXPECT_LE(std::labs(main.left - (area.left + area.right - width) / 2), 2) << main.left;
  EXPECT_LE(std::labs(main.top - (area.top + area.bottom - height) / 2), 2) << main.top;
  ASSERT_GT(about.right, about.left);
  EXPECT_LE(std::labs((about.left + about.right) - (main.left + main.right)), 2) << about.left;
  EXPECT_LE(std::labs((about.top + about.bottom) - (main.top + main.bottom)), 2) << about.top;
}

TEST_F(Win32Screen, EveryBoxIsPaintedOnTheScreenWithinASecond) {
  WriteFileBytes(m_folder / "a.txt", "alpha");
  WriteFileBytes(m_folder / "junk.zip", "not an archive at all");
  CArchiverDlg dialog;
  ScreenPatch mainPatch;
  ScreenPatch finished;
  ScreenPatch failed;
  ScreenPatch about;
  const auto closeBox = [](HWND box) { PostMessageW(box, WM_COMMAND, IDOK, 0); };
  // Each step waits for the one before it: Zip, its box, Unzip of no archive, its box, About.
  RunMainDialog(dialog, [&](HWND window) {
    WhenPaintedOrLate([window](HWND shown) { return shown == window; }, &mainPatch,
                      [](HWND main) { ClickControl(main, IDC_ZIP_BUTTON); });
    WhenFileDialog([](HWND open) { AnswerFileDialog(open, L"a.txt"); });
    WhenPaintedOrLate(IsMessageBox, &finished, closeBox);
    WhenMainDialog([](HWND again) { ClickControl(again, IDC_UNZIP_BUTTON); });
    WhenFileDialog([](HWND open) { AnswerFileDialog(open, L"junk.zip"); });
    WhenPaintedOrLate(IsMessageBox, &failed, closeBox);
    WhenMainDialog([](HWND again) { PostMessageW(again, WM_SYSCOMMAND, SYSCMD_ABOUT, 0); });
    WhenPaintedOrLate(
        [](HWND box) { return IsDialogWindow(box) && WindowText(box) == L"About Tolvane"; }, &about,
        [](HWND box) { ClickControl(box, IDOK); });
  });
  const std::pair<const char*, ScreenPatch*> patches[] = {
      {"main dialog", &mainPatch}, {"finished", &finished}, {"failed", &failed}, {"about", &about}};
  for (const auto& [name, patch] : patches) {
    SCOPED_TRACE(name);
    EXPECT_GT(patch->colours, 2u);
    EXPECT_LT(patch->blackShare, 0.5);
  }
}

}  // namespace
