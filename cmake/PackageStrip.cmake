# Run by cpack on the staged files: drop the compiler's comment and the
# old note section from the program, as Debian's dh_strip does.
find_program(MIROLAZ_OBJCOPY objcopy REQUIRED)
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/games/mirolaz")
foreach(program IN LISTS programs)
  execute_process(COMMAND ${MIROLAZ_OBJCOPY} --remove-section=.comment
    --remove-section=.note ${program} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "objcopy could not strip ${program}")
  endif()
endforeach()
