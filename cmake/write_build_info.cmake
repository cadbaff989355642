# Writes the commit the game is built from into OUT (a C++ file), run at every build so that a new
# commit needs no reconfigure; OUT is only rewritten when the commit changed, so nothing else rebuilds.
#   cmake -DSRC=<source dir> -DOUT=<file> -P write_build_info.cmake
set(commit unknown)
find_program(GIT git)
if(GIT)
  # Only this tree's own history counts: a source tarball unpacked inside another repository is
  # "unknown", not that repository's commit.
  execute_process(COMMAND ${GIT} -C ${SRC} rev-parse --show-toplevel --short=12 HEAD
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(rc EQUAL 0)
    string(REPLACE "\n" ";" lines "${out}")
    list(GET lines 0 top)
    list(GET lines 1 hash)
    file(REAL_PATH ${SRC} src_real)
    file(REAL_PATH ${top} top_real)
    if(src_real STREQUAL top_real AND hash MATCHES "^[0-9a-f]+$")
      set(commit ${hash})
    endif()
  endif()
endif()
file(WRITE ${OUT}.new "// Written by cmake/write_build_info.cmake at build time.\n#include \"app/BuildInfo.h\"\n\nconst char* BuildCommit() { return \"${commit}\"; }\n")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
