// Resource numbers of Tolvane. Plain macros, so that a resource compiler can read this file
// as well as the C++ code.
#pragma once

#define VS_VERSION_INFO 1
#define IDD_ABOUT_DIALOG 100
#define IDS_ABOUT_MENU_ITEM 101
#define IDD_MAIN_DIALOG 102
#define IDR_APP_ICON 128
#define IDC_ZIP_BUTTON 1000
#define IDC_UNZIP_BUTTON 1001

// The system command of the system menu's About entry; the low four bits are the system's.
#define SYSCMD_ABOUT 0x0010
