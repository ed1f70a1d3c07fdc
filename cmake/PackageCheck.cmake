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
