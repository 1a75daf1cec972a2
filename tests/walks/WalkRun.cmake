# What the walks with the real runner share: a save folder of their own, emptied, and
# one headless run of the game (seeded) whose every scripted step must have found what it
# pressed. The run's output lands in `log` in the caller's scope.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

function(run_sauria)
  execute_process(
    COMMAND "${SAURIA}" --headless --seed 7 --save-dir "${WORK_DIR}" ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(log "${out}${err}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "sauria ended with ${result}:\n${log}")
  endif()
  if(log MATCHES "UI: [^\n]*" OR log MATCHES "input: [^\n]*")
    message(FATAL_ERROR "a scripted step did nothing: ${CMAKE_MATCH_0}\n${log}")
  endif()
  set(log "${log}" PARENT_SCOPE)
endfunction()
