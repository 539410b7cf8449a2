# Runs the sample generator GENERATOR into the folder WORK and fails unless every file it writes is
# byte for byte the committed copy in DATA.
file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND "${GENERATOR}" "${WORK}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_sample ended with status ${status}")
endif()
foreach(item tev.ini chars/20.bmp chars/20.ini chars/old.bmp chars/old.ini)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/${item}" "${DATA}/${item}"
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "data/${item} is not what make_sample writes now: run make_sample on data/ and commit the result")
  endif()
endforeach()
