# What each test needs besides the build, as labels, so that a quick loop
# or a build daemon can pick the tests it can run:
#   needs-display   starts its own X server (Xvfb)
#   needs-terminal  makes its own pseudo-terminal
#   needs-browser   opens the page (the web preset's build) in Chromium
# A test program says what its tests need (NEEDS): the real-run programs a
# display and a terminal, the page's program the browser. The suites in
# them that do not need one of these are named below; a new suite is taken
# to need what its program needs. The harness refuses to start any of
# these where MIROLAZ_TESTS_WITHOUT says the run has none (the quick test
# preset does), so a test that needs one in a program that does not say so
# fails there, naming the label it lacks. Labels go by suite: a suite of
# which only some tests need a thing is labelled whole.
set(mirolaz_suites_not_needing_display
  CommandLineOfTheProgram E2eHarnessAudio E2eHarnessComparison
  E2eHarnessTerminal TerminalRestore TerminalSession)
set(mirolaz_suites_not_needing_terminal
  CommandLineOfTheProgram E2eHarnessAudio E2eHarnessComparison
  E2eHarnessTerminal SdlWindow)
set(mirolaz_suites_not_needing_browser WebKeys)

# gtest_discover_tests for TARGET, its tests labelled with LABELS and with
# needs-<what> for each of NEEDS, but for the suites named above.
# PROPERTIES... are passed on for every test.
#   mirolaz_discover_tests(TARGET LABELS label... [NEEDS what...]
#     [PROPERTIES name value...])
# The labels are set when CTest reads the tests, by a file included after
# the discovered tests' own, so that a test may have more than one (a list
# does not pass through gtest_discover_tests' PROPERTIES).
function(mirolaz_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LABELS;NEEDS;PROPERTIES")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
    TEST_LIST mirolaz_${target}_tests PROPERTIES ${arg_PROPERTIES})
  set(script "foreach(test IN LISTS mirolaz_${target}_tests)\n")
  string(APPEND script "  set(labels ${arg_LABELS})\n")
  foreach(need IN LISTS arg_NEEDS)
    # A suite plainly or as an instance of a parameterised one (Prefix/).
    list(JOIN mirolaz_suites_not_needing_${need} "|" suites)
    string(APPEND script
      "  if(NOT test MATCHES \"^([^/.]*/)?(${suites})\\\\.\")\n"
      "    list(APPEND labels needs-${need})\n  endif()\n")
  endforeach()
  string(APPEND script
    "  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"\${labels}\")\n"
    "endforeach()\n")
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
  file(WRITE ${file} "${script}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()
