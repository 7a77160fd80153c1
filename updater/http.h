#pragma once
// The updater's HTTPS client: GET only, https for the request and for every
// redirect, certificate and host name always verified, the updater's two
// request headers on every request, through the proxy the system's settings
// name.
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sf9::updater {

// A failed request. what() is the failure as the client words it, for the
// log; sentence() is what the teacher is told of it.
class HttpError : public std::runtime_error {
 public:
  explicit HttpError(const std::string& text);
  HttpError(const std::string& text, std::string sentence);
  const std::string& sentence() const { return sentence_; }

 private:
  std::string sentence_;
};

// The sentence for a transfer that the HTTPS client ended with `curl_code`
// (a CURLcode): a time-out, a server that cannot be found or reached, a
// secure connection that failed its checks, a broken connection.
std::string transfer_sentence(int curl_code);

// The request headers every request of the updater carries, in order.
std::vector<std::pair<std::string, std::string>> request_headers();

struct HttpAnswer {
  // The final answer's "Content-Length" as sent, when it sent one.
  std::optional<std::string> content_length;
};

// How long a request may take.
struct HttpBounds {
  long wait_seconds = 0;  // connecting, and each wait for data
  // The whole exchange, redirects included; 0: no bound.
  std::chrono::milliseconds total{0};
  // Once `grace` has passed, the body must have kept an average of at least
  // `min_rate` bytes a second over the time since; 0: no minimum.
  long min_rate = 0;
  std::chrono::milliseconds grace{0};
};

// Answers false to stop reading; what was read so far stands.
using BodySink = std::function<bool(std::string_view block)>;

// Streams the body of `url` to `sink` in blocks of at most 65536 bytes.
// `bounds` limit its time; running past one is a failure. An answer that
// is not a success, a refused redirect, a failed certificate check and every
// other failure throw HttpError with the failure's text and its sentence; a
// failure thrown by `sink` passes through. `on_answer` runs once, before the
// first block (or at the end for an empty body).
void http_get(const std::string& url, const HttpBounds& bounds, const std::function<void(const HttpAnswer&)>& on_answer,
              const BodySink& sink);

}  // namespace sf9::updater
