# Runs PROGRAM with ARGS and fails unless it exits with EXPECTED.
execute_process(COMMAND ${PROGRAM} check --no-such-option RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(NOT status EQUAL EXPECTED)
  message(FATAL_ERROR "exit status ${status}, expected ${EXPECTED}")
endif()
