# The time of the sources, for everything that would otherwise carry the
# time it was made (the package's files and archives, the release's zip):
# SOURCE_DATE_EPOCH when set; else the commit's time, from git in a
# checkout or as git archive wrote it into packaging/commit-time in a
# source archive; else the date of the changelog's latest entry.
#   mirolaz_source_date(VAR SOURCE_DIR)
# Run as a script (cmake -DSOURCE_DIR=... -P SourceDate.cmake) it prints it.
function(mirolaz_source_date var source_dir)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(${var} $ENV{SOURCE_DATE_EPOCH} PARENT_SCOPE)
    return()
  endif()
  if(EXISTS ${source_dir}/.git)
    execute_process(COMMAND git -C ${source_dir} log -1 --format=%ct
      OUTPUT_VARIABLE time OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE result ERROR_QUIET)
    if(result EQUAL 0 AND time MATCHES "^[0-9]+$")
      set(${var} ${time} PARENT_SCOPE)
      return()
    endif()
  endif()
  # git archive puts the commit's time in place of its placeholder.
  file(READ ${source_dir}/packaging/commit-time time)
  string(STRIP "${time}" time)
  if(time MATCHES "^[0-9]+$")
    set(${var} ${time} PARENT_SCOPE)
    return()
  endif()
  # The maintainer's line of the latest entry: " -- Name <mail>  DATE".
  file(STRINGS ${source_dir}/packaging/changelog signed REGEX "^ -- ")
  list(GET signed 0 signed)
  string(REGEX REPLACE "^ -- [^>]*>  " "" date "${signed}")
  execute_process(COMMAND date -u -d "${date}" +%s
    OUTPUT_VARIABLE time OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT time MATCHES "^[0-9]+$")
    message(FATAL_ERROR "No time for the sources: no git history, and the "
      "changelog's date \"${date}\" cannot be read")
  endif()
  set(${var} ${time} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  mirolaz_source_date(time ${SOURCE_DIR})
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${time})
endif()
