# The Debian packages: `cpack -G DEB` in a build tree (scripts/package uses
# the package preset: Release, no debug info) makes one package of each
# install component of cmake/Install.cmake: voxmere and voxmere-preview.

set(VOXMERE_PACKAGE_MAINTAINER "The voxmere developers <voxmere@example.org>"
    CACHE STRING "Maintainer field of the Debian packages: Name <address>")

set(CPACK_PACKAGE_NAME voxmere)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the voxmere developers")
set(CPACK_PACKAGE_CONTACT "${VOXMERE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY voxmere)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL voxmere preview)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# dpkg-shlibdeps finds the libraries each package's program links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# The first line of each description is its summary; the rest is shown by
# dpkg as it is broken here.
set(CPACK_DEBIAN_VOXMERE_PACKAGE_NAME voxmere)
set(CPACK_DEBIAN_VOXMERE_PACKAGE_SUGGESTS voxmere-preview)
set(CPACK_DEBIAN_VOXMERE_DESCRIPTION [[
today's callers of a Wildcat! BBS as a RIPscrip bulletin
voxmere reads the activity log Activity.001 of a Wildcat! 3.x bulletin
board and writes WHO.RIP, a paged table of the day's callers and system
events in RIPscrip that callers' graphical terminals draw. It runs in the
board's folder, by hand, from cron or from the board's own nightly event;
letter case of file names does not matter, so a board kept under a DOS
emulator works as well.

The package voxmere-preview draws the bulletin as PNG images.

This product uses RIPscrip. RIPscrip, RIPaint, RIPdraw and RIPterm are
trademarks of TeleGrafix Communications, Inc.]])

# voxmere 1.0.0 was one package holding /usr/bin/voxmere-preview too: this
# package takes the file over, and that voxmere must not stay half of a pair.
# 1.1.0 is the version that split it in two; later ones of voxmere go with any.
set(CPACK_DEBIAN_PREVIEW_PACKAGE_NAME voxmere-preview)
set(CPACK_DEBIAN_PREVIEW_PACKAGE_BREAKS "voxmere (<< 1.1.0)")
set(CPACK_DEBIAN_PREVIEW_PACKAGE_REPLACES "voxmere (<< 1.1.0)")
# The console fonts are carried in the package (cmake/Install.cmake), since
# console-setup-linux brings keyboard-configuration and its debconf
# questions. The Hershey fonts' package asks nothing, and every RIPscrip
# file is drawn with them at hand; dpkg-shlibdeps adds the libraries.
set(CPACK_DEBIAN_PREVIEW_PACKAGE_DEPENDS "hershey-fonts-data")
# The Free Pascal sources keep a copy of BGI's 8x8 font, which --fonts takes
# as font 0 when they are installed.
set(CPACK_DEBIAN_PREVIEW_PACKAGE_SUGGESTS "fpc-source")
set(CPACK_DEBIAN_PREVIEW_DESCRIPTION [[
RIPscrip screens drawn as PNG images
voxmere-preview draws a RIPscrip file, the WHO.RIP bulletin of voxmere or
any other, as PNG images page by page, the way a RIPscrip terminal shows it
on its 640x350 EGA screen, with the console fonts of console-setup, which it
carries, and the Hershey fonts of hershey-fonts-data.

This product uses RIPscrip. RIPscrip, RIPaint, RIPdraw and RIPterm are
trademarks of TeleGrafix Communications, Inc.]])

# The architecture is the one the programs are built for: CPack would ask
# the build machine, which is wrong for a cross-build. dpkg-shlibdeps then
# looks up that architecture's libraries, so cpack gets it too (the file
# read by cpack, below).
set(VOXMERE_PACKAGE_ARCHITECTURE "")
if(CMAKE_CROSSCOMPILING)
  set(target_triplet "${CMAKE_CXX_COMPILER_TARGET}")
  if(NOT target_triplet)
    set(target_triplet "${CMAKE_LIBRARY_ARCHITECTURE}")
  endif()
  if(NOT target_triplet)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
                    OUTPUT_VARIABLE target_triplet OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(target_triplet)
    # It warns that CC is not a compiler for that triplet, which is true and
    # beside the point.
    execute_process(COMMAND dpkg-architecture -t ${target_triplet} -qDEB_HOST_ARCH
                    OUTPUT_VARIABLE VOXMERE_PACKAGE_ARCHITECTURE
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${VOXMERE_PACKAGE_ARCHITECTURE}")
  if(NOT VOXMERE_PACKAGE_ARCHITECTURE)
    message(WARNING "No Debian architecture for the target '${target_triplet}' "
                    "(dpkg-architecture, from dpkg-dev): cpack will refuse to package")
  endif()
endif()
set(VOXMERE_CROSSCOMPILING ${CMAKE_CROSSCOMPILING})
configure_file(${CMAKE_CURRENT_LIST_DIR}/CPackProjectConfig.cmake.in
               ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)

include(CPack)
