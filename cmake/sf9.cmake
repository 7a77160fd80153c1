# Helpers shared by every subsystem folder. Sources are globbed so that a new
# file in a folder needs no edit of its CMakeLists.txt.

# sf9_library(<folder> [LINKS targets...])
# Builds lib sf9_<folder> from <folder>/*.cpp (tests, fuzzers and benchmarks
# excluded) plus the platform folder that matches this system.
function(sf9_library folder)
  cmake_parse_arguments(ARG "" "" "LINKS;PRIVATE_LINKS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "(_test|_fuzz|_bench)\\.cpp$")
  if(WIN32)
    file(GLOB plat CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/windows/*.cpp)
  else()
    file(GLOB plat CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/posix/*.cpp)
  endif()
  add_library(sf9_${folder} SHARED ${srcs} ${plat})
  target_include_directories(sf9_${folder} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(sf9_${folder} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
  target_compile_options(sf9_${folder} PRIVATE -Wall -Wextra)
  install(TARGETS sf9_${folder} LIBRARY DESTINATION ${SF9_APP_DIR} RUNTIME DESTINATION ${SF9_APP_DIR})
endfunction()

# sf9_tests(<folder> [LINKS targets...])
# One test executable per folder from <folder>/*_test.cpp; each case is its own CTest test.
function(sf9_tests folder)
  if(NOT SF9_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT tests)
    return()
  endif()
  add_executable(${folder}_tests ${tests})
  target_link_libraries(${folder}_tests PRIVATE sf9_${folder} ${ARG_LINKS} GTest::gtest_main GTest::gmock)
  target_include_directories(${folder}_tests PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${folder}_tests PRIVATE
    SF9_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/testdata"
    SF9_OUT_DIR="${SF9_OUT}"
    SF9_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${folder}_tests DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "SF9_OUT_DIR=${SF9_OUT}")
endfunction()

# sf9_fuzzer(<name> <source> LINKS libs...)
# A libFuzzer target, built only in a clang build with SF9_BUILD_FUZZERS; CTest
# runs it for SF9_FUZZ_SECONDS under the label "fuzz".
function(sf9_fuzzer name source)
  if(NOT SF9_BUILD_FUZZERS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  add_dependencies(fuzzers ${name})
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_corpus/${name})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  file(MAKE_DIRECTORY ${work})
  set(dirs ${work})
  if(EXISTS ${corpus})
    list(APPEND dirs ${corpus})
  endif()
  add_test(NAME fuzz.${name}
    COMMAND ${name} -max_total_time=${SF9_FUZZ_SECONDS} -rss_limit_mb=2048 -timeout=10 ${dirs})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()
