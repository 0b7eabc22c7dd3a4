# The layers: the folders that the code of each folder may use, in what it
# includes (scripts/check-layers reads the voxmere_layer lines below) and in
# what its targets link (voxmere_check_layers, when the build is configured).
# Three kinds of key:
# - FOLDER: a top folder of the project, its files and its targets;
# - FOLDER:PART: the part of a folder in its sub-folder FOLDER/PART (with
#   its own sub-folders), named so where a list says what a key may use. A
#   folder cut into parts has no key of its own: each file is in one part;
# - FOLDER/NAME: the file FOLDER/NAME.cc and the target NAME of that folder
#   alone, in place of the folder's key.
# A test program may also use testing/, as far as what that links or
# includes is allowed.
macro(voxmere_layer key)
  set(VOXMERE_MAY_USE_${key} ${ARGN})
endmacro()

voxmere_layer(runtime runtime)
voxmere_layer(activity runtime activity)
voxmere_layer(bulletin runtime activity bulletin)
voxmere_layer(ui runtime ui)
voxmere_layer(app runtime activity bulletin ui app)
# voxmere-preview's parts, bottom first: preview/ over runtime/ alone. The
# drawing surface; what a drawing left out; the RIPscrip reader; over the
# surface the fonts, the icons and the page files (siblings); the command
# rooms and the scene they share; the interpreter that enlists them; the
# text display files' renderer; the programs on top.
voxmere_layer(preview:raster runtime preview:raster)
voxmere_layer(preview:skipped runtime preview:skipped)
voxmere_layer(preview:rip runtime preview:rip)
voxmere_layer(preview:fonts runtime preview:raster preview:fonts)
voxmere_layer(preview:icons runtime preview:raster preview:icons)
voxmere_layer(preview:pages runtime preview:raster preview:pages)
voxmere_layer(preview:commands runtime preview:raster preview:skipped preview:rip preview:fonts preview:icons preview:commands)
voxmere_layer(preview:interpreter runtime preview:raster preview:skipped preview:rip preview:fonts preview:icons preview:commands preview:interpreter)
voxmere_layer(preview:bbs runtime preview:raster preview:skipped preview:fonts preview:bbs)
voxmere_layer(preview:program runtime preview:raster preview:skipped preview:rip preview:fonts preview:icons preview:pages preview:commands preview:interpreter preview:bbs preview:program)

voxmere_layer(testing runtime activity bulletin ui app testing)
voxmere_layer(tests runtime activity bulletin ui app testing tests)
voxmere_layer(fuzz runtime activity bulletin ui app testing fuzz)
voxmere_layer(fuzz/rip_interpreter_fuzzer runtime preview:raster preview:skipped preview:rip preview:fonts preview:icons preview:pages preview:commands preview:interpreter fuzz)
voxmere_layer(fuzz/icon_file_fuzzer runtime preview:raster preview:icons fuzz)
voxmere_layer(fuzz/bgi_font_fuzzer runtime preview:raster preview:fonts fuzz)

# The key of the layer that holds `directory`: its top folder, or
# FOLDER:PART for a part's sub-folder; empty outside the project.
function(voxmere_layer_of directory out)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${directory})
  set(layer "")
  if(NOT relative MATCHES "^\\.\\.|^$")
    string(REGEX REPLACE "/.*" "" layer "${relative}")
    string(REGEX MATCH "^[^/]+/([^/]+)" part "${relative}")
    if(part AND DEFINED VOXMERE_MAY_USE_${layer}:${CMAKE_MATCH_1})
      set(layer "${layer}:${CMAKE_MATCH_1}")
    endif()
  endif()
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

# A layer's key as a message shows it: FOLDER/ or FOLDER:PART.
function(voxmere_shown_layer layer out)
  if(layer MATCHES ":")
    set(${out} "${layer}" PARENT_SCOPE)
  else()
    set(${out} "${layer}/" PARENT_SCOPE)
  endif()
endfunction()

# Stops the configuration when a target links, directly or through what it
# links, a library of a folder that its own folder may not use.
function(voxmere_check_layers)
  set(directories ${PROJECT_SOURCE_DIR})
  set(targets)
  while(directories)
    list(POP_FRONT directories directory)
    get_property(more DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    get_property(here DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND directories ${more})
    list(APPEND targets ${here})
  endwhile()
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(directory ${target} SOURCE_DIR)
    voxmere_layer_of(${directory} layer)
    voxmere_shown_layer("${layer}" shown)
    if(NOT layer)
      continue()  # outside the project: GoogleTest from its sources
    elseif(DEFINED VOXMERE_MAY_USE_${layer}/${target})
      set(may ${VOXMERE_MAY_USE_${layer}/${target}})
    elseif(DEFINED VOXMERE_MAY_USE_${layer})
      set(may ${VOXMERE_MAY_USE_${layer}})
    else()
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${directory})
      message(FATAL_ERROR "${target} (${relative}/) is in no layer of cmake/Layers.cmake")
    endif()
    get_target_property(test ${target} VOXMERE_TEST)
    if(test)
      list(APPEND may testing)
    endif()
    # Every library it links, through the interfaces of those it links.
    get_target_property(pending ${target} LINK_LIBRARIES)
    set(seen)
    while(pending)
      list(POP_FRONT pending library)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" library "${library}")
      if(NOT TARGET ${library} OR library IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${library})
      get_target_property(imported ${library} IMPORTED)
      get_target_property(aliased ${library} ALIASED_TARGET)
      if(imported OR aliased)
        continue()  # GoogleTest, libpng: not ours
      endif()
      get_target_property(library_directory ${library} SOURCE_DIR)
      voxmere_layer_of(${library_directory} library_layer)
      if(library_layer AND NOT library_layer IN_LIST may)
        list(JOIN may " " allowed)
        voxmere_shown_layer("${library_layer}" library_shown)
        message(FATAL_ERROR "${target} (${shown}) links ${library} (${library_shown}): "
                            "it may use only ${allowed}")
      endif()
      get_target_property(interface ${library} INTERFACE_LINK_LIBRARIES)
      if(interface)
        list(APPEND pending ${interface})
      endif()
    endwhile()
  endforeach()
endfunction()
