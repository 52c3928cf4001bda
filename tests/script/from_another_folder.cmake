# Copies shots.scenario to WORK/scenarios/ and runs it from WORK/other/: its picture must land
# beside the scenario, and no platform notice (XDG_RUNTIME_DIR) may reach standard error.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/scenarios/pictures ${WORK}/other)
file(COPY ${SOURCE}/shots.scenario DESTINATION ${WORK}/scenarios)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_RUNTIME_DIR ${SCRIPT} -v ../scenarios/shots.scenario
  WORKING_DIRECTORY ${WORK}/other
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "exit status ${status}: ${err}")
endif()
if(err MATCHES "XDG_RUNTIME_DIR|QStandardPaths")
  message(FATAL_ERROR "a platform notice on standard error: ${err}")
endif()
if(NOT EXISTS ${WORK}/scenarios/pictures/main.png)
  message(FATAL_ERROR "no picture beside the scenario; transcript:\n${out}")
endif()
if(NOT out STREQUAL "> start\n> shot main pictures/main.png\nshot main \"pictures/main.png\"\n")
  message(FATAL_ERROR "unexpected transcript:\n${out}")
endif()
