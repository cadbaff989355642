# Draws the curve of the level files in MAPS into OUT and compares it with the committed PICTURE.
execute_process(COMMAND ${TOOL} report ${MAPS} --out ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "report failed (${rc})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${PICTURE} RESULT_VARIABLE diff)
if(NOT diff EQUAL 0)
  message(FATAL_ERROR "${PICTURE} is out of date: onepath-levels report ${MAPS} --out ${PICTURE}")
endif()
