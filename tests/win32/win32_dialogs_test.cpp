// The Win32 dialogs as the user meets them, driven in-process under Wine: the main dialog's
// window and controls, the ways it ends, its system menu and the About box, Zip and Unzip
// through the real open-file dialog (a selection far past 260 characters included), and the
// message boxes of escaped exceptions.
#include <windows.h>
// dlgs.h needs the types of windows.h before it.
#include <dlgs.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/commands/zip_command.h"
#include "app/shell/archiver_dlg.h"
#include "app/shell/resource.h"
#include "archive/zip_exception.h"
#include "archive/zip_reader.h"
#include "platform/core/file_exception.h"
#include "platform/ui/win_app.h"
#include "platform/win32/wide_text.h"
#include "tests/support/read_whole_entry.h"
#include "tests/support/record_builder.h"
#include "tests/support/recording_dlg.h"
#include "tests/support/scratch_folder.h"
#include "tests/win32/fresh_current_folder.h"
#include "tests/win32/modal_script.h"

namespace {

// Drives the real dialogs from inside the test process. A modal dialog keeps its caller waiting
// until it ends, so each test registers what is to happen to a window before the call or message
// that opens it. These steps receive the window's handle, inspect it, post or send input, and pass
// what they saw back through captured locals that are checked once the dialog has ended. Steps
// that open a further window, such as a file dialog, a message box or the About box, register its
// answer first in the same way.
class Win32Dialogs : public FreshCurrentFolderTest {};

// The buffer starts zeroed, so a failed call gives an empty string. A class name longer than 31
// characters would be cut; the ones compared here are far shorter.
std::wstring ClassOf(HWND window) {
  wchar_t name[32] = {};
  GetClassNameW(window, name, 32);
  return name;
}

struct Control {
  int id;
  std::wstring className;
  std::wstring text;
  // Compares id, class and text, which lets whole lists of controls be checked with one EXPECT_EQ.
  bool operator==(const Control&) const = default;
};

// Walks the direct children in Z order, which for a dialog is the order of the controls in its
// template. The expected lists therefore depend on the order as well as on the contents.
std::vector<Control> ControlsOf(HWND dialog) {
  std::vector<Control> controls;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    // A label's id of -1 may come back as the 16-bit value 65535; the cast to short turns that
    // into -1 again.
    controls.push_back(
        {static_cast<short>(GetDlgCtrlID(child)), ClassOf(child), WindowText(child)});
  }
  return controls;
}

// rect in dialog units, in pixels of dialog.
RECT DialogUnits(HWND dialog, int width, int height) {
  RECT rect{0, 0, width, height};
  // The size depends on the dialog's font, so it is computed for this window. With base units of 6
  // by 13 pixels, 210 by 98 units become 210 * 6 / 4 = 315 by 98 * 13 / 8 = 159 pixels.
  MapDialogRect(dialog, &rect);
  return rect;
}

// Returns the data and puts the stored name in name, which must not be null. The extra field and
// the comment are not asked for, hence the null buffers of size 0.
std::string FirstEntryData(const std::string& archive, std::string* name) {
  CZipReader reader(archive.c_str());
  reader.GoToFirstEntry();
  ZipEntryInfo info{};
  char entryName[512] = {};
  reader.GetEntryInfo(&info, entryName, sizeof entryName, nullptr, 0, nullptr, 0);
  *name = entryName;
  std::string data = ReadWholeEntry(reader);
  reader.Close();
  return data;
}

