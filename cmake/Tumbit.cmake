# Helpers shared by every folder's CMakeLists.

# tumbit_module(NAME SOURCES... [DEPS ...]) - a static library of the game or
# the engine, with src/ as its include root.
function(tumbit_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${TUMBIT_GEN_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS})
endfunction()

# tumbit_test(NAME SOURCES... [DEPS ...]) - a GoogleTest binary registered with
# CTest, with the headless harness available.
function(tumbit_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests ${TUMBIT_GEN_DIR})
  target_compile_definitions(${name} PRIVATE TUMBIT_RESOURCE_DIR="${TUMBIT_RESOURCE_DIR}"
                                             TUMBIT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endfunction()

# Adds every listed subdirectory that exists, so folders can arrive one issue at a time.
function(tumbit_add_existing)
  foreach(d ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/CMakeLists.txt)
      add_subdirectory(${d})
    endif()
  endforeach()
endfunction()
