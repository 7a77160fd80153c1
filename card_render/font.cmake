# The card's blackletter face: Pirata One (SIL Open Font License) from the
# pinned npm package that ./dev installs. Its WOFF2 file is encoded in Base64
# at build time into a source of sf9_card_render, so the card carries its own
# face and no font file travels beside the page. The licence ships with it.
# Included after sf9_library(card_render ...).
set(SF9_BLACKLETTER_PACKAGE ${PROJECT_SOURCE_DIR}/node_modules/@fontsource/pirata-one)
set(SF9_BLACKLETTER_WOFF2 ${SF9_BLACKLETTER_PACKAGE}/files/pirata-one-latin-400-normal.woff2)
set(SF9_BLACKLETTER_LICENSE ${SF9_BLACKLETTER_PACKAGE}/LICENSE)
foreach(needed ${SF9_BLACKLETTER_WOFF2} ${SF9_BLACKLETTER_LICENSE})
  if(NOT EXISTS ${needed})
    message(FATAL_ERROR
      "The card's blackletter face is missing: ${needed} does not exist. "
      "Run ./dev (it installs the npm packages that package.json pins), "
      "or run 'npm ci' in ${PROJECT_SOURCE_DIR}, then configure again.")
  endif()
endforeach()

set(blackletter_cpp ${CMAKE_CURRENT_BINARY_DIR}/generated/blackletter_face.cpp)
add_custom_command(
  OUTPUT ${blackletter_cpp}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${SF9_BLACKLETTER_WOFF2} -DOUTPUT=${blackletter_cpp}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/embed_base64.cmake
  DEPENDS ${SF9_BLACKLETTER_WOFF2} ${CMAKE_CURRENT_SOURCE_DIR}/embed_base64.cmake
  COMMENT "Embedding the blackletter face (Pirata One WOFF2) as Base64"
  VERBATIM)
target_sources(sf9_card_render PRIVATE ${blackletter_cpp})

set(blackletter_license ${SF9_OUT}/pirata-one-LICENSE.txt)
add_custom_command(
  OUTPUT ${blackletter_license}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${SF9_BLACKLETTER_LICENSE} ${blackletter_license}
  DEPENDS ${SF9_BLACKLETTER_LICENSE}
  COMMENT "Copying the blackletter face's licence"
  VERBATIM)
add_custom_target(sf9_blackletter_license ALL DEPENDS ${blackletter_license})
add_dependencies(sf9_card_render sf9_blackletter_license)
install(FILES ${blackletter_license} DESTINATION ${SF9_APP_DIR})
# The package's copyright file quotes the licence.
set(SF9_BLACKLETTER_LICENSE ${SF9_BLACKLETTER_LICENSE} PARENT_SCOPE)

