# Runs tarvo-script on INPUT and expects exit status 2 with the line number in the message.
execute_process(COMMAND ${SCRIPT} ${INPUT} RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT status EQUAL 2)
  message(FATAL_ERROR "expected exit status 2, got ${status}")
endif()
if(NOT err MATCHES "line 3: unknown command \"frobnicate\"")
  message(FATAL_ERROR "unexpected message: ${err}")
endif()
