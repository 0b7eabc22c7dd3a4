# What `cmake --install` puts under the prefix, in two components that
# cmake/Packaging.cmake makes into two Debian packages: `voxmere` (the
# bulletin program, its manual page, the example board, the docs) and
# `preview` (voxmere-preview, its manual page and its console fonts). Each
# has its own doc folder with the copyright file and the changelog, as
# Debian wants of every package. `scripts/uninstall` removes a prefix
# install again.
include(GNUInstallDirs)

set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME voxmere)
set(VOXMERE_PREVIEW_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/voxmere-preview)
set(VOXMERE_COMPLETIONSDIR ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions)

# voxmere_install_compressed(FILE DESTINATION COMPONENT [ENDING_BEFORE LINE]):
# FILE as its name and .gz, gzip -9n; with ENDING_BEFORE only the lines
# before LINE, which it must hold; a manual page with the doc folders it
# names rewritten to the prefix's (cmake/InstallCompressed.cmake).
function(voxmere_install_compressed file destination component)
  cmake_parse_arguments(PARSE_ARGV 3 option "" ENDING_BEFORE "")
  get_filename_component(name "${file}" NAME)
  set(rewrites "")
  if(destination MATCHES "/man[1-9]$")
    set(rewrites "/usr/share/doc/voxmere" "${CMAKE_INSTALL_DOCDIR}"
                 [[/usr/share/doc/voxmere\-preview]] "${VOXMERE_PREVIEW_DOCDIR}"
                 [[/usr/share/voxmere\-preview]] "${CMAKE_INSTALL_DATADIR}/voxmere-preview")
  endif()
  install(CODE "
    set(voxmere_source [==[${file}]==])
    set(voxmere_name [==[${name}]==])
    set(voxmere_destination [==[${destination}]==])
    set(voxmere_rewrites [==[${rewrites}]==])
    set(voxmere_ending_before [==[${option_ENDING_BEFORE}]==])
    set(voxmere_staging [==[${PROJECT_BINARY_DIR}/install-staging/${component}]==])
    include([==[${PROJECT_SOURCE_DIR}/cmake/InstallCompressed.cmake]==])"
    COMPONENT ${component})
endfunction()

# voxmere_install_program(TARGET COMPONENT): the program, and when stripped
# (`--strip`, and in the package) without the .comment and .note sections,
# as Debian strips its programs.
function(voxmere_install_program target component)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      set(voxmere_program [==[${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>]==])
      if(NOT IS_ABSOLUTE \"\${voxmere_program}\")
        set(voxmere_program \"\${CMAKE_INSTALL_PREFIX}/\${voxmere_program}\")
      endif()
      execute_process(COMMAND [==[${CMAKE_STRIP}]==] --remove-section=.comment
                              --remove-section=.note \"\$ENV{DESTDIR}\${voxmere_program}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()"
    COMPONENT ${component})
endfunction()

voxmere_install_program(voxmere voxmere)
voxmere_install_compressed(${PROJECT_SOURCE_DIR}/man/voxmere.1 ${CMAKE_INSTALL_MANDIR}/man1 voxmere)
# The README's sysop part, without the closing section for developers, which
# links files that are not installed; its pictures beside it, as it links them.
voxmere_install_compressed(${PROJECT_SOURCE_DIR}/README.md ${CMAKE_INSTALL_DOCDIR} voxmere
                           ENDING_BEFORE "## Working on voxmere")
install(FILES docs/example-page-1.png docs/example-bbs-page-1.png
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT voxmere)
install(DIRECTORY examples/board DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT voxmere)
install(FILES packaging/bash-completion/voxmere DESTINATION ${VOXMERE_COMPLETIONSDIR}
        COMPONENT voxmere)

voxmere_install_program(voxmere-preview preview)
# The two console fonts of console-setup-linux it draws with, carried in the
# package: that package needs keyboard-configuration, which asks questions
# at install time. They are this machine's, found when the build is set up;
# the program looks for them in ../share/voxmere-preview/fonts beside itself.
set(VOXMERE_CONSOLE_FONTS /usr/share/consolefonts/Uni2-VGA8.psf.gz
                          /usr/share/consolefonts/Uni2-VGA16.psf.gz)
foreach(font IN LISTS VOXMERE_CONSOLE_FONTS)
  if(NOT EXISTS "${font}")
    message(WARNING "${font} is missing: install console-setup-linux, whose console fonts "
                    "voxmere-preview carries, before installing or packaging it")
  endif()
endforeach()
install(FILES ${VOXMERE_CONSOLE_FONTS} DESTINATION ${CMAKE_INSTALL_DATADIR}/voxmere-preview/fonts
        COMPONENT preview)
voxmere_install_compressed(${PROJECT_SOURCE_DIR}/man/voxmere-preview.1
                           ${CMAKE_INSTALL_MANDIR}/man1 preview)
install(FILES packaging/bash-completion/voxmere-preview DESTINATION ${VOXMERE_COMPLETIONSDIR}
        COMPONENT preview)

install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT voxmere)
# The preview's copyright file names the fonts it carries too.
set(VOXMERE_PREVIEW_COPYRIGHT ${PROJECT_BINARY_DIR}/install-staging/preview/copyright)
file(READ packaging/copyright voxmere_copyright)
file(READ packaging/copyright-fonts voxmere_copyright_fonts)
file(CONFIGURE OUTPUT ${VOXMERE_PREVIEW_COPYRIGHT}
     CONTENT "${voxmere_copyright}${voxmere_copyright_fonts}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS packaging/copyright
                                                               packaging/copyright-fonts)
install(FILES ${VOXMERE_PREVIEW_COPYRIGHT} DESTINATION ${VOXMERE_PREVIEW_DOCDIR} COMPONENT preview)
foreach(component_docdir IN ITEMS "voxmere;${CMAKE_INSTALL_DOCDIR}"
                                  "preview;${VOXMERE_PREVIEW_DOCDIR}")
  list(GET component_docdir 0 component)
  list(GET component_docdir 1 docdir)
  voxmere_install_compressed(${PROJECT_SOURCE_DIR}/packaging/changelog ${docdir} ${component})
endforeach()
