# One static library per folder: every .cpp below DIR (not recursing into
# folders that are libraries of their own) goes into it, but for those EXCLUDE names
# (paths from the current source folder) that a smaller library holds.
function(sauria_library NAME DIR)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${DIR}/*.cpp")
  foreach(_excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/${_excluded}")
  endforeach()
  if(SOURCES)
    add_library(${NAME} STATIC ${SOURCES})
    target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${NAME} PUBLIC ${ARG_DEPS})
  else()
    # Headers only (or not written yet).
    add_library(${NAME} INTERFACE)
    target_include_directories(${NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${NAME} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One test executable per folder of tests/, registered with CTest.
function(sauria_tests NAME DIR)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${DIR}/*.cpp")
  # A test target that finds nothing to build is a mistake (a moved folder, a typo), not
  # an empty suite: it would pass by running nothing.
  if(NOT SOURCES)
    message(FATAL_ERROR "sauria_tests(${NAME}): no test sources in tests/${DIR}")
  endif()
  add_executable(${NAME} ${SOURCES})
  target_link_libraries(${NAME} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${NAME} PRIVATE
    SAURIA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SAURIA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SAURIA_CONTENT_DIR=${PROJECT_SOURCE_DIR}/content")
endfunction()
