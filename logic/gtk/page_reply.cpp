#include "logic/gtk/page_reply.h"

#include "base/text/utf8.h"

namespace sf9::logic::gtk {

std::string reply_text(const BridgeReply& reply) {
  if (reply.ok) return ANSWER_MARK + reply.text;  // the bridge wrote it UTF-8
  // WebKit drops a text that is not UTF-8 and answers the page as if it had succeeded.
  return FAILURE_MARK + base::encode_utf8(base::decode_utf8(reply.text));
}

}  // namespace sf9::logic::gtk
