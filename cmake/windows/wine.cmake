# Tests of the cross build run under Wine: CTest starts every Windows test
# program (and lists the GoogleTest cases at test time) through wine-run, and
# host scripts reach sf9-tool.exe through a wrapper of the same name.
set(SF9_WINE_DIR ${CMAKE_BINARY_DIR}/wine)
# Debian's wine64 keeps its programs in /usr/lib/wine unless the wine package adds the commands.
find_program(SF9_WINE64 NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
find_program(SF9_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(NOT SF9_WINE64 OR NOT SF9_WINESERVER)
  message(WARNING "wine64 not found: the Windows tests cannot run")
endif()
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name
  OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(gcc_dir "${libgcc}" DIRECTORY)
set(win_dirs "${gcc_dir}" "/usr/x86_64-w64-mingw32/lib")
set(SF9_WINE_PATH "")
foreach(dir ${win_dirs})
  string(REPLACE "/" "\\" dos "Z:${dir}")
  string(APPEND SF9_WINE_PATH "${dos};")
endforeach()
# Tests name the build's folders by their Wine drive, so they are absolute there.
set(SF9_TEST_PATH_PREFIX "Z:")

set(SF9_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${SF9_WINE_RUN} @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${SF9_WINE_RUN})

set(SF9_TOOL_EXE ${SF9_OUT}/sf9-tool.exe)
set(SF9_TOOL ${CMAKE_BINARY_DIR}/sf9-tool)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-tool.sh.in ${SF9_TOOL} @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
