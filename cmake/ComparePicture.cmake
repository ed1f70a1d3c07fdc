# Renders a picture with TOOL into OUTPUT and fails unless it is EXPECTED,
# byte for byte: a README picture that no longer shows the program.
execute_process(COMMAND ${TOOL} ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TOOL} failed (${result})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${EXPECTED}
  RESULT_VARIABLE different)
if(different)
  message(FATAL_ERROR "${EXPECTED} is not what the program shows now: run "
    "scripts/pictures")
endif()
