# Warnings for our own code, all of them errors.
add_library(mirolaz_warnings INTERFACE)
target_compile_options(mirolaz_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Wunused -Woverloaded-virtual -Wdouble-promotion -Wformat=2
  -Wimplicit-fallthrough -Werror
  # GCC 12 reports std::string copies inlined at -O2 as overlapping
  # (a known false alarm of its -Wrestrict); our code has no raw memcpy.
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
