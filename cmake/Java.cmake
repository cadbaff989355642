# The Java side of the native bridge. With a JDK present: javac compiles platform/android/java
# into build/java/classes (target onepath_java), op_sdk gets jni.h and ONEPATH_JNI=1, and the
# embedded VM of `--proxy android` knows where the classes and libjvm are. Without one the game
# builds as before and `--proxy android` falls back to the do-nothing proxy.

if(ONEPATH_DESKTOP)
  find_package(Java 11 COMPONENTS Development QUIET)
endif()
# The JDK of that javac, unless JAVA_HOME names one.
if(Java_JAVAC_EXECUTABLE AND NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  file(REAL_PATH ${Java_JAVAC_EXECUTABLE} javac_real)
  get_filename_component(jdk_bin ${javac_real} DIRECTORY)
  get_filename_component(JAVA_HOME ${jdk_bin} DIRECTORY)
endif()
set(ONEPATH_JAVA_FOUND OFF)
if(ONEPATH_DESKTOP)
  find_package(JNI QUIET COMPONENTS JVM)
endif()
if(ONEPATH_DESKTOP AND Java_Development_FOUND AND JNI_FOUND AND JAVA_JVM_LIBRARY)
  set(ONEPATH_JAVA_FOUND ON)
endif()
set(ONEPATH_JAVA_CLASSES ${PROJECT_BINARY_DIR}/java/classes)

function(onepath_java_setup)
  if(NOT ONEPATH_JAVA_FOUND)
    message(STATUS "No JDK found: the Java bridge is built without a Java VM")
    return()
  endif()
  file(GLOB_RECURSE java_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/android/java/*.java)
  set(stamp ${PROJECT_BINARY_DIR}/java/classes.stamp)
  # Bytecode the Android toolchain's dexer takes as well.
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${ONEPATH_JAVA_CLASSES}
    COMMAND ${Java_JAVAC_EXECUTABLE} --release 11 -Xlint:all,-options -Werror -encoding UTF-8
            -d ${ONEPATH_JAVA_CLASSES} ${java_sources}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${java_sources}
    COMMENT "Compiling the Java bridge classes"
    VERBATIM)
  add_custom_target(onepath_java ALL DEPENDS ${stamp})

  target_include_directories(op_sdk PRIVATE ${JNI_INCLUDE_DIRS})
  target_compile_definitions(op_sdk PRIVATE ONEPATH_JNI=1)
  set_property(SOURCE ${PROJECT_SOURCE_DIR}/src/sdk/jni/EmbeddedJava.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    ONEPATH_JAVA_CLASSES="${ONEPATH_JAVA_CLASSES}" ONEPATH_LIBJVM="${JAVA_JVM_LIBRARY}")
  target_link_libraries(op_sdk PUBLIC ${CMAKE_DL_LIBS})
  add_dependencies(op_sdk onepath_java)
endfunction()

# The program that starts a real Java VM against the classes: tests/sdk/jni, kept out of the
# sdk suite so that only it carries a VM (which owns SIGSEGV and threads of its own).
function(onepath_java_tests)
  set(sdk_suite test_op_sdk_sdk)
  if(TARGET ${sdk_suite})
    get_target_property(srcs ${sdk_suite} SOURCES)
    list(FILTER srcs EXCLUDE REGEX "/tests/sdk/jni/")
    set_property(TARGET ${sdk_suite} PROPERTY SOURCES ${srcs})
  endif()
  if(NOT ONEPATH_JAVA_FOUND)
    return()
  endif()
  file(GLOB jni_tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/sdk/jni/*.cpp)
  if(NOT jni_tests)
    return()
  endif()
  set(t test_op_sdk_jni)
  add_executable(${t} ${jni_tests})
  target_include_directories(${t} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${t} PRIVATE ${ONEPATH_WARNINGS})
  target_link_libraries(${t} PRIVATE op_sdk GTest::gmock GTest::gtest_main)
  add_dependencies(${t} onepath_java)
  # Under AddressSanitizer the VM keeps SIGSEGV to itself (it takes faults on purpose, for null
  # checks and stack banging), and the leak checker stays off: it cannot suspend the VM's
  # threads at exit and dies trying.
  set(props ENVIRONMENT "ONEPATH_TEST=1")
  if(ONEPATH_SANITIZE)
    list(APPEND props ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=set:handle_segv=0:detect_leaks=0:abort_on_error=1")
  endif()
  gtest_discover_tests(${t} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# No NDK here, but the Android-only paths of the bridge still have to compile: these files are
# checked with __ANDROID__ defined against the JDK's jni.h (the NDK's differs only where the code
# already adapts to both).
function(onepath_android_check)
  # Plain syntax checks: the release suite runs them, a sanitized build would only repeat them.
  if(NOT ONEPATH_JAVA_FOUND OR ONEPATH_SANITIZE)
    return()
  endif()
  get_target_property(fmt_inc fmt::fmt INTERFACE_INCLUDE_DIRECTORIES)
  set(includes -I${PROJECT_SOURCE_DIR}/src)
  foreach(d ${JNI_INCLUDE_DIRS} ${fmt_inc})
    list(APPEND includes -I${d})
  endforeach()
  foreach(f sdk/jni/JniEnv.cpp sdk/jni/AndroidMain.cpp sdk/jni/EmbeddedJava.cpp sdk/bridge/Mgr.cpp
            sdk/device/NativeDevice.cpp)
    string(REPLACE "/" "_" name ${f})
    add_test(NAME android_compiles_${name}
             COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -Wall -Wextra -Werror -D__ANDROID__ -DANDROID
                     -DONEPATH_JNI=1 ${includes} ${PROJECT_SOURCE_DIR}/src/${f})
  endforeach()
endfunction()
