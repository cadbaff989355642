# Regenerates level LEVEL with the tool into OUT and compares it with the shipped file in MAPS.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${TOOL} generate --level ${LEVEL} --out ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "generate --level ${LEVEL} failed (${rc})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/level${LEVEL}.json ${MAPS}/level${LEVEL}.json
                RESULT_VARIABLE diff)
if(NOT diff EQUAL 0)
  message(FATAL_ERROR "level${LEVEL}.json regenerated differs from the shipped file")
endif()
