# The document key and the page key are build settings. Each is a Fernet key
# (44 characters of URL-safe Base64). When a setting is empty, one key is made
# for this build tree and kept in it, so that documents written by this build
# keep opening after a reconfigure. A release build names its own key.
set(SF9_DOCUMENT_KEY "" CACHE STRING "Fernet key of section documents (44 chars); empty: one per build tree")
set(SF9_DOCUMENT_KEY_FILE "" CACHE FILEPATH "File holding the document key (instead of SF9_DOCUMENT_KEY)")
set(SF9_PAGE_KEY "" CACHE STRING "Fernet key of the packaged page (44 chars); empty: one per build tree")
set(SF9_PAGE_KEY_FILE "" CACHE FILEPATH "File holding the page key (instead of SF9_PAGE_KEY)")

function(_sf9_resolve_key name value file out)
  set(given TRUE)
  if(value)
    set(key "${value}")
  elseif(file)
    get_filename_component(kept_in "${file}" DIRECTORY)
    get_filename_component(kept_in "${kept_in}" DIRECTORY)
    if(SF9_RELEASE AND EXISTS "${kept_in}/CMakeCache.txt")
      message(FATAL_ERROR "${file} is the ${name} key made for the build tree ${kept_in}: "
        "a release build needs the release's own key.")
    endif()
    file(READ "${file}" key)
  else()
    set(given FALSE)
    if(SF9_RELEASE)
      string(TOUPPER "${name}" NAME)
      message(FATAL_ERROR "A release build needs its own ${name} key: set SF9_${NAME}_KEY or "
        "SF9_${NAME}_KEY_FILE (documents open only under the key that wrote them).")
    endif()
    set(kept "${CMAKE_BINARY_DIR}/keys/${name}.key")
    if(NOT EXISTS "${kept}")
      execute_process(
        COMMAND python3 -c "import base64,os;print(base64.urlsafe_b64encode(os.urandom(32)).decode(),end='')"
        OUTPUT_VARIABLE made RESULT_VARIABLE rc)
      if(NOT rc EQUAL 0)
        message(FATAL_ERROR "Could not make a ${name} key (python3 is needed)")
      endif()
      file(WRITE "${kept}" "${made}")
      message(STATUS "Made a ${name} key for this build tree: ${kept}")
    endif()
    file(READ "${kept}" key)
  endif()
  string(STRIP "${key}" key)
  string(LENGTH "${key}" len)
  if(NOT len EQUAL 44 OR NOT key MATCHES "^[A-Za-z0-9_-]+=$")
    message(FATAL_ERROR "The ${name} key must be 44 characters of URL-safe Base64")
  endif()
  set(${out} "${key}" PARENT_SCOPE)
  set(${out}_GIVEN ${given} PARENT_SCOPE)
endfunction()

_sf9_resolve_key(document "${SF9_DOCUMENT_KEY}" "${SF9_DOCUMENT_KEY_FILE}" SF9_DOCUMENT_KEY_VALUE)
_sf9_resolve_key(page "${SF9_PAGE_KEY}" "${SF9_PAGE_KEY_FILE}" SF9_PAGE_KEY_VALUE)
# Only a tree whose two keys were both given may be packaged: a package must
# never carry a key made for one build tree.
if(SF9_DOCUMENT_KEY_VALUE_GIVEN AND SF9_PAGE_KEY_VALUE_GIVEN)
  set(SF9_KEYS_GIVEN TRUE)
else()
  set(SF9_KEYS_GIVEN FALSE)
endif()

# The generated headers live only in the build tree. The key is stored as
# three pieces (14, 15, 15 characters) that are joined at run time.
function(_sf9_key_header name key path)
  string(SUBSTRING "${key}" 0 14 a)
  string(SUBSTRING "${key}" 14 15 b)
  string(SUBSTRING "${key}" 29 15 c)
  file(CONFIGURE OUTPUT "${path}" CONTENT
"// Generated at configure time from the build's key setting. Not for the repository.
#pragma once
#define SF9_${name}_KEY_PIECE_1 \"${a}\"
#define SF9_${name}_KEY_PIECE_2 \"${b}\"
#define SF9_${name}_KEY_PIECE_3 \"${c}\"
")
endfunction()
set(SF9_GENERATED ${CMAKE_BINARY_DIR}/generated)
_sf9_key_header(DOCUMENT "${SF9_DOCUMENT_KEY_VALUE}" ${SF9_GENERATED}/keys/document_key.h)
_sf9_key_header(PAGE "${SF9_PAGE_KEY_VALUE}" ${SF9_GENERATED}/keys/page_key.h)
