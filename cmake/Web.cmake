# The browser build (scripts/web configures it with emcmake): the dependencies are static wasm
# libraries in ONEPATH_WEB_PREFIX; the header-only ones are used from their headers there.
set(ONEPATH_WEB_PREFIX "" CACHE PATH "Prefix of the browser build's dependencies (scripts/web's cache)")

add_library(fmt::fmt INTERFACE IMPORTED)
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
foreach(t fmt::fmt nlohmann_json::nlohmann_json CLI11::CLI11)
  target_include_directories(${t} INTERFACE ${ONEPATH_WEB_PREFIX}/include)
endforeach()

# What clang 14's libc++ lacks of C++20 (coroutines in std, floating-point charconv).
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/platform/web/include)
# Exceptions as wasm instructions: the game catches them (loaders, the driver), and the browser's
# own unwinding costs nothing on the paths that do not throw.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