TEST_F(Win32Dialogs, MainDialogShowsItsTextsAndButtonsAtItsTemplatesSize) {
  CArchiverDlg dialog;
  const int result = RunMainDialog(dialog, [](HWND window) {
    const std::vector<Control> expected = {
        {IDOK, L"Button", L"OK"},
        {IDCANCEL, L"Button", L"Cancel"},
        {IDC_ZIP_BUTTON, L"Button", L"Zip"},
        {IDC_UNZIP_BUTTON, L"Button", L"Unzip"},
        {-1, L"Static", L"Press Zip button to add a achieve"},
        {-1, L"Static", L"Press Unzip button to extract a achieve"},
    };
    EXPECT_EQ(ControlsOf(window), expected);
    EXPECT_NE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
    EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
    RECT client;
    GetClientRect(window, &client);
    const RECT expectedClient = DialogUnits(window, 210, 98);
    // A client rectangle starts at 0, 0, so right and bottom are its width and height.
    EXPECT_EQ(client.right, expectedClient.right);
    EXPECT_EQ(client.bottom, expectedClient.bottom);
    // OK is the default button and has the focus.
    EXPECT_EQ(LOWORD(SendMessageW(window, DM_GETDEFID, 0, 0)), IDOK);
    EXPECT_EQ(GetFocus(), GetDlgItem(window, IDOK));
  });
  // The step itself closes nothing: RunMainDialog ends the dialog by cancelling it.
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST_F(Win32Dialogs, MainDialogCarriesTheApplicationIconForBothSizesAndForDragging) {
  CArchiverDlg dialog;
  RunMainDialog(dialog, [](HWND window) {
    // LoadIconW hands out a shared icon, the same handle for each load of the same resource, so
    // handles can be compared instead of pictures.
    const HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_APP_ICON));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0)), icon);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0)), icon);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(window, WM_QUERYDRAGICON, 0, 0)), icon);
  });
}

struct Ending {
  const char* name;
  // A plain function pointer, so the lambdas in the table can capture nothing and work only on the
  // window they are given.
  void (*end)(HWND window);
  int result;
};

// WithParamInterface adds the parameter without a second testing::Test base, which TestWithParam
// would bring in beside the one from the fixture.
class Win32DialogEnding : public Win32Dialogs, public ::testing::WithParamInterface<Ending> {};

TEST_P(Win32DialogEnding, EndsTheMainDialog) {
  CArchiverDlg dialog;
  // Registered first, since DoModal returns only when this step has ended the dialog.
  WhenMainDialog(GetParam().end);
  EXPECT_EQ(dialog.DoModal(), GetParam().result);
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

// Escape has to be posted because the dialog's loop turns the key into a cancel command only for
// messages it takes from the queue. SC_CLOSE becomes WM_CLOSE and then the same cancel command, so
// both expect IDCANCEL.
INSTANTIATE_TEST_SUITE_P(
    Ways, Win32DialogEnding,
    ::testing::Values(
        Ending{"Ok", [](HWND window) { ClickControl(window, IDOK); }, IDOK},
        Ending{"Cancel", [](HWND window) { ClickControl(window, IDCANCEL); }, IDCANCEL},
        // The key reaches the dialog's loop as a user's would, through its message queue.
        Ending{
            "Escape",
            [](HWND window) { PostMessageW(GetDlgItem(window, IDOK), WM_KEYDOWN, VK_ESCAPE, 0); },
            IDCANCEL},
        Ending{"CloseBox", [](HWND window) { PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); },
               IDCANCEL}),
    [](const ::testing::TestParamInfo<Ending>& row) { return row.param.name; });

