// Tolvane's resources: the dialog templates of the main dialog and the About box, the About
// entry's string, the application icon and the version block, registered as the program's
// resource module.
#include "app/shell/resource.h"
#include "platform/ui/resources.h"
#include "platform/ui/win_constants.h"

namespace {

// Every dialog item below starts from these two styles and adds those of its own class, so an item
// without kChild would be neither a child of its dialog nor drawn.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Each row gives the item's number, class, text, icon number, position, size and style. The icon's
// row has a null text and names its picture by IDR_APP_ICON instead; the other rows leave that
// column 0.
constexpr DialogItemTemplate kAboutItems[] = {
    {-1, kStaticClass, nullptr, IDR_APP_ICON, 11, 17, 20, 20, kChild | SS_ICON},
    {-1, kStaticClass, "Tolvane Version 1.0", 0, 40, 10, 119, 8,
     kChild | WS_GROUP | SS_LEFT | SS_NOPREFIX},
    {-1, kStaticClass, "A small ZIP program over zlib", 0, 40, 25, 119, 8,
     kChild | WS_GROUP | SS_LEFT},
    {IDOK, kButtonClass, "OK", 0, 178, 7, 50, 14,
     kChild | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON},
};

// The buttons at x 153 are 50 wide and end at 203, 7 units short of the dialog's width of 210.
// Moving or widening an item means checking it against the size in kDialogs.
constexpr DialogItemTemplate kMainItems[] = {
    {IDOK, kButtonClass, "OK", 0, 153, 7, 50, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {IDCANCEL, kButtonClass, "Cancel", 0, 153, 23, 50, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON},
    {IDC_ZIP_BUTTON, kButtonClass, "Zip", 0, 7, 29, 50, 15, kChild | WS_TABSTOP | BS_PUSHBUTTON},
    {IDC_UNZIP_BUTTON, kButtonClass, "Unzip", 0, 7, 70, 50, 15,
     kChild | WS_TABSTOP | BS_PUSHBUTTON},
    {-1, kStaticClass, "Press Zip button to add a achieve", 0, 7, 7, 120, 18,
     kChild | WS_GROUP | SS_LEFT},
    {-1, kStaticClass, "Press Unzip button to extract a achieve", 0, 7, 49, 120, 18,
     kChild | WS_GROUP | SS_LEFT},
};

// DS_SETFONT goes with the font size and name in each row. Only the main dialog has WS_VISIBLE,
// and WS_EX_APPWINDOW to give it a taskbar button.
constexpr DialogTemplate kDialogs[] = {
    {IDD_ABOUT_DIALOG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0,
     235, 55, "About Tolvane", 8, 0, false, 1, "MS Sans Serif", kAboutItems},
    {IDD_MAIN_DIALOG, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
     WS_EX_APPWINDOW, 0, 0, 210, 98, "Tolvane", 8, 0, false, 1, "MS Sans Serif", kMainItems},
};
// The sum equals the styles joined with | only while no two of them share a bit, so this stops the
// build if a constant changes or overlaps another.
static_assert(WS_POPUP + WS_VISIBLE + WS_CAPTION + WS_SYSMENU + DS_MODALFRAME + DS_SETFONT ==
              0x90C800C0);

constexpr StringResource kStrings[] = {
    {IDS_ABOUT_MENU_ITEM, "&About Tolvane..."},
};

constexpr IconResource kIcons[] = {
    {IDR_APP_ICON, ":/app/shell/tolvane.ico"},
};

constexpr VersionString kVersionStrings[] = {
    {"CompanyName", ""},
    {"FileDescription", "Tolvane MFC Application"},
    {"FileVersion", "1, 0, 0, 1"},
    {"InternalName", "Tolvane"},
    {"LegalCopyright", "Copyright (C) the Tolvane authors"},
    {"LegalTrademarks", ""},
    {"OriginalFilename", "Tolvane.EXE"},
    {"ProductName", "Tolvane Application"},
    {"ProductVersion", "1, 0, 0, 1"},
};

// The key "040904B0" spells the language 0x0409 and the code page 0x04B0 that end the row, so the
// three must change together. The leading numbers repeat FileVersion and ProductVersion above.
constexpr VersionResource kVersion = {
    {1, 0, 0, 1}, {1, 0, 0, 1}, 0x3F, 0, 0x4, 0x1, 0, "040904B0", kVersionStrings, 0x0409, 0x04B0,
};

constexpr ResourceTable kResources = {kDialogs, kStrings, kIcons, &kVersion};

// Constructed during static initialization, before main runs. kResources is a compile-time
// constant, so the pointer handed over already refers to a complete table.
const AfxResourceRegistration registration(&kResources);

}  // namespace
