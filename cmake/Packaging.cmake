# Installing Mirolaz and building its Debian package (cpack -G DEB).
include(GNUInstallDirs)

# Games go to <prefix>/games, as Debian keeps them apart from <prefix>/bin.
set(MIROLAZ_INSTALL_GAMESDIR "games" CACHE STRING
  "Where the program is installed, relative to the prefix")

set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)

# The icon is cut from the program's own start-up screen, drawn through the
# scripted backend, so it always shows the cube exactly as the game does;
# the 16x16 one is drawn pixel by pixel in the screen's colours.
find_package(PNG REQUIRED)
add_library(mirolaz_icon STATIC scripts/render_icon/icon_image.cpp
  scripts/render_icon/icon_png.cpp)
target_include_directories(mirolaz_icon PUBLIC ${PROJECT_SOURCE_DIR}/scripts/render_icon)
target_link_libraries(mirolaz_icon PUBLIC mirolaz_program mirolaz_scripted
  PNG::PNG PRIVATE mirolaz_warnings)
add_executable(render_icon scripts/render_icon/render_icon.cpp)
target_link_libraries(render_icon PRIVATE mirolaz_icon mirolaz_warnings)

# The window's own icon, the same picture, compiled into the program.
set(window_icon_source ${PROJECT_BINARY_DIR}/generated/window_icon.cpp)
add_custom_command(OUTPUT ${window_icon_source}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/generated
  COMMAND render_icon --source ${window_icon_source}
  DEPENDS render_icon
  COMMENT "Rendering the window's icon from the start-up screen"
  VERBATIM)
add_library(mirolaz_window_icon STATIC ${window_icon_source})
target_include_directories(mirolaz_window_icon PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(mirolaz_sdl PRIVATE mirolaz_window_icon)

set(icon_dir ${PROJECT_BINARY_DIR}/icons)
set(icon_files)
foreach(size 16 32 48 64 128 256)
  list(APPEND icon_files ${icon_dir}/${size}x${size}/apps/mirolaz.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND render_icon ${icon_dir}
  DEPENDS render_icon
  COMMENT "Rendering the icon from the start-up screen"
  VERBATIM)

# Manual page, changelog and README, compressed without a time stamp so
# that the package is the same from one build to the next.
set(man_page ${PROJECT_BINARY_DIR}/man/mirolaz.6)
set(changelog ${PROJECT_BINARY_DIR}/doc/changelog)
add_custom_command(OUTPUT ${man_page}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/mirolaz.6 ${man_page}
  COMMAND gzip -9nf ${man_page}
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/mirolaz.6
  VERBATIM)
add_custom_command(OUTPUT ${changelog}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${packaging_dir}/changelog ${changelog}
  COMMAND gzip -9nf ${changelog}
  DEPENDS ${packaging_dir}/changelog
  VERBATIM)
set(readme ${PROJECT_BINARY_DIR}/doc/README.md)
add_custom_command(OUTPUT ${readme}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/README.md ${readme}
  COMMAND gzip -9nf ${readme}
  DEPENDS ${PROJECT_SOURCE_DIR}/README.md
  VERBATIM)
add_custom_target(mirolaz_install_data ALL
  DEPENDS ${icon_files} ${man_page}.gz ${changelog}.gz ${readme}.gz)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(mirolaz_docdir ${CMAKE_INSTALL_DATADIR}/doc/mirolaz)

install(TARGETS mirolaz RUNTIME DESTINATION ${MIROLAZ_INSTALL_GAMESDIR})
# The desktop entry and the software centres' entry share the id.
set(MIROLAZ_APP_ID invalid.mirolaz.mirolaz)
install(FILES ${packaging_dir}/${MIROLAZ_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging_dir}/${MIROLAZ_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Debian's bash-completion loads a command's completion by its name.
install(FILES ${packaging_dir}/mirolaz.bash-completion
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME mirolaz)
foreach(size 16 32 48 64 128 256)
  install(FILES ${icon_dir}/${size}x${size}/apps/mirolaz.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${packaging_dir}/copyright ${changelog}.gz
  ${readme}.gz ${PROJECT_SOURCE_DIR}/NOTICES.md DESTINATION ${mirolaz_docdir})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirolaz)
set(CPACK_PACKAGE_VENDOR "Mirolaz developers")
# The maintainer names the project; the project has no web address of its
# own, so the address is in the reserved domain mirolaz.invalid (it reaches
# nobody, and says so) and there is no Homepage field.
set(CPACK_PACKAGE_CONTACT "Mirolaz developers <mirolaz@mirolaz.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "simulator of the 3x3x3 magic cube")
set(CPACK_PACKAGE_DESCRIPTION
"Mirolaz is a faithful port of an old DOS magic cube simulator to the Linux
desktop. A text front page in the terminal comes first; then a window shows
the cube twice as big oblique views, which together show all six faces, and
once as an unfolded net.

Clicking the centre sticker of a face turns that face a quarter turn, with
the left mouse button counter-clockwise and with the right button
clockwise. Buttons along the top reset the cube, take back the last move,
switch the sound on and off and scramble the cube with 10 to 35 random
turns. A panel shows the time played and the number of moves.

The game needs a mouse and a graphical desktop.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# At cpack time: refuse to build a package without its dependency list,
# and strip the program's comment and note sections as Debian's own
# packages do.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackageCheck.cmake)
set(CPACK_MIROLAZ_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageStrip.cmake)
include(CPack)

# Builds, installs, checks and removes the package on this machine (it
# needs root; it skips itself otherwise).
find_program(MIROLAZ_DPKG dpkg)
if(MIROLAZ_TESTS AND MIROLAZ_DPKG)
  add_test(NAME package
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/package-test ${PROJECT_BINARY_DIR})
  set_tests_properties(package PROPERTIES LABELS "package;needs-root"
    SKIP_RETURN_CODE 77)
endif()

# The desktop entry and the software centres' entry as they stand in the
# source, checked without installing anything. The project has no web
# address, so the validator stays off the network.
find_program(MIROLAZ_APPSTREAMCLI appstreamcli)
find_program(MIROLAZ_DESKTOP_FILE_VALIDATE desktop-file-validate)
if(MIROLAZ_TESTS AND MIROLAZ_APPSTREAMCLI)
  add_test(NAME metainfo_valid COMMAND ${MIROLAZ_APPSTREAMCLI} validate
    --no-net ${packaging_dir}/${MIROLAZ_APP_ID}.metainfo.xml)
  set_tests_properties(metainfo_valid PROPERTIES LABELS packaging)
endif()
if(MIROLAZ_TESTS AND MIROLAZ_DESKTOP_FILE_VALIDATE)
  add_test(NAME desktop_entry_valid COMMAND ${MIROLAZ_DESKTOP_FILE_VALIDATE}
    ${packaging_dir}/${MIROLAZ_APP_ID}.desktop)
  set_tests_properties(desktop_entry_valid PROPERTIES LABELS packaging
    FAIL_REGULAR_EXPRESSION "error|warning")
endif()

if(MIROLAZ_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  file(GLOB packaging_tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/packaging/*.cpp)
  add_executable(test_packaging ${packaging_tests})
  target_link_libraries(test_packaging PRIVATE mirolaz_icon GTest::gtest_main
    mirolaz_warnings)
  mirolaz_discover_tests(test_packaging LABELS packaging)
endif()
