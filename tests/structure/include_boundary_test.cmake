# The boundary check run on a small tree that crosses it in every way it
# knows, and keeps to it in the others: each crossing is named, and nothing
# else.
#
#   cmake -DCHECK=include_boundary.cmake -DTREE=crossings -P <this file>

execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${TREE} -P ${CHECK}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE out
  ERROR_VARIABLE out)
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree that crosses the boundary:\n${out}")
endif()

set(expected
  "display/sees_backend.cpp includes \"platform/scripted/scripted_backend.h\": the program logic sees no backend's folder"
  "interaction/raw_mode.h includes <termios.h>: the program logic makes no system calls of its own"
  "interaction/uses_raw_mode.cpp includes <termios.h> (through interaction/raw_mode.h): the program logic makes no system calls of its own"
  "model/calls_sdl.cpp includes <SDL.h>: SDL and X belong to platform/sdl/"
  "platform/draws_through_sdl.cpp includes \"platform/sdl/window.h\": the platform services see no backend's folder"
  "platform/draws_through_sdl.cpp includes <SDL.h> (through platform/sdl/window.h): SDL and X belong to platform/sdl/"
  "platform/reads_terminal_keys.cpp includes \"platform/terminal/keys.h\": the platform services see no backend's folder"
  "platform/sdl/borrows_page_keys.cpp includes \"platform/web/keys.h\": the window's and the page's backends see nothing of each other"
  "platform/reaches_browser.cpp includes <emscripten/html5.h>: the browser's headers belong to platform/web/")
foreach(line IN LISTS expected)
  string(FIND "${out}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the check did not name: ${line}\nIt said:\n${out}")
  endif()
endforeach()

# Every named crossing is one of those: the files that keep to the
# boundary (shell/, platform/sdl/window.h, platform/web/page.cpp, the
# backends' own headers) are not named.
string(REGEX MATCHALL "\n    [^\n]* includes [^\n]*" named "${out}")
list(LENGTH named got)
list(LENGTH expected want)
if(NOT got EQUAL want)
  message(FATAL_ERROR "the check named ${got} crossings, not ${want}:\n${out}")
endif()
