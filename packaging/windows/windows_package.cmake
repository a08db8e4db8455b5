# CPack settings of the Windows packages: `cpack` in a Windows build tree gives the installer
# tolvane-<version>-setup.exe (NSIS) and the portable tolvane-<version>-portable.zip, both
# holding tolvane.exe as the program's install rule places it.
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME Tolvane)
# The default keeps three parts; the packages carry all four of the project's version.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tolvane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small ZIP program with a dialog and a command line")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Tolvane)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Tolvane)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The program is stripped as it is linked, so that both packages hold DIR/tolvane.exe byte for
# byte.
set(CPACK_STRIP_FILES OFF)
# Each generator names its own file (see windows_package_names.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/windows_package_names.cmake)

set(icon ${PROJECT_SOURCE_DIR}/app/shell/tolvane.ico)
# A 64-bit installer for a 64-bit program: it installs under the 64-bit Program Files and runs
# where no 32-bit Windows layer is present.
set(CPACK_NSIS_DEFINES "  Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME Tolvane)
set(CPACK_NSIS_PACKAGE_NAME Tolvane)
set(CPACK_NSIS_MUI_ICON ${icon})
set(CPACK_NSIS_MUI_UNIICON ${icon})
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# The icon goes beside the program in the installer only (the portable zip holds the program
# alone): the Start-menu shortcut and the Add/Remove Programs entry show it.
set(CPACK_NSIS_INSTALLED_ICON_NAME tolvane.ico)
# NSIS takes single quotes; each backslash is written four times to pass CMake twice.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "SetOutPath '$INSTDIR'\n  File '${icon}'")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "Delete '$INSTDIR\\\\tolvane.ico'")
set(CPACK_NSIS_CREATE_ICONS_EXTRA
    "CreateShortCut '$SMPROGRAMS\\\\$STARTMENU_FOLDER\\\\Tolvane.lnk' '$INSTDIR\\\\tolvane.exe' '' '$INSTDIR\\\\tolvane.ico'")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "Delete '$SMPROGRAMS\\\\$MUI_TEMP\\\\Tolvane.lnk'")

include(CPack)
