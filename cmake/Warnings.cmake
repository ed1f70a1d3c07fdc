# Warnings for our own code, all of them errors; a distribution building
# with a later compiler, whose new warnings must not stop its build, turns
# the errors off.
option(MIROLAZ_WARNINGS_AS_ERRORS "Make the compiler's warnings errors" ON)
add_library(mirolaz_warnings INTERFACE)
target_compile_options(mirolaz_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Wunused -Woverloaded-virtual -Wdouble-promotion -Wformat=2
  -Wimplicit-fallthrough -Wconversion -Wsuggest-override
  $<$<BOOL:${MIROLAZ_WARNINGS_AS_ERRORS}>:-Werror>
  # GCC's own checks of conditions and branches.
  $<$<CXX_COMPILER_ID:GNU>:-Wduplicated-cond -Wduplicated-branches
    -Wlogical-op>
  # clang's -Wconversion takes in -Wsign-conversion, left out below.
  $<$<CXX_COMPILER_ID:Clang>:-Wno-sign-conversion>
  # GCC 12 reports std::string copies inlined at -O2 as overlapping
  # (a known false alarm of its -Wrestrict); our code has no raw memcpy.
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
# Left out, as they find only noise here (counted over the whole tree):
# -Wsign-conversion (82 findings with GCC, none a fault: ints known to be
# non-negative used as indices and sizes; casting each would only hide the
# arithmetic); -Wnull-dereference (GCC: 3, all inside libstdc++ inlined
# at -O2); GCC's -Wuseless-cast (1, a harmless cast in a test, but it also
# refuses the casts of 64-bit counts to size_t that a 32-bit build needs,
# as they change nothing on a 64-bit one).
