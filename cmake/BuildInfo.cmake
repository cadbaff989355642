# What the onepath executable carries about itself: the commit it was built from (refreshed at every
# build, "unknown" outside git) and its window icon, the desktop icon's SVG compiled in so that a
# copied or installed program shows it without looking for files.
#
#   onepath_build_info(onepath)
function(onepath_build_info target)
  set(commit_cpp ${CMAKE_CURRENT_BINARY_DIR}/BuildCommit.cpp)
  add_custom_target(${target}_commit
    BYPRODUCTS ${commit_cpp}
    COMMAND ${CMAKE_COMMAND} -DSRC=${PROJECT_SOURCE_DIR} -DOUT=${commit_cpp}
            -P ${PROJECT_SOURCE_DIR}/cmake/write_build_info.cmake
    COMMENT "Reading the commit"
    VERBATIM)

  set(svg ${PROJECT_SOURCE_DIR}/platform/linux/onepath.svg)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${svg})
  file(READ ${svg} ONEPATH_ICON_SVG)
  string(STRIP "${ONEPATH_ICON_SVG}" ONEPATH_ICON_SVG)
  set(icon_cpp ${CMAKE_CURRENT_BINARY_DIR}/WindowIcon.cpp)
  file(CONFIGURE OUTPUT ${icon_cpp} CONTENT
       "// Made from platform/linux/onepath.svg by cmake/BuildInfo.cmake.\n#include \"app/BuildInfo.h\"\n\nconst char* WindowIconSvg() {\n    return R\"svg(@ONEPATH_ICON_SVG@)svg\";\n}\n"
       @ONLY)

  target_sources(${target} PRIVATE ${commit_cpp} ${icon_cpp})
  add_dependencies(${target} ${target}_commit)
endfunction()
