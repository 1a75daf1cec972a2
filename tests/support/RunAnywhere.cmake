# Runs a test binary as a person might by hand: from an empty folder, with no environment
# (no SAURIA_CONTENT_DIR, no HOME). It must pass, and leave that folder as empty as it
# found it: a test writes only into its own scratch folder.
#   -DBIN=<test binary> -DWORK_DIR=<folder, emptied first>
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND env -i "${BIN}" WORKING_DIRECTORY "${WORK_DIR}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  string(REGEX MATCHALL "\\[  FAILED  \\][^\n]*" failed "${out}")
  list(JOIN failed "\n" failed)
  message(FATAL_ERROR "${BIN} failed (${rc}) from an empty folder without environment:\n${failed}\n${err}")
endif()
file(GLOB left RELATIVE "${WORK_DIR}" "${WORK_DIR}/*" "${WORK_DIR}/.*")
if(left)
  message(FATAL_ERROR "${BIN} wrote into its working folder: ${left}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
message(STATUS "ran anywhere")
