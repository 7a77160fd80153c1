#include "logic/gtk/page_reply.h"

#include "base/json_text.h"
#include "base/utf8.h"

namespace sf9::logic::gtk {

std::string reply_text(const BridgeReply& reply) {
  if (reply.ok) return kAnswerMark + base::json_text(reply.answer, base::BadUtf8::Replace);
  // WebKit drops a text that is not UTF-8 and answers the page as if it had succeeded.
  if (base::is_valid_utf8(reply.failure)) return kFailureMark + reply.failure;
  return kFailureMark + base::encode_utf8(base::decode_utf8(reply.failure));
}

}  // namespace sf9::logic::gtk
