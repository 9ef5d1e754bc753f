# Helpers shared by every folder's CMakeLists.

# While several folders are being written at once, a developer's build can set
# TUMBIT_LENIENT to skip (with a warning) any target whose sources are not all
# there yet, instead of failing the whole configure. CI never sets it.
option(TUMBIT_LENIENT "Skip targets with missing sources (local work in progress only)" OFF)
function(_tumbit_sources_missing out)
  set(missing "")
  foreach(f ${ARGN})
    if(NOT IS_ABSOLUTE ${f})
      set(f ${CMAKE_CURRENT_SOURCE_DIR}/${f})
    endif()
    if(NOT EXISTS ${f} AND NOT f MATCHES "generated")
      list(APPEND missing ${f})
    endif()
  endforeach()
  set(${out} "${missing}" PARENT_SCOPE)
endfunction()

# tumbit_module(NAME SOURCES... [DEPS ...]) - a static library of the game or
# the engine, with src/ as its include root.
function(tumbit_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS" ${ARGN})
  if(TUMBIT_LENIENT)
    _tumbit_sources_missing(missing ${M_SOURCES})
    if(missing)
      # An empty stand-in keeps the folder's later commands working.
      message(WARNING "stand-in for ${name}: missing ${missing}")
      file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}_standin.cpp "")
      add_library(${name} STATIC ${CMAKE_CURRENT_BINARY_DIR}/${name}_standin.cpp)
      target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${TUMBIT_GEN_DIR})
      return()
    endif()
  endif()
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${TUMBIT_GEN_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS})
endfunction()

# tumbit_test(NAME SOURCES... [DEPS ...] [COST seconds]) - a GoogleTest binary
# registered with CTest, with the headless harness available. COST, roughly
# the seconds its longest case takes in the sanitizer build, makes ctest start
# those cases first: on a fresh tree ctest knows no times and runs the cases in
# order, and the long ones would come last, on a nearly idle machine.
function(tumbit_test name)
  cmake_parse_arguments(T "" "COST" "SOURCES;DEPS" ${ARGN})
  if(NOT T_COST)
    set(T_COST 0)
  endif()
  if(TUMBIT_LENIENT)
    _tumbit_sources_missing(missing ${T_SOURCES})
    foreach(d ${T_DEPS})
      if(d MATCHES "^(engine_|tumbit_|test_support)" AND NOT TARGET ${d})
        list(APPEND missing ${d})
      endif()
    endforeach()
    if(missing OR NOT T_SOURCES)
      message(WARNING "stand-in for ${name}: missing ${missing}")
      file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}_standin.cpp "int main() { return 0; }\n")
      add_executable(${name} ${CMAKE_CURRENT_BINARY_DIR}/${name}_standin.cpp)
      return()
    endif()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests ${TUMBIT_GEN_DIR})
  target_compile_definitions(${name} PRIVATE TUMBIT_RESOURCE_DIR="${TUMBIT_RESOURCE_DIR}"
                                             TUMBIT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" COST ${T_COST})
endfunction()

# Adds every listed subdirectory that exists, so folders can arrive one issue at a time.
function(tumbit_add_existing)
  foreach(d ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/CMakeLists.txt)
      add_subdirectory(${d})
    endif()
  endforeach()
endfunction()
