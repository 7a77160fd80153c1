#pragma once
// An operation's answer on its way to the page, made directly instead of
// written as JSON text that the page reads again: a class's printable HTML is
// then neither escaped here nor read a second time there.
//
// WebKit carries values between its processes but not the order of a map's
// members, which answers keep. So maps cross as lists [1, key, value, ...],
// lists as [0, item, ...], and the page's side of the bridge makes them maps
// and lists again with kReviveAnswer: the page ends with exactly what
// JSON.parse makes of the answer's JSON text.
#include <jsc/jsc.h>

#include "logic/json.h"

namespace sf9::logic::gtk {

// A new reference, for the main thread.
JSCValue* page_value(JSCContext* context, const Json& answer);

// A JavaScript function expression: the answer from what page_value made.
inline constexpr const char* kReviveAnswer = R"js(function revive(v) {
  if (!Array.isArray(v)) return v;
  var i;
  if (v[0] === 0) {
    var list = [];
    for (i = 1; i < v.length; i++) list.push(revive(v[i]));
    return list;
  }
  var map = {};
  for (i = 1; i < v.length; i += 2)
    Object.defineProperty(map, v[i], {value: revive(v[i + 1]), writable: true, enumerable: true, configurable: true});
  return map;
})js";

}  // namespace sf9::logic::gtk