TEST_F(Win32Dialogs, SystemMenuEndsWithASeparatorAndTheAboutEntryWhichOpensTheAboutBox) {
  CArchiverDlg dialog;
  bool aboutShown = false;
  RunMainDialog(dialog, [&aboutShown](HWND window) {
    // FALSE asks for the window's own menu with its added entries; TRUE would reset it to the
    // standard one.
    HMENU menu = GetSystemMenu(window, FALSE);
    ASSERT_NE(menu, nullptr);
    const int count = GetMenuItemCount(menu);
    ASSERT_GE(count, 3);
    // Positions count from 0: in a menu of 9 entries the separator is at 7 and the About entry at
    // 8.
    EXPECT_NE(GetMenuState(menu, static_cast<UINT>(count - 2), MF_BYPOSITION) & MF_SEPARATOR, 0u);
    EXPECT_EQ(GetMenuItemID(menu, count - 1), static_cast<UINT>(SYSCMD_ABOUT));
    wchar_t text[64] = {};
    GetMenuStringW(menu, static_cast<UINT>(count - 1), text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, L"&About Tolvane...");
    // The entry's command, as choosing it sends; the About box is modal over the main dialog.
    WhenDialog(L"About Tolvane", [window, &aboutShown](HWND about) {
      // The checks in this step run only if the box appears, so the flag is tested once the main
      // dialog has ended.
      aboutShown = true;
      EXPECT_FALSE(IsWindowEnabled(window));
      EXPECT_EQ(GetWindow(about, GW_OWNER), window);
      const std::vector<Control> controls = ControlsOf(about);
      ASSERT_EQ(controls.size(), 4u);
      EXPECT_EQ(controls[1].text, L"Tolvane Version 1.0");
      EXPECT_EQ(controls[3], (Control{IDOK, L"Button", L"OK"}));
      HWND icon = GetWindow(about, GW_CHILD);
      // The static control's type is a number in the low bits of the style and not a flag of its
      // own, so it is masked out and compared whole.
      EXPECT_EQ(GetWindowLongW(icon, GWL_STYLE) & SS_TYPEMASK, SS_ICON);
      EXPECT_NE(SendMessageW(icon, STM_GETICON, 0, 0), 0);
      ClickControl(about, IDOK);
    });
    // Posted, because SendMessageW would not return until the About box had been closed again.
    PostMessageW(window, WM_SYSCOMMAND, SYSCMD_ABOUT, 0);
  });
  EXPECT_TRUE(aboutShown);
}

TEST_F(Win32Dialogs, AboutEntryChosenInTheOpenSystemMenuOpensTheAboutBox) {
  CArchiverDlg dialog;
  bool aboutShown = false;
  RunMainDialog(dialog, [&aboutShown](HWND window) {
    // Alt+Space's command opens the title bar's menu; Up from the top reaches its last entry.
    WhenWindow([](HWND menu) { return ClassOf(menu) == L"#32768"; },
               [window](HWND) {
                 // The keys go to the dialog's queue, not to the menu window: an open menu runs
                 // its own loop, which takes the keys from the thread's queue.
                 PostMessageW(window, WM_KEYDOWN, VK_UP, 0);
                 PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
               });
    WhenDialog(L"About Tolvane", [&aboutShown](HWND about) {
      aboutShown = true;
      ClickControl(about, IDOK);
    });
    PostMessageW(window, WM_SYSCOMMAND, SC_KEYMENU, ' ');
  });
  EXPECT_TRUE(aboutShown);
}

// The low four bits of a system command are the system's: 17 and 31 open the About box too.
TEST_F(Win32Dialogs, SystemCommandsSixteenToThirtyOneOpenTheAboutBox) {
  CArchiverDlg dialog;
  int opened = 0;
  // With the low four bits masked off, 17 and 31 both become 16, while the 32 of the next test
  // stays 32.
  WhenMainDialog([](HWND window) { PostMessageW(window, WM_SYSCOMMAND, 17, 0); });
  WhenDialog(L"About Tolvane", [&opened](HWND about) {
    ++opened;
    PostMessageW(about, WM_COMMAND, IDCANCEL, 0);
  });
  WhenMainDialog([](HWND window) { PostMessageW(window, WM_SYSCOMMAND, 31, 0); });
  WhenDialog(L"About Tolvane", [&opened](HWND about) {
    ++opened;
    PostMessageW(about, WM_CLOSE, 0, 0);
  });
  // The steps follow one another: command, About box, command, About box, and this one ends the
  // main dialog, without which DoModal would not return. The two boxes are closed in different
  // ways, by a cancel command and by WM_CLOSE.
  WhenMainDialog([](HWND window) { PostMessageW(window, WM_COMMAND, IDCANCEL, 0); });
  dialog.DoModal();
  EXPECT_EQ(opened, 2);
}

TEST_F(Win32Dialogs, SystemCommandThirtyTwoGoesToTheDefaultProcessing) {
  RecordingDlg dialog;
  RunMainDialog(dialog, [](HWND window) { SendMessageW(window, WM_SYSCOMMAND, 32, 0); });
  // Exactly one recorded command: 32 is passed on once, and no other system command reaches the
  // default processing during the run.
  EXPECT_EQ(dialog.defaultSysCommands, std::vector<UINT>{32});
}

