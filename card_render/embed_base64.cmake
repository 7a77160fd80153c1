# cmake -DINPUT=<file> -DOUTPUT=<source.cpp> -P embed_base64.cmake
# Writes a C++ source defining sf9::card_render::BLACKLETTER_WOFF2_BASE64, the
# standard Base64 text (with "=" padding, no line breaks) of INPUT's bytes.
# Plain CMake, so the build needs no encoder program on any platform.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_len)
math(EXPR size "${hex_len} / 2")
set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
set(body "")
set(line "")
set(pos 0)
while(pos LESS hex_len)
  math(EXPR left "${hex_len} - ${pos}")
  if(left GREATER_EQUAL 6)
    string(SUBSTRING "${hex}" ${pos} 6 chunk)
    set(pad 0)
  elseif(left EQUAL 4)
    string(SUBSTRING "${hex}" ${pos} 4 chunk)
    string(APPEND chunk "00")
    set(pad 1)
  else()
    string(SUBSTRING "${hex}" ${pos} 2 chunk)
    string(APPEND chunk "0000")
    set(pad 2)
  endif()
  math(EXPR v "0x${chunk}")
  math(EXPR i0 "(${v} >> 18) & 63")
  math(EXPR i1 "(${v} >> 12) & 63")
  math(EXPR i2 "(${v} >> 6) & 63")
  math(EXPR i3 "${v} & 63")
  string(SUBSTRING "${alphabet}" ${i0} 1 c0)
  string(SUBSTRING "${alphabet}" ${i1} 1 c1)
  string(SUBSTRING "${alphabet}" ${i2} 1 c2)
  string(SUBSTRING "${alphabet}" ${i3} 1 c3)
  if(pad EQUAL 2)
    set(c2 "=")
    set(c3 "=")
  elseif(pad EQUAL 1)
    set(c3 "=")
  endif()
  string(APPEND line "${c0}${c1}${c2}${c3}")
  string(LENGTH "${line}" line_len)
  if(line_len GREATER_EQUAL 96)
    string(APPEND body "    \"${line}\"\n")
    set(line "")
  endif()
  math(EXPR pos "${pos} + 6")
endwhile()
if(NOT line STREQUAL "")
  string(APPEND body "    \"${line}\"\n")
endif()
file(WRITE "${OUTPUT}.tmp"
"// Generated at build time from ${INPUT} (${size} bytes). Not for the repository.
#include \"card_render/blackletter_face.h\"

namespace sf9::card_render {

const char BLACKLETTER_WOFF2_BASE64[] =
${body};

}  // namespace sf9::card_render
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
