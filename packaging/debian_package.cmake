# CPack settings of the Debian package: `cpack -G DEB` in a build tree gives
# tolvane_<version>-<release>_<arch>.deb, installed under /usr.
set(TOLVANE_PACKAGE_MAINTAINER "The Tolvane developers <tolvane@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvane)
# The default keeps three parts; the package carries all four of the project's version.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tolvane developers")
set(CPACK_PACKAGE_CONTACT "${TOLVANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small ZIP program with a dialog and a command line")
# The extended description's lines stay within 80 columns, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
    "Tolvane packs each file you pick into a ZIP archive of its own beside it,\n"
    "deflated at the highest level with its modification time and attributes,\n"
    "and puts the first entry of an archive back into the archive's folder,\n"
    "checked against its CRC-32. It has a Qt dialog with Zip and Unzip buttons,\n"
    "the same commands on the command line, and opens ZIP archives from the\n"
    "file manager.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the libraries the executable and the dialog module link (Qt 6 Widgets,
# zlib, the C and C++ runtimes) and their packages. What the dialog loads at run time comes
# with them: the dialog module is in this package, and Qt's xcb platform plugin is in
# libqt6gui6, which libqt6widgets6 needs. The rest is for the desktops: the Wayland platform
# plugin, without which a Wayland session runs the dialog through XWayland, and the GTK 3
# platform theme, through which Qt shows GTK's own file dialog on GNOME and the desktops like it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-gtk-platformtheme")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
