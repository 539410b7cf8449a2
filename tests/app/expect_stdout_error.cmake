# Runs each command-line mode on the sample character twice: with standard output in a file it must
# end with status 0, and with standard output on a full device (/dev/full) with status 1 and a
# numbered message on standard error (with the reason when the failure is met at the end; a line
# flushed earlier leaves the stream failed without one).
set(home ${WORK}/stdout_error_home)
file(REMOVE_RECURSE ${home})
file(MAKE_DIRECTORY ${home})
file(COPY ${DATA}/chars DESTINATION ${home})
foreach(mode check pose export)
  execute_process(COMMAND ${PROGRAM} ${mode} --home ${home} 20.ini
                  OUTPUT_FILE ${home}/out.txt RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(SEND_ERROR "tev ${mode} into a file: exit status ${status}: ${errors}")
  endif()
  execute_process(COMMAND ${PROGRAM} ${mode} --home ${home} 20.ini
                  OUTPUT_FILE /dev/full RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 1 OR NOT errors MATCHES "error 75: Cannot write standard output")
    message(SEND_ERROR "tev ${mode} onto a full device: exit status ${status}, standard error: ${errors}")
  endif()
endforeach()
file(REMOVE_RECURSE ${home})
