# Installed, the program finds the simulator backend in the package's library folder beside it,
# and the trace backend finds the simulator beside itself.
#   cmake -DBUILD=... -DPREFIX=... -DLIBDIR=... -DSCENARIO=... -P installed.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${err}")
endif()
set(folder ${PREFIX}/${LIBDIR}/tarvo)
foreach(f tarvo-sim.so tarvo-trace.so)
  if(NOT EXISTS ${folder}/${f})
    message(FATAL_ERROR "not installed: ${LIBDIR}/tarvo/${f}")
  endif()
endforeach()
# Without a display tarvo stops after it has loaded its backend.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                        ${PREFIX}/bin/tarvo
  RESULT_VARIABLE status ERROR_VARIABLE err TIMEOUT 20)
if(NOT err MATCHES "no display" OR err MATCHES "not installed|tarvo: backend ")
  message(FATAL_ERROR "installed tarvo: status ${status}\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env TARVO_TRACE_FILE=${PREFIX}/calls.trace --unset=TARVO_TRACE_BACKEND
                        ${PREFIX}/bin/tarvo-script --backend ${folder}/tarvo-trace.so ${SCENARIO}
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err TIMEOUT 60)
file(STRINGS ${PREFIX}/calls.trace first LIMIT_COUNT 1)
if(NOT status EQUAL 0 OR NOT first STREQUAL "# trace of backend simulator ${VERSION} (${folder}/tarvo-sim.so)")
  message(FATAL_ERROR "installed trace backend: status ${status}, first line \"${first}\"\n${err}")
endif()