TEST_F(Win32Dialogs, ZipButtonZipsEveryFileOfAMultipleSelectionPastTwoHundredSixtyCharacters) {
  // Ten names of 60 characters: the selection's folder and names need far more than 260.
  std::vector<std::string> names;
  std::wstring typed;
  for (int i = 0; i < 10; ++i) {
    // Each name has 5 + 1 + 51 + 4 = 61 characters; with two quotes and a space it adds 64 to the
    // typed text, 640 for all ten.
    const std::string name = "file-" + std::to_string(i) + std::string(51, 'x') + ".txt";
    WriteFileBytes(m_folder / name, "content of " + name);
    names.push_back(name);
    // Quoted names separated by spaces are how the open dialog's name field takes several files at
    // once.
    typed += L"\"" + WideFromUtf8(name.c_str()) + L"\" ";
  }
  ASSERT_GT(typed.size(), 600u);
  CArchiverDlg dialog;
  ShownBox shown;
  RunMainDialog(dialog, [&](HWND window) {
    WhenFileDialog([typed](HWND open) { AnswerFileDialog(open, typed); });
    // Registered before the click, like the file dialog's answer, because the box is modal and
    // nobody else would close it.
    RecordAndCloseMessageBox(L"Tolvane", &shown);
    ClickControl(window, IDC_ZIP_BUTTON);
  });
  EXPECT_EQ(shown.text, L"Add to zip finished.");
  for (const std::string& name : names) {
    // Each source gets an archive of its own, named by the part before the dot, and its entry
    // carries the bare file name without the folder.
    const std::string archive = m_folder / (name.substr(0, name.find('.')) + ".zip");
    std::string entryName;
    EXPECT_EQ(FirstEntryData(archive, &entryName), "content of " + name);
    EXPECT_EQ(entryName, name);
  }
}

TEST_F(Win32Dialogs, UnzipButtonExtractsTheArchiveChosenInTheOpenDialog) {
  const std::string source = m_folder / "report.txt";
  WriteFileBytes(source, "quarterly figures");
  ZipFiles({CString(source.c_str())});
  // With the source gone, the bytes read at the end can only come from the extraction.
  ASSERT_TRUE(DeleteFileW(WideFromUtf8(source.c_str()).c_str()));
  CArchiverDlg dialog;
  RunMainDialog(dialog, [&](HWND window) {
    const std::wstring archive = WideFromUtf8((m_folder / "report.zip").c_str());
    // The step keeps its own copy of the path and so does not depend on a local of the enclosing
    // step still being alive when the file dialog appears.
    WhenFileDialog([archive](HWND open) { AnswerFileDialog(open, archive); });
    ClickControl(window, IDC_UNZIP_BUTTON);
  });
  EXPECT_EQ(ReadFileBytes(source), "quarterly figures");
}

TEST_F(Win32Dialogs, CancelledOpenDialogWritesNothingAndShowsNothing) {
  CArchiverDlg dialog;
  RunMainDialog(dialog, [](HWND window) {
    WhenFileDialog([](HWND open) { PostMessageW(open, WM_COMMAND, IDCANCEL, 0); });
    ClickControl(window, IDC_ZIP_BUTTON);
  });
  EXPECT_TRUE(m_folder.List().empty());
}

TEST_F(Win32Dialogs, FailingUnzipShowsTheInternalErrorBoxAndTheDialogStaysOpen) {
  WriteFileBytes(m_folder / "broken.zip", "this is no archive");
  CArchiverDlg dialog;
  ShownBox shown;
  bool stillOpen = false;
  RunMainDialog(dialog, [&](HWND window) {
    const std::wstring archive = WideFromUtf8((m_folder / "broken.zip").c_str());
    WhenFileDialog([archive](HWND open) { AnswerFileDialog(open, archive); });
    RecordAndCloseMessageBox(L"Tolvane", &shown);
    ClickControl(window, IDC_UNZIP_BUTTON);
    // Registered after the click that leads to the failure, so it finds a main dialog only if that
    // one has outlived the message box.
    WhenMainDialog([&stillOpen](HWND) { stillOpen = true; });
  });
  EXPECT_EQ(shown.text, L"Internal application error.");
  // System icons are shared too, so loading IDI_HAND again gives the handle the box showed.
  EXPECT_EQ(shown.icon, LoadIconW(nullptr, IDI_HAND));
  EXPECT_TRUE(stillOpen);
}

