# Fails when a source file reaches past the layer it belongs to:
#  - the program logic (model, display, interaction, shell) sees only the
#    platform services: nothing of a backend's folder, of SDL, X, the
#    browser, or the system calls behind the terminal;
#  - the platform services (the files at the top of platform/) see no
#    backend's folder either: the backends come to them through Backend;
#  - SDL and X are seen only in the SDL backend's folder, the browser's
#    headers only in the web backend's folder, and those two backends see
#    nothing of each other.
# A file's project headers are followed, so a header that brings SDL along
# counts for every file that includes it.
#
#   cmake -DSOURCE_DIR=<the src folder> -P include_boundary.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "SOURCE_DIR '${SOURCE_DIR}' is not a folder")
endif()

set(program_folders model display interaction shell)
set(backend_folders platform/sdl platform/scripted platform/web
  platform/terminal platform/fontgen)
set(system_call_headers "termios[.]h|unistd[.]h|poll[.]h|signal[.]h|csignal|fcntl[.]h|sys/.*")
set(sdl_headers "SDL[^/]*[.]h|SDL2/.*")
set(x_headers "X11/.*")
set(web_headers "emscripten([.]h|/.*)")

# The includes written in one file, as "<name>" or "\"name\"".
function(written_includes file out)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
  set(found)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"][^>\"]+[>\"])")
      list(APPEND found "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Where a quoted include is in the tree, or "" when it is not ours.
function(resolve include from out)
  string(REGEX REPLACE "^\"(.*)\"$" "\\1" name "${include}")
  get_filename_component(dir "${from}" DIRECTORY)
  set(path "")
  if(EXISTS "${SOURCE_DIR}/${name}")
    set(path "${SOURCE_DIR}/${name}")
  elseif(EXISTS "${dir}/${name}")
    set(path "${dir}/${name}")
  endif()
  if(path)
    file(REAL_PATH "${path}" path)
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# Every include a file brings in, its project headers followed, each as
# "include|through" (through: the project header that wrote it).
function(all_includes file out)
  set(todo "${file}")
  set(seen "${file}")
  set(result)
  while(todo)
    list(POP_FRONT todo current)
    file(RELATIVE_PATH through "${SOURCE_DIR}" "${current}")
    written_includes("${current}" includes)
    foreach(include IN LISTS includes)
      list(APPEND result "${include}|${through}")
      if(include MATCHES "^\"")
        resolve("${include}" "${current}" path)
        if(path AND NOT path IN_LIST seen)
          list(APPEND seen "${path}")
          list(APPEND todo "${path}")
        endif()
      endif()
    endforeach()
  endwhile()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

file(REAL_PATH "${SOURCE_DIR}" SOURCE_DIR)
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h"
  "${SOURCE_DIR}/*.cpp")
list(SORT files)
set(faults)
foreach(file IN LISTS files)
  set(in_program FALSE)
  foreach(folder IN LISTS program_folders)
    if(file MATCHES "^${folder}/")
      set(in_program TRUE)
    endif()
  endforeach()
  # Who may not see a backend's folder, in the words of the fault.
  set(no_backend "")
  if(in_program)
    set(no_backend "the program logic sees no backend's folder")
  elseif(file MATCHES "^platform/[^/]+$")
    set(no_backend "the platform services see no backend's folder")
  endif()
  all_includes("${SOURCE_DIR}/${file}" includes)
  foreach(entry IN LISTS includes)
    string(REGEX REPLACE "^(.*)[|]([^|]*)$" "\\1" include "${entry}")
    string(REGEX REPLACE "^(.*)[|]([^|]*)$" "\\2" through "${entry}")
    string(REGEX REPLACE "^[<\"](.*)[>\"]$" "\\1" name "${include}")
    set(why "")
    if(no_backend)
      foreach(folder IN LISTS backend_folders)
        if(include MATCHES "^\"${folder}/")
          set(why "${no_backend}")
        endif()
      endforeach()
    endif()
    if(in_program AND include MATCHES "^<(${system_call_headers})>$")
      set(why "the program logic makes no system calls of its own")
    endif()
    if((file MATCHES "^platform/sdl/" AND include MATCHES "^\"platform/web/") OR
       (file MATCHES "^platform/web/" AND include MATCHES "^\"platform/sdl/"))
      set(why "the window's and the page's backends see nothing of each other")
    endif()
    if(name MATCHES "^(${sdl_headers}|${x_headers})$" AND
       NOT file MATCHES "^platform/sdl/")
      set(why "SDL and X belong to platform/sdl/")
    endif()
    if(name MATCHES "^(${web_headers})$" AND
       NOT file MATCHES "^platform/web/")
      set(why "the browser's headers belong to platform/web/")
    endif()
    if(why)
      if(through STREQUAL file)
        set(where "")
      else()
        set(where " (through ${through})")
      endif()
      list(APPEND faults "${file} includes ${include}${where}: ${why}")
    endif()
  endforeach()
endforeach()

list(REMOVE_DUPLICATES faults)
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes across the layers' boundary:\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "The layers' includes hold in ${count} files")
