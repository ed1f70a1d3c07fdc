# Read by cpack before it builds a package. Without dpkg-shlibdeps (the
# Debian package dpkg-dev) and file, cpack would quietly make a package
# that lists no dependencies; stop instead and say what to install.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(MIROLAZ_SHLIBDEPS dpkg-shlibdeps)
  find_program(MIROLAZ_FILE file)
  if(NOT MIROLAZ_SHLIBDEPS OR NOT MIROLAZ_FILE)
    message(FATAL_ERROR "The Debian package needs dpkg-shlibdeps and file to "
      "list its dependencies: install the Debian packages dpkg-dev and file "
      "(scripts/setup.sh package), or build it with scripts/package.")
  endif()
endif()

# Every time in the package is the sources' own, so that the same sources
# give the same package, byte for byte.
include(${CMAKE_CURRENT_LIST_DIR}/SourceDate.cmake)
mirolaz_source_date(source_date ${CPACK_MIROLAZ_SOURCE_DIR})
set(ENV{SOURCE_DATE_EPOCH} ${source_date})