// A first entry that climbs out of the archive's folder is an archive that cannot be
// extracted: the dialog says no more than that, and nothing is written anywhere.
TEST_F(Win32Dialogs, FirstEntryLeadingOutsideShowsTheInternalErrorAndWritesNothing) {
  // The archive lies one level down, so "../escape.txt" would come out in m_folder itself, where
  // the list at the end expects nothing but the inner folder.
  ASSERT_TRUE(CreateDirectoryW(WideFromUtf8((m_folder / "inner").c_str()).c_str(), nullptr));
  const std::string archive = m_folder / "inner\\pack.zip";
  WriteFileBytes(archive, ArchiveOf("../escape.txt", "escaped"));
  CArchiverDlg dialog;
  ShownBox shown;
  RunMainDialog(dialog, [&](HWND window) {
    const std::wstring picked = WideFromUtf8(archive.c_str());
    WhenFileDialog([picked](HWND open) { AnswerFileDialog(open, picked); });
    RecordAndCloseMessageBox(L"Tolvane", &shown);
    ClickControl(window, IDC_UNZIP_BUTTON);
  });
  EXPECT_EQ(shown.text, L"Internal application error.");
  EXPECT_EQ(shown.icon, LoadIconW(nullptr, IDI_HAND));
  EXPECT_EQ(m_folder.List(), std::vector<std::string>({"inner"}));
}

struct EscapedException {
  const char* name;
  // Makes the exception when the test runs; the test then calls Delete() on it whatever its kind.
  CException* (*make)();
  const wchar_t* text;
  // Only the identifier of a system icon; the test loads it to get the handle it compares.
  LPCWSTR icon;
};

class Win32EscapedException : public Win32Dialogs,
                              public ::testing::WithParamInterface<EscapedException> {};

TEST_P(Win32EscapedException, IsReportedInABoxCaptionedWithTheApplicationName) {
  ShownBox shown;
  // Must precede the report, which waits in its message box until this step has recorded and
  // closed it.
  RecordAndCloseMessageBox(L"Tolvane", &shown);
  CException* exception = GetParam().make();
  detail::ReportException(exception);
  exception->Delete();
  EXPECT_EQ(shown.caption, L"Tolvane");
  EXPECT_EQ(shown.text, GetParam().text);
  EXPECT_EQ(shown.icon, LoadIconW(nullptr, GetParam().icon));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Win32EscapedException,
    ::testing::Values(EscapedException{"Zip",
                                       []() -> CException* {
                                         // The error code and the archive's name do not reach the
                                         // user: the box shows the general text alone.
                                         return new CZipException(ZIPERR_BAD_ARCHIVE, "a.zip",
                                                                  false);
                                       },
                                       L"Internal application error.", IDI_HAND},
                      EscapedException{"FileNotFound",
                                       []() -> CException* {
                                         return new CFileException(CFileException::fileNotFound, 2,
                                                                   "C:\\data\\report.txt");
                                       },
                                       L"C:\\data\\report.txt was not found.", IDI_HAND},
                      EscapedException{"UnnamedFile",
                                       []() -> CException* {
                                         // With a null file name the message speaks of an unnamed
                                         // file where the path would otherwise stand.
                                         return new CFileException(CFileException::accessDenied, 5,
                                                                   nullptr);
                                       },
                                       L"Access to an unnamed file was denied.", IDI_HAND},
                      EscapedException{"Memory",
                                       []() -> CException* {
                                         // Not freed by Delete(), as the one the platform throws.
                                         static CMemoryException outOfMemory;
                                         // The same static object is handed out on each call, so
                                         // it has to outlive the Delete() at the end of the test.
                                         // This row alone expects the exclamation icon instead of
                                         // the hand.
                                         return &outOfMemory;
                                       },
                                       L"Out of memory.", IDI_EXCLAMATION}),
    [](const ::testing::TestParamInfo<EscapedException>& row) { return row.param.name; });

}  // namespace
