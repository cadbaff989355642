# Regenerates every sprite with SCRIPT (run by PYTHON) into OUT and compares the result with the
# committed sprites under RES: each generated file must match byte for byte, and each committed
# SVG must either be generated or be one of the hand-drawn sprites below.
cmake_minimum_required(VERSION 3.25)

set(hand_drawn
    Sprites/collect/card_spot.svg
    Sprites/guide/caption.svg
    Sprites/rating/record_empty.svg)

file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${PYTHON} ${SCRIPT} --root ${OUT} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  # A trimmed-down python3 without a module the script imports cannot judge the sprites: the test
  # is reported as skipped (SKIP_REGULAR_EXPRESSION in CMakeLists.txt), not as failed.
  if(err MATCHES "ModuleNotFoundError: No module named '([^']+)'")
    message("art check skipped: python3 has no module ${CMAKE_MATCH_1}")
    return()
  endif()
  message(FATAL_ERROR "${SCRIPT} failed (${rc}):\n${err}")
endif()

file(GLOB_RECURSE generated RELATIVE ${OUT} ${OUT}/*)
file(GLOB_RECURSE committed RELATIVE ${RES} ${RES}/*.svg)
if(NOT generated)
  message(FATAL_ERROR "${SCRIPT} wrote nothing into ${OUT}")
endif()

set(problems)
foreach(f ${generated})
  if(NOT EXISTS ${RES}/${f})
    list(APPEND problems "${f}: generated but not committed")
    continue()
  endif()
  # Read in-process (hex, so any byte compares): one compare_files process per sprite is slower.
  file(READ ${OUT}/${f} want HEX)
  file(READ ${RES}/${f} have HEX)
  if(NOT want STREQUAL have)
    list(APPEND problems "${f}: committed file differs from what the script writes")
  endif()
endforeach()
foreach(f ${committed})
  if(NOT f IN_LIST generated AND NOT f IN_LIST hand_drawn)
    list(APPEND problems "${f}: committed, but the script does not write it and it is not listed as hand-drawn")
  endif()
endforeach()

list(LENGTH generated n)
if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "sprites out of date (rerun tools/art/make_sprites.py):\n  ${text}")
endif()
# Kept only when something differs, to compare by hand.
file(REMOVE_RECURSE ${OUT})
message(STATUS "${n} generated sprites match the committed files")
