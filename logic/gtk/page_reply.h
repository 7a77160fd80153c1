#pragma once
// How a bridge call's reply reaches the page.
//
// WebKit reads a reply's value in a JavaScript context of its own, which it
// lets go once idle and makes anew. A value made in any other context (and
// the one a message came in is another once the teacher has spent a while in
// a dialog) has its texts entered in the wrong context's tables, and the
// window crashes later on a text of the same length. So no reply travels as
// a value: every reply is text, sent the way WebKit sends a failure (plain
// text, no JavaScript on this side), marked so the page tells an answer (its
// JSON text) from a failure.
#include <string>

#include "logic/toolkit.h"

namespace sf9::logic::gtk {

inline constexpr char ANSWER_MARK = '\x01';
inline constexpr char FAILURE_MARK = '\x02';

// The reply's text, valid UTF-8 whatever the answer or failure holds.
std::string reply_text(const BridgeReply& reply);

// A JavaScript function expression: what the page's Promise settles with for
// the text WebKit rejected it with (a failure of WebKit's own is unmarked).
inline constexpr const char* SETTLE_REPLY = R"js(function settle(reply) {
  var text = typeof reply === "string" ? reply : (reply && reply.message) || String(reply);
  if (text.charAt(0) === "\u0001") return JSON.parse(text.slice(1));
  throw new Error(text.charAt(0) === "\u0002" ? text.slice(1) : text);
})js";

}  // namespace sf9::logic::gtk
