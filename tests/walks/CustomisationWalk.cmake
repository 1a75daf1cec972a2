# The customisation walk with the real runner: a save folder of its own with 500 gold,
# the menu scene started directly, the scripted presses, then the save file and the
# analytics file checked.
#   cmake -DSAURIA=<sauria> -DWORK_DIR=<dir> -DSCRIPT=<input file> -P CustomisationWalk.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(WRITE "${WORK_DIR}/save.json" "{\"CurrentPlayerGold\": 500}\n")

execute_process(
  COMMAND "${SAURIA}" --headless --scene Menu --seed 1 --seconds 20 --save-dir "${WORK_DIR}" --input "${SCRIPT}"
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(log "${out}${err}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "sauria ended with ${result}:\n${log}")
endif()
# Every scripted press found its button.
if(log MATCHES "UI: [^\n]*")
  message(FATAL_ERROR "a scripted press did nothing: ${CMAKE_MATCH_0}\n${log}")
endif()

file(READ "${WORK_DIR}/save.json" save)
function(expect key expected)
  string(JSON value ERROR_VARIABLE error GET "${save}" ${ARGN})
  if(error OR NOT "${value}" STREQUAL "${expected}")
    message(FATAL_ERROR "save.json ${ARGN}: \"${value}\", expected \"${expected}\" ${error}\n${save}")
  endif()
endfunction()
expect(gold 200 CurrentPlayerGold)
expect(hat 1 Current_ItemHatType_Equipped)
expect(hatOwned ON Dictionary_ItemHat_IsPossessed 1)
expect(colour 1 Current_ItemColorType_Equipped)
expect(colourOwned ON Dictionary_ItemColors_IsPossessed 1)
expect(necklace 0 Current_ItemNecklaceType_Equipped)

file(READ "${WORK_DIR}/analytics.jsonl" analytics)
foreach(event "\"name\":\"AA_Buy_itemHat\",\"parameters\":{\"AA_itemHat\":\"Cowboy_Hat\"}"
              "\"name\":\"AA_Buy_itemColor\",\"parameters\":{\"AA_itemColor\":\"Red\"}")
  string(FIND "${analytics}" "${event}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "analytics.jsonl lacks ${event}:\n${analytics}")
  endif()
endforeach()
message(STATUS "customisation walk: hat bought, Red unlocked, 200 gold left")
