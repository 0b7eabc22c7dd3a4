# The Debian package: `cpack -G DEB` in a build tree (scripts/package uses the
# package preset: Release, no debug info). Everything installed goes in.

set(VOXMERE_PACKAGE_MAINTAINER "The voxmere developers <voxmere@example.org>"
    CACHE STRING "Maintainer field of the Debian package: Name <address>")

install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

set(CPACK_PACKAGE_NAME voxmere)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the voxmere developers")
set(CPACK_PACKAGE_CONTACT "${VOXMERE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "today's callers of a Wildcat! BBS as a RIPscrip bulletin")
# The long description, already broken into lines: dpkg shows them as they are.
set(CPACK_PACKAGE_DESCRIPTION [[
voxmere reads the activity log Activity.001 of a Wildcat! 3.x bulletin
board and writes WHO.RIP, a paged table of the day's callers and system
events in RIPscrip that callers' graphical terminals draw. It runs in the
board's folder, by hand, from cron or from the board's own nightly event;
letter case of file names does not matter, so a board kept under a DOS
emulator works as well.

voxmere-preview draws a RIPscrip file, WHO.RIP or any other, as PNG
images page by page, the way a RIPscrip terminal shows it on its 640x350
EGA screen, with the console font and the Hershey fonts of Debian.

This product uses RIPscrip. RIPscrip, RIPaint, RIPdraw and RIPterm are
trademarks of TeleGrafix Communications, Inc.]])
set(CPACK_PACKAGE_INSTALL_DIRECTORY voxmere)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps adds the libraries the programs link (libc6, libncursesw6,
# libtinfo6, libpng16-16, ...) after these: voxmere-preview's fonts (font 0
# from console-setup-linux, the stroked fonts from hershey-fonts-data).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "console-setup-linux, hershey-fonts-data")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
