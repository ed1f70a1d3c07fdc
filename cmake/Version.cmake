# The version, from the project() line, as a header for the program: the
# front page's title and --version both read it.
configure_file(${PROJECT_SOURCE_DIR}/src/mirolaz_version.h.in
  ${PROJECT_BINARY_DIR}/generated/mirolaz_version.h @ONLY)
add_library(mirolaz_version INTERFACE)
target_include_directories(mirolaz_version INTERFACE
  ${PROJECT_BINARY_DIR}/generated)
