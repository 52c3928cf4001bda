# tarvo refuses a backend it cannot use before it looks for a display: exit status 1, and the
# message names the file and what is wrong.
#   cmake -DPROGRAM=... -DWORK=... -DNOT_A_BACKEND=... -DFAKE_V2=... -DFAKE_VERSION_FUNCTION=... -DFAKE_LACKING=...
#         -DFAKE_REFUSING=... -P refused_by_tarvo.cmake
cmake_policy(SET CMP0007 NEW)
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/empty.so "")
file(WRITE ${WORK}/notes.so "not a library\n")
set(rows
  "${WORK}/missing.so|cannot be opened \\(No such file or directory\\)"
  "${WORK}/empty.so|is an empty file, not a shared object"
  "${WORK}/notes.so|is not a shared object that can be loaded"
  "${NOT_A_BACKEND}|is not a Tarvo backend"
  "${FAKE_VERSION_FUNCTION}|has tarvo_backend_abi_version as a function"
  "${FAKE_V2}|implements backend interface version 2, this program needs version 1"
  "${FAKE_LACKING}|lacks 1 function of the backend interface: tarvo_mcx4H_STOP_WAIT")
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 path)
  list(GET row 1 pattern)
  foreach(form IN ITEMS separate joined)
    if(form STREQUAL separate)
      set(args --backend ${path})
    else()
      set(args --backend=${path})
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                            --unset=QT_QPA_PLATFORM ${PROGRAM} ${args}
      RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
    string(REPLACE "+" "\\+" quoted "${path}")
    if(NOT status STREQUAL 1 OR NOT err MATCHES "^tarvo: backend ${quoted}: ${pattern}")
      message(FATAL_ERROR "tarvo ${args}: status ${status} (want 1)\nerr: ${err}")
    endif()
  endforeach()
endforeach()
# One that loads but will not open: refused too, after the display is found.
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${PROGRAM} --backend ${FAKE_REFUSING}
  RESULT_VARIABLE status ERROR_VARIABLE err TIMEOUT 20)
if(NOT status STREQUAL 1 OR NOT err MATCHES "cannot be opened: no controller answers")
  message(FATAL_ERROR "tarvo --backend ${FAKE_REFUSING}: status ${status}\nerr: ${err}")
endif()
