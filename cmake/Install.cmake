# What `cmake --install` puts where (and so what the .deb of scripts/package holds):
#   bin/onepath                                   the game
#   share/onepath/                                the assets (Resources, StreamingAssets), found
#                                                 there by the installed program
#   share/applications/ID.desktop                 the launcher entry
#   share/metainfo/ID.metainfo.xml                AppStream data for software centres
#   share/icons/hicolor/*/apps/ID.{png,svg}       the icon at every size
#   share/man/man6/onepath.6                      the manual page
#   share/doc/onepath/                            the licence and the assets' licences
include(GNUInstallDirs)

set(ONEPATH_DESKTOP_ID "org.onepath.OnePath" CACHE STRING
    "Reverse-DNS id of the desktop entry, the AppStream component and the icon")
# The day the version in project() was released; moves with it.
set(ONEPATH_RELEASE_DATE "2027-01-03")

set(linux ${PROJECT_SOURCE_DIR}/platform/linux)
set(gen ${PROJECT_BINARY_DIR}/platform/linux)
configure_file(${linux}/onepath.desktop.in ${gen}/${ONEPATH_DESKTOP_ID}.desktop @ONLY)
configure_file(${linux}/onepath.metainfo.xml.in ${gen}/${ONEPATH_DESKTOP_ID}.metainfo.xml @ONLY)
configure_file(${linux}/onepath.6 ${gen}/onepath.6 @ONLY)

install(TARGETS onepath RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/onepath
        PATTERN "README.md" EXCLUDE)
install(FILES ${gen}/${ONEPATH_DESKTOP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${gen}/${ONEPATH_DESKTOP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
file(GLOB icon_sizes RELATIVE ${linux}/icons ${linux}/icons/*x*)
foreach(size ${icon_sizes})
  install(FILES ${linux}/icons/${size}/onepath.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps RENAME ${ONEPATH_DESKTOP_ID}.png)
endforeach()
install(FILES ${linux}/onepath.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${ONEPATH_DESKTOP_ID}.svg)
install(FILES ${gen}/onepath.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/licenses/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/licenses)

# The checks a desktop runs on these files, when their tools are here (the developer setup
# installs them; a player's build goes without).
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
if(DESKTOP_FILE_VALIDATE)
  add_test(NAME install_desktop_file_valid
           COMMAND ${DESKTOP_FILE_VALIDATE} ${gen}/${ONEPATH_DESKTOP_ID}.desktop)
  set_tests_properties(install_desktop_file_valid PROPERTIES LABELS op_install FAIL_REGULAR_EXPRESSION "warning:|error:")
endif()
if(APPSTREAMCLI)
  add_test(NAME install_metainfo_valid
           COMMAND ${APPSTREAMCLI} validate --no-net ${gen}/${ONEPATH_DESKTOP_ID}.metainfo.xml)
  set_tests_properties(install_metainfo_valid PROPERTIES LABELS op_install)
endif()

# The installed game and its package, each started from a scratch folder (tests/install).
if(ONEPATH_E2E)
  add_executable(test_install ${PROJECT_SOURCE_DIR}/tests/install/Install_test.cpp)
  target_compile_options(test_install PRIVATE ${ONEPATH_WARNINGS})
  target_compile_definitions(test_install PRIVATE
    ONEPATH_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ONEPATH_BINARY_DIR="${PROJECT_BINARY_DIR}"
    ONEPATH_CMAKE_COMMAND="${CMAKE_COMMAND}")
  target_link_libraries(test_install PRIVATE op_e2e_client GTest::gtest_main)
  add_dependencies(test_install onepath)
  gtest_discover_tests(test_install DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ONEPATH_TEST=1" LABELS op_install)
endif()

# The commit written into the game (cmake/write_build_info.cmake), tried in scratch folders under
# the system's temporary folder, which no repository holds.
find_program(GIT_FOR_TESTS git)
if(GIT_FOR_TESTS AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  string(MD5 tree_id ${PROJECT_BINARY_DIR})
  add_test(NAME install_build_commit
           COMMAND ${CMAKE_COMMAND} -DSRC=${PROJECT_SOURCE_DIR}
                   -DSCRIPT=${PROJECT_SOURCE_DIR}/cmake/write_build_info.cmake
                   -DWORK=/tmp/onepath-build-commit-${tree_id}
                   -P ${PROJECT_SOURCE_DIR}/tests/install/build_commit_test.cmake)
  set_tests_properties(install_build_commit PROPERTIES LABELS op_install)
endif()
