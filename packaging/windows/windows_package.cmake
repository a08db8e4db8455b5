# The Windows packages. `cpack` in a Windows build tree makes the portable zip of its width,
# tolvane-<version>-<x64|x86>-portable.zip: a folder holding tolvane.exe as the program's install
# rule places it. The installer holds both widths and puts the one that fits the machine in
# place (packaging/windows/tolvane.nsi), so a 64-bit tree makes it, as the target
# windows_installer, when TOLVANE_X86_BUILD names a 32-bit build tree of the same sources
# (scripts/build-windows.sh builds both): tolvane-<version>-setup.exe.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(TOLVANE_WINDOWS_ARCHITECTURE x64)
else()
  set(TOLVANE_WINDOWS_ARCHITECTURE x86)
endif()
set(TOLVANE_URL "https://tolvane.github.io/")

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Tolvane)
# The default keeps three parts; the packages carry all four of the project's version.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tolvane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small ZIP program with a dialog and a command line")
set(CPACK_PACKAGE_FILE_NAME "tolvane-${PROJECT_VERSION}-${TOLVANE_WINDOWS_ARCHITECTURE}-portable")
# The program is stripped as it is linked, so that the package holds its tolvane.exe byte for
# byte.
set(CPACK_STRIP_FILES OFF)
include(CPack)

set(TOLVANE_X86_BUILD "" CACHE PATH "A 32-bit Windows build tree whose tolvane.exe the installer takes too")
if(TOLVANE_WINDOWS_ARCHITECTURE STREQUAL x64 AND TOLVANE_X86_BUILD)
  find_program(TOLVANE_MAKENSIS makensis REQUIRED)
  set(TOLVANE_INSTALLER ${CMAKE_BINARY_DIR}/tolvane-${PROJECT_VERSION}-setup.exe)
  set(x86_program ${TOLVANE_X86_BUILD}/app/tolvane.exe)
  set(script ${CMAKE_CURRENT_LIST_DIR}/tolvane.nsi)
  set(icon ${PROJECT_SOURCE_DIR}/app/shell/tolvane.ico)
  add_custom_command(
    OUTPUT ${TOLVANE_INSTALLER}
    COMMAND ${TOLVANE_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DPROGRAM_X64=$<TARGET_FILE:tolvane>
            -DPROGRAM_X86=${x86_program} -DICON=${icon} -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE
            -DURL=${TOLVANE_URL} -DOUTFILE=${TOLVANE_INSTALLER} ${script}
    DEPENDS tolvane ${x86_program} ${script} ${icon} ${PROJECT_SOURCE_DIR}/LICENSE
    COMMENT "Making the installer of both widths"
    VERBATIM)
  add_custom_target(windows_installer ALL DEPENDS ${TOLVANE_INSTALLER})
endif()
