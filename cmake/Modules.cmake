# One static library per module; a module is one or more folders under src/.
#
#   onepath_module(NAME eng_core DIRS engine/core engine/tween DEPS eng_log LIBS SDL2::SDL2)
#
# builds src/<DIR>/**/*.cpp of every DIR (minus EXCLUDE folders and EXCLUDE_FILES, paths under
# src/) into NAME. DEPS are the modules NAME may use: they are its link dependencies and, through
# the layers file written by onepath_write_layers(), the only folders its includes may name. For every DIR whose
# mirror tests/<DIR> holds .cpp files, a test program test_<NAME>_<dir> is built from them and
# registered with CTest. Test-only helpers (fixtures) sit beside the tests as plain .cpp files.

set(ONEPATH_WARNINGS -Wall -Wextra)
if(ONEPATH_WERROR)
  list(APPEND ONEPATH_WARNINGS -Werror)
endif()

if(ONEPATH_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  # The sanitizers' instrumentation makes GCC's flow analysis report uninitialized values inside
  # the standard library (std::regex, std::function) that the plain build proves initialized.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
if(ONEPATH_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

function(onepath_glob out root dirs excludes)
  set(all)
  foreach(d ${dirs})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${root}/${d}/*.cpp)
    list(APPEND all ${found})
  endforeach()
  foreach(x ${excludes})
    list(FILTER all EXCLUDE REGEX "^${root}/${x}/")
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# The test program of one folder: tests/<dir>/**/*.cpp linked with `lib`, registered with CTest.
#
#   onepath_tests(op_app app)
function(onepath_tests lib dir)
  if(NOT ONEPATH_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "EXCLUDE;LIBS" ${ARGN})
  onepath_glob(tests ${PROJECT_SOURCE_DIR}/tests "${dir}" "${T_EXCLUDE}")
  if(tests)
    string(REPLACE "/" "_" suffix ${dir})
    set(t test_${lib}_${suffix})
    add_executable(${t} ${tests})
    target_include_directories(${t} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_compile_options(${t} PRIVATE ${ONEPATH_WARNINGS})
    target_compile_definitions(${t} PRIVATE
      ONEPATH_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      ONEPATH_BINARY_DIR="${PROJECT_BINARY_DIR}")
    target_link_libraries(${t} PRIVATE ${lib} ${T_LIBS} GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${t} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "ONEPATH_TEST=1" LABELS ${lib})
  endif()
endfunction()

function(onepath_module)
  cmake_parse_arguments(M "" "NAME" "DIRS;EXCLUDE;EXCLUDE_FILES;DEPS;LIBS;TEST_LIBS" ${ARGN})
  onepath_glob(srcs ${PROJECT_SOURCE_DIR}/src "${M_DIRS}" "${M_EXCLUDE}")
  foreach(f ${M_EXCLUDE_FILES})
    list(REMOVE_ITEM srcs ${PROJECT_SOURCE_DIR}/src/${f})
  endforeach()
  # One line per module for the include-direction check: name | folders | excluded | deps.
  string(REPLACE ";" "," l_dirs "${M_DIRS}")
  string(REPLACE ";" "," l_excl "${M_EXCLUDE}")
  string(REPLACE ";" "," l_deps "${M_DEPS}")
  set_property(GLOBAL APPEND PROPERTY ONEPATH_LAYERS "${M_NAME}|${l_dirs}|${l_excl}|${l_deps}")
  if(srcs)
    add_library(${M_NAME} STATIC ${srcs})
    target_include_directories(${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_compile_options(${M_NAME} PRIVATE ${ONEPATH_WARNINGS})
    target_link_libraries(${M_NAME} PUBLIC ${M_DEPS} ${M_LIBS})
  else()
    add_library(${M_NAME} INTERFACE)
    target_include_directories(${M_NAME} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${M_NAME} INTERFACE ${M_DEPS} ${M_LIBS})
  endif()

  foreach(d ${M_DIRS})
    onepath_tests(${M_NAME} ${d} EXCLUDE ${M_EXCLUDE} LIBS ${M_TEST_LIBS})
  endforeach()
endfunction()

# Writes the modules and their declared dependencies to build/layers.txt, read by the
# include-direction check (tools/layers).
function(onepath_write_layers)
  get_property(lines GLOBAL PROPERTY ONEPATH_LAYERS)
  string(REPLACE ";" "\n" text "${lines}")
  file(WRITE ${PROJECT_BINARY_DIR}/layers.txt "${text}\n")
endfunction()
