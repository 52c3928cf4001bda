# Every scenario shipped in the source tree gives the same transcript, messages and exit status on
# the simulator loaded as a backend as on the one linked in (scenarios that take screenshots are
# left out: they write into the source tree).
#   cmake -DSCRIPT=... -DBACKEND=... -DSOURCE=... -P scenarios_on_backend.cmake
file(GLOB_RECURSE scenarios ${SOURCE}/*.scenario)
set(count 0)
foreach(s IN LISTS scenarios)
  if(s MATCHES "/build[^/]*/")
    continue()
  endif()
  file(STRINGS ${s} shots REGEX "^[ \t]*shot ")
  if(shots)
    continue()
  endif()
  execute_process(COMMAND ${SCRIPT} ${s} RESULT_VARIABLE a_status OUTPUT_VARIABLE a_out ERROR_VARIABLE a_err
    TIMEOUT 120)
  execute_process(COMMAND ${SCRIPT} --backend ${BACKEND} ${s} RESULT_VARIABLE b_status OUTPUT_VARIABLE b_out
    ERROR_VARIABLE b_err TIMEOUT 120)
  if(NOT a_status STREQUAL b_status OR NOT a_out STREQUAL b_out OR NOT a_err STREQUAL b_err)
    message(FATAL_ERROR "${s}: differs on the backend (status ${a_status} / ${b_status})\n${b_err}")
  endif()
  math(EXPR count "${count} + 1")
endforeach()
if(count LESS 5)
  message(FATAL_ERROR "only ${count} scenarios found under ${SOURCE}")
endif()
message(STATUS "${count} scenarios alike")
