# The command that runs sf9-tool, for tests that a host script drives (the
# cross build replaces it with its Wine wrapper).
if(NOT SF9_TOOL)
  set(SF9_TOOL $<TARGET_FILE:sf9-tool>)
endif()

# Helpers shared by every subsystem folder. Sources are globbed so that a new
# file in a folder needs no edit of its CMakeLists.txt.

# sf9_library(<folder> [INTERNAL_OBJECTS] [LINKS targets...] [PRIVATE_LINKS targets...] [FACE headers...]
#             [THIRD_PARTY names...])
# Builds lib sf9_<folder> from <folder>/*.cpp (tests, fuzzers and benchmarks
# excluded) plus the platform folder that matches this system.
# INTERNAL_OBJECTS: the sources build once into the object library
# sf9_<folder>_objects, from which the shared library is made; the folder's
# tests and fuzzers link those objects, so the library need export only what
# it offers other libraries, not what its tests look into.
# FACE: the headers (in <folder>) that make the library's public face; the
# test <folder>.exports checks that its dynamic symbol table offers nothing
# else of the project (ELF only: a Windows DLL exports its marked symbols).
# THIRD_PARTY: the third-party libraries the library itself needs, by file
# stem ("pcre2-8" for libpcre2-8.so.0); the test <folder>.third_party checks
# that readelf -d names exactly those (the runtimes and our own aside). A
# folder adds to the list later through the target property SF9_THIRD_PARTY.
function(sf9_library folder)
  cmake_parse_arguments(ARG "INTERNAL_OBJECTS" "" "LINKS;PRIVATE_LINKS;FACE;THIRD_PARTY" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "(_test|_fuzz|_bench)\\.cpp$")
  if(WIN32)
    file(GLOB plat CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/windows/*.cpp)
  else()
    file(GLOB plat CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/posix/*.cpp)
  endif()
  list(FILTER plat EXCLUDE REGEX "_test\\.cpp$")
  if(ARG_INTERNAL_OBJECTS)
    set(objects sf9_${folder}_objects)
    add_library(${objects} OBJECT ${srcs} ${plat})
    target_include_directories(${objects} PUBLIC ${PROJECT_SOURCE_DIR})
    # Whatever links the objects directly needs all that they use.
    target_link_libraries(${objects} PUBLIC ${ARG_LINKS} ${ARG_PRIVATE_LINKS})
    target_compile_options(${objects} PRIVATE -Wall -Wextra)
    add_library(sf9_${folder} SHARED $<TARGET_OBJECTS:${objects}>)
  else()
    add_library(sf9_${folder} SHARED ${srcs} ${plat})
  endif()
  target_include_directories(sf9_${folder} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(sf9_${folder} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
  target_compile_options(sf9_${folder} PRIVATE -Wall -Wextra)
  if(WIN32)
    # A DLL exports what it is told to; the static libraries linked into it
    # (libcrypto above all) must not add their symbols to that.
    target_link_options(sf9_${folder} PRIVATE -Wl,--exclude-libs,ALL)
  endif()
  install(TARGETS sf9_${folder} LIBRARY DESTINATION ${SF9_APP_DIR} RUNTIME DESTINATION ${SF9_APP_DIR})
  set_property(TARGET sf9_${folder} PROPERTY SF9_THIRD_PARTY ${ARG_THIRD_PARTY})
  if(SF9_BUILD_TESTS AND NOT WIN32)
    add_test(NAME ${folder}.third_party
      COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/cmake/check_third_party.py $<TARGET_FILE:sf9_${folder}>
              $<TARGET_PROPERTY:sf9_${folder},SF9_THIRD_PARTY>
      COMMAND_EXPAND_LISTS)
  endif()
  if(ARG_FACE AND SF9_BUILD_TESTS AND NOT WIN32)
    list(TRANSFORM ARG_FACE PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    add_test(NAME ${folder}.exports
      COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/cmake/check_exports.py ${folder} $<TARGET_FILE:sf9_${folder}>
              ${ARG_FACE})
  endif()
endfunction()

# sf9_tests(<folder> [LINKS targets...] [EXCLUDE regex])
# One test executable per folder from <folder>/*_test.cpp; each case is its own CTest test.
# EXCLUDE leaves out the test files whose paths match (those this platform cannot run).
function(sf9_tests folder)
  if(NOT SF9_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "EXCLUDE" "LINKS" ${ARGN})
  # Tests of one platform's files stand beside them.
  if(WIN32)
    set(plat windows)
  else()
    set(plat posix)
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${plat}/*_test.cpp)
  if(ARG_EXCLUDE)
    list(FILTER tests EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(NOT tests)
    return()
  endif()
  add_executable(${folder}_tests ${tests})
  if(TARGET sf9_${folder}_objects)
    target_link_libraries(${folder}_tests PRIVATE sf9_${folder}_objects)
    add_dependencies(${folder}_tests sf9_${folder})  # what the tests find beside the library
  else()
    target_link_libraries(${folder}_tests PRIVATE sf9_${folder})
  endif()
  target_link_libraries(${folder}_tests PRIVATE ${ARG_LINKS} sf9_testing GTest::gtest_main GTest::gmock)
  target_include_directories(${folder}_tests PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${folder}_tests PRIVATE
    SF9_TEST_DATA="${SF9_TEST_PATH_PREFIX}${CMAKE_CURRENT_SOURCE_DIR}/testdata"
    SF9_OUT_DIR="${SF9_TEST_PATH_PREFIX}${SF9_OUT}"
    SF9_SOURCE_DIR="${SF9_TEST_PATH_PREFIX}${PROJECT_SOURCE_DIR}"
    SF9_EXE_SUFFIX="${CMAKE_EXECUTABLE_SUFFIX}")
  set(props ENVIRONMENT "SF9_OUT_DIR=${SF9_OUT}")
  if(WIN32 AND folder MATCHES "^(config|logic|updater)$")
    # Windows has one settings folder for the whole machine (C:\Users\Public):
    # the cases that may write it take turns.
    list(APPEND props RESOURCE_LOCK machine_settings)
  endif()
  gtest_discover_tests(${folder}_tests DISCOVERY_MODE PRE_TEST PROPERTIES ${props})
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
