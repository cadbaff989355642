# The browser build (scripts/web configures it with emcmake): the dependencies are static wasm
# libraries in ONEPATH_WEB_PREFIX; the header-only ones are used from their headers there.
set(ONEPATH_WEB_PREFIX "" CACHE PATH "Prefix of the browser build's dependencies (scripts/web's cache)")

# SDL_image decodes PNG with its bundled stb decoder, yet its package file still asks for libpng.
add_library(PNG::PNG INTERFACE IMPORTED)

add_library(fmt::fmt INTERFACE IMPORTED)
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
foreach(t fmt::fmt nlohmann_json::nlohmann_json CLI11::CLI11)
  target_include_directories(${t} INTERFACE ${ONEPATH_WEB_PREFIX}/include)
endforeach()

# What clang 14's libc++ lacks of C++20 (coroutines in std, floating-point charconv).
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/platform/web/include)
# clang warns of the experimental coroutine names the shim maps, and of overloads that hide a
# base's virtual of the same name (the desktop's GCC leaves that to -Woverloaded-virtual).
list(APPEND ONEPATH_WARNINGS -Wno-deprecated-experimental-coroutine -Wno-overloaded-virtual)
# A routine resuming the next one (symmetric transfer) is a tail call, which wasm has to be told.
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
# Exceptions as wasm instructions: the game catches them (loaders, the driver), and the browser's
# own unwinding costs nothing on the paths that do not throw.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# The static SDL libraries name their targets "<lib>::<lib>-static"; the modules use the plain names.
function(onepath_web_sdl_targets)
  foreach(lib SDL2 SDL2_image SDL2_ttf SDL2_mixer)
    if(NOT TARGET ${lib}::${lib} AND TARGET ${lib}::${lib}-static)
      add_library(${lib}::${lib} INTERFACE IMPORTED)
      target_link_libraries(${lib}::${lib} INTERFACE ${lib}::${lib}-static)
    endif()
  endforeach()
endfunction()
