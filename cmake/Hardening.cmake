# Debian's hardening flags (dpkg-buildflags with hardening=+all): checked
# buffer functions, stack protector, full RELRO with immediate binding, and
# position-independent executables. Off for the sanitizer and fuzzing builds,
# whose instrumentation does the checking there.
option(MIROLAZ_HARDENING "Build with Debian's hardening flags" ON)
if(MIROLAZ_HARDENING)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  # _FORTIFY_SOURCE needs the optimiser; a debug build would only warn.
  add_compile_definitions(
    $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  add_compile_options(-fstack-protector-strong)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
