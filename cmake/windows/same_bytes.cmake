# sf9-tool.exe against the Linux build's sf9-tool (SF9_LINUX_TOOL, which ./dev
# passes): the grade export gives the same bytes on both systems. The register
# reading is held to the same expected bytes on both by register_import.tool.*.
set(SF9_LINUX_TOOL "" CACHE FILEPATH "sf9-tool of the Linux build, to compare the Windows tool's output with")
if(SF9_LINUX_TOOL)
  foreach(payload small odd)
    set(work ${CMAKE_BINARY_DIR}/same_bytes/${payload})
    add_test(NAME windows.same_bytes.export.${payload}
      COMMAND sh -c "mkdir -p \"$4\" && \"$1\" export \"$3\" \"$4/linux.xlsx\" >/dev/null && \"$2\" export \"$3\" \"$4/windows.xlsx\" >/dev/null && cmp \"$4/linux.xlsx\" \"$4/windows.xlsx\""
              sh ${SF9_LINUX_TOOL} ${SF9_TOOL} ${PROJECT_SOURCE_DIR}/grade_workbook/testdata/${payload}.json ${work})
  endforeach()
endif()
