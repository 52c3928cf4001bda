# tarvo's command line is answered before it looks for a display: run without one, each row's
# arguments give its exit status and text on the stream the row names.
#   cmake -DPROGRAM=... -P command_line.cmake
cmake_policy(SET CMP0007 NEW)
set(rows
  "--help|0|out|^Usage: tarvo "
  "--version|0|out|^tarvo [0-9]+\\.[0-9]+\\.[0-9]+\nCopyright"
  "--frobnicate|2|err|unknown option '--frobnicate'"
  "extra|2|err|takes no arguments"
  "|1|err|no display")
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 arg)
  list(GET row 1 expected)
  list(GET row 2 stream)
  list(GET row 3 pattern)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                          --unset=QT_QPA_PLATFORM ${PROGRAM} ${arg}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
  if(NOT status STREQUAL expected OR NOT "${${stream}}" MATCHES "${pattern}")
    message(FATAL_ERROR "tarvo ${arg}: status ${status} (want ${expected})\nout: ${out}\nerr: ${err}")
  endif()
endforeach()
