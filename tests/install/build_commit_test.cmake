# The commit the build writes into the game: this tree's HEAD in a git checkout, "unknown" in a
# folder outside git and in a folder that is only part of another repository (a source tarball
# unpacked inside someone's home repository must not claim that repository's commit).
#   cmake -DSRC=<source dir> -DSCRIPT=<write_build_info.cmake> -DWORK=<scratch dir> -P build_commit_test.cmake
cmake_minimum_required(VERSION 3.25)
find_program(GIT git REQUIRED)

function(commit_of src out)
  file(REMOVE ${WORK}/commit.cpp)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${src} -DOUT=${WORK}/commit.cpp -P ${SCRIPT}
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${SCRIPT} failed for ${src}: ${err}")
  endif()
  file(READ ${WORK}/commit.cpp text)
  string(REGEX MATCH "return \"([^\"]*)\"" _ "${text}")
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/plain ${WORK}/repo/unpacked)

execute_process(COMMAND ${GIT} -C ${SRC} rev-parse --short=12 HEAD OUTPUT_VARIABLE head
                OUTPUT_STRIP_TRAILING_WHITESPACE)
commit_of(${SRC} got)
if(NOT got STREQUAL head)
  message(FATAL_ERROR "in the checkout: '${got}', HEAD is '${head}'")
endif()

commit_of(${WORK}/plain got)
if(NOT got STREQUAL "unknown")
  message(FATAL_ERROR "outside git: '${got}', expected 'unknown'")
endif()

execute_process(COMMAND ${GIT} -C ${WORK}/repo init -q)
execute_process(COMMAND ${GIT} -C ${WORK}/repo -c user.name=t -c user.email=t@t commit -q --allow-empty -m x)
commit_of(${WORK}/repo/unpacked got)
if(NOT got STREQUAL "unknown")
  message(FATAL_ERROR "inside another repository: '${got}', expected 'unknown'")
endif()
file(REMOVE_RECURSE ${WORK})
