# Runs at install time, from install(CODE) in cmake/Install.cmake, when the
# prefix is known: installs `voxmere_source` compressed with gzip -9n as
# `voxmere_name` in `voxmere_destination` (relative to the prefix, or
# absolute). With `voxmere_rewrites`, pairs of a path as the file writes it
# and a folder relative to the prefix, each path is first rewritten to that
# folder under the prefix: a manual page names /usr/share/doc/voxmere as it
# is in the Debian package, and ~/.local/share/doc/voxmere after
# `cmake --install --prefix ~/.local`. With `voxmere_ending_before`, a line
# of the file, only the lines before it are installed.

# A folder of the install as it will be seen once installed: DESTDIR is
# added by file(INSTALL) only.
function(voxmere_installed_folder folder result)
  if(NOT IS_ABSOLUTE "${folder}")
    set(folder "${CMAKE_INSTALL_PREFIX}/${folder}")
  endif()
  cmake_path(SET folder NORMALIZE "${folder}")
  string(REGEX REPLACE "(.)/+$" "\\1" folder "${folder}")
  set(${result} "${folder}" PARENT_SCOPE)
endfunction()

file(READ "${voxmere_source}" voxmere_text)
if(voxmere_ending_before)
  string(FIND "${voxmere_text}" "\n${voxmere_ending_before}\n" voxmere_end)
  if(voxmere_end EQUAL -1)
    message(FATAL_ERROR "${voxmere_source} has no line '${voxmere_ending_before}' to end before")
  endif()
  # The blank line before it goes too.
  string(SUBSTRING "${voxmere_text}" 0 ${voxmere_end} voxmere_text)
  string(REGEX REPLACE "\n+$" "\n" voxmere_text "${voxmere_text}")
endif()
set(voxmere_pairs ${voxmere_rewrites})
while(voxmere_pairs)
  list(POP_FRONT voxmere_pairs voxmere_written voxmere_folder)
  voxmere_installed_folder("${voxmere_folder}" voxmere_folder)
  # The folder as roff text, one word also in a macro's arguments: a
  # backslash is \e, a hyphen \-, a blank \(space), a double quote \(dq;
  # a line may break after each slash (\:), since a long prefix may not fit.
  string(REPLACE "\\" "\\e" voxmere_roff "${voxmere_folder}")
  string(REPLACE "-" "\\-" voxmere_roff "${voxmere_roff}")
  string(REPLACE " " "\\ " voxmere_roff "${voxmere_roff}")
  string(REPLACE "\"" "\\(dq" voxmere_roff "${voxmere_roff}")
  if(NOT voxmere_roff STREQUAL voxmere_written)
    string(REPLACE "/" "/\\:" voxmere_roff "${voxmere_roff}")
    string(REPLACE "${voxmere_written}/" "${voxmere_roff}/" voxmere_text "${voxmere_text}")
  endif()
endwhile()

# Made beside the build's other files, then installed by file(INSTALL), which
# adds DESTDIR and records the file in install_manifest.txt.
file(MAKE_DIRECTORY "${voxmere_staging}")
file(WRITE "${voxmere_staging}/${voxmere_name}" "${voxmere_text}")
execute_process(COMMAND gzip -9n -f "${voxmere_staging}/${voxmere_name}" COMMAND_ERROR_IS_FATAL ANY)
voxmere_installed_folder("${voxmere_destination}" voxmere_destination)
file(INSTALL DESTINATION "${voxmere_destination}" TYPE FILE
     FILES "${voxmere_staging}/${voxmere_name}.gz")
