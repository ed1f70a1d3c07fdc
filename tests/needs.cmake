# What each test needs besides the build, as labels, so that a quick loop
# or a build daemon can pick the tests it can run:
#   needs-display   starts its own X server (Xvfb)
#   needs-terminal  makes its own pseudo-terminal
#   needs-browser   opens the page (the web preset's build) in Chromium
# Every other test needs nothing but the build. The harness refuses to start
# any of these where MIROLAZ_TESTS_WITHOUT says the run has none (the quick
# test preset does), so a test missing from the lists below fails there,
# naming the label to give it. Labels go by test suite; a suite of which
# only some tests need a thing is labelled whole. The browser tests' program
# says what its tests need itself (NEEDS), as nearly all of them do.
set(mirolaz_suites_needing_display
  E2eClicks E2eDesktopEntry E2eFaults E2eFullScreen E2eHarnessProcesses
  E2eOptions E2ePlay E2eQuit E2eSignal E2eSound E2eStartUp E2eWindow
  SdlWindow)
set(mirolaz_suites_needing_terminal
  E2eClicks E2eDesktopEntry E2eFaults E2eFullScreen E2eHarnessProcesses
  E2eOptions E2ePlay E2eQuit E2eSignal E2eSound E2eStartUp E2eWindow
  TerminalRestore TerminalSession)

# gtest_discover_tests for TARGET, its tests labelled with LABELS and what
# they need: by the lists above, and needs-<what> for every test of NEEDS
# but those of the suites in EXCEPT. PROPERTIES... are passed on for every
# test.
#   mirolaz_discover_tests(TARGET LABELS label... [NEEDS what... [EXCEPT
#     suite...]] [PROPERTIES name value...])
# The labels are set when CTest reads the tests, by a file included after
# the discovered tests' own, so that a test may have more than one (a list
# does not pass through gtest_discover_tests' PROPERTIES).
function(mirolaz_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LABELS;NEEDS;EXCEPT;PROPERTIES")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
    TEST_LIST mirolaz_${target}_tests PROPERTIES ${arg_PROPERTIES})
  set(script "foreach(test IN LISTS mirolaz_${target}_tests)\n")
  string(APPEND script "  set(labels ${arg_LABELS})\n")
  # A suite plainly or as an instance of a parameterised one (Prefix/).
  set(suite_of "^([^/.]*/)?")
  foreach(need display terminal)
    list(JOIN mirolaz_suites_needing_${need} "|" suites)
    string(APPEND script "  if(test MATCHES \"${suite_of}(${suites})\\\\.\")\n"
      "    list(APPEND labels needs-${need})\n  endif()\n")
  endforeach()
  list(JOIN arg_EXCEPT "|" suites)
  foreach(need IN LISTS arg_NEEDS)
    if(suites)
      string(APPEND script "  if(NOT test MATCHES \"${suite_of}(${suites})\\\\.\")\n"
        "    list(APPEND labels needs-${need})\n  endif()\n")
    else()
      string(APPEND script "  list(APPEND labels needs-${need})\n")
    endif()
  endforeach()
  string(APPEND script
    "  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"\${labels}\")\n"
    "endforeach()\n")
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
  file(WRITE ${file} "${script}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()
