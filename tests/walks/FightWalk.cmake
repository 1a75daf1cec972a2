# The developer-start fight against the computer with the real runner and a scripted
# player: every line that EXPECT lists (separated by "|") must show in the run's log, and
# no sanitizer report may.
#   cmake -DSAURIA=<sauria> -DWORK_DIR=<dir> -DSCRIPT=<input file> -DEXPECT=<lines> -P FightWalk.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

execute_process(
  COMMAND "${SAURIA}" --headless --scene BaseScene --dev-start VS_AI_InGame --decor Decor_Forest --seed 1
          --seconds 115 --save-dir "${WORK_DIR}" --input "${SCRIPT}"
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(log "${out}${err}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "sauria ended with ${result}:\n${log}")
endif()
if(log MATCHES "AddressSanitizer|LeakSanitizer|runtime error")
  message(FATAL_ERROR "a sanitizer reported:\n${log}")
endif()
# Every scripted touch is one a person could have made.
if(log MATCHES "input: [^\n]*")
  message(FATAL_ERROR "a scripted step did nothing: ${CMAKE_MATCH_0}\n${log}")
endif()
string(REPLACE "|" ";" expected "${EXPECT}")
foreach(line IN LISTS expected)
  string(FIND "${log}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the fight's log lacks \"${line}\":\n${log}")
  endif()
endforeach()
