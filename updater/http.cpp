#include "updater/http.h"

#include <curl/curl.h>

#include <chrono>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <utility>

#include "base/text/pytext.h"
#include "config/config.h"
#include "updater/service.h"

namespace sf9::updater {
namespace {

constexpr long BLOCK_SIZE = 65536;
constexpr long MAX_REDIRECTS = 10;

const char* const UNREACHABLE =
    "The update server could not be reached. Check that this computer is connected to the internet, then try again "
    "later.";
const char* const TOO_SLOW =
    "The connection to the update server was too slow. Try again later, or on a faster connection.";

// What each way a transfer ends means to the teacher. The client's own text
// (curl's "Operation timed out after 30001 milliseconds ...") goes to the log.
struct TransferSentence {
  std::initializer_list<CURLcode> codes;
  const char* text;
};

const TransferSentence TRANSFER_SENTENCES[] = {
    {{CURLE_OPERATION_TIMEDOUT},
     "The connection to the update server timed out. Check the internet connection, then try again later."},
    {{CURLE_COULDNT_RESOLVE_HOST, CURLE_COULDNT_RESOLVE_PROXY},
     "The update server could not be found. Check that this computer is connected to the internet (and, at a "
     "school, its proxy setting), then try again."},
    {{CURLE_COULDNT_CONNECT}, UNREACHABLE},
    {{CURLE_PEER_FAILED_VERIFICATION, CURLE_SSL_CONNECT_ERROR, CURLE_SSL_CERTPROBLEM, CURLE_SSL_CIPHER,
      CURLE_SSL_CACERT_BADFILE, CURLE_SSL_ISSUER_ERROR, CURLE_SSL_PINNEDPUBKEYNOTMATCH},
     "The connection to the update server could not be checked as safe, so nothing was downloaded. A network that "
     "looks into secure connections can cause this: try again on another network."},
    {{CURLE_HTTP_RETURNED_ERROR},
     "The update server answered with an error instead of the file. Try again later."},
    {{CURLE_UNSUPPORTED_PROTOCOL, CURLE_TOO_MANY_REDIRECTS},
     "The update server sent the download to a place that is not allowed, so nothing was downloaded."},
    {{CURLE_RECV_ERROR, CURLE_SEND_ERROR, CURLE_PARTIAL_FILE, CURLE_GOT_NOTHING, CURLE_HTTP2, CURLE_HTTP2_STREAM},
     "The connection to the update server was broken off. Try again later."},
};

struct Transfer {
  const std::function<void(const HttpAnswer&)>* on_answer = nullptr;
  const BodySink* sink = nullptr;
  const HttpBounds* bounds = nullptr;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  long long received = 0;
  HttpAnswer answer;
  bool answered = false;
  bool stopped = false;
  bool too_slow = false;
  std::exception_ptr failure;

  void answer_once() {
    if (answered) return;
    answered = true;
    if (*on_answer) (*on_answer)(answer);
  }
};

// Each answer of a redirect chain starts with its status line; only the last
// answer's "Content-Length" counts.
size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::string line(data, size * count);
  if (line.rfind("HTTP/", 0) == 0) {
    t->answer.content_length.reset();
  } else {
    const auto colon = line.find(':');
    if (colon != std::string::npos && base::py_lower(line.substr(0, colon)) == "content-length") {
      std::string value = line.substr(colon + 1);
      const auto first = value.find_first_not_of(" \t");
      const auto last = value.find_last_not_of(" \t\r\n");
      t->answer.content_length = first == std::string::npos ? "" : value.substr(first, last - first + 1);
    }
  }
  return size * count;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  try {
    t->answer_once();
    t->received += static_cast<long long>(size * count);
    if (!(*t->sink)(std::string_view(data, size * count))) {
      t->stopped = true;
      return 0;
    }
  } catch (...) {
    t->failure = std::current_exception();
    return 0;
  }
  return size * count;
}

// Runs about once a second, data or not: a body that falls below the
// minimum average rate, counted from the end of the allowance, ends the
// transfer.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  if (t->bounds->min_rate <= 0) return 0;
  const auto past_grace = std::chrono::steady_clock::now() - t->start - t->bounds->grace;
  if (past_grace <= std::chrono::steady_clock::duration::zero()) return 0;
  const double owed = static_cast<double>(t->bounds->min_rate) * std::chrono::duration<double>(past_grace).count();
  if (static_cast<double>(t->received) >= owed) return 0;
  t->too_slow = true;
  return 1;
}

void global_init() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw HttpError("the HTTPS client could not start");
  });
}

}  // namespace

HttpError::HttpError(const std::string& text) : HttpError(text, UNREACHABLE) {}

HttpError::HttpError(const std::string& text, std::string sentence)
    : std::runtime_error(text), sentence_(std::move(sentence)) {}

std::string transfer_sentence(int curl_code) {
  for (const TransferSentence& s : TRANSFER_SENTENCES)
    for (const CURLcode code : s.codes)
      if (code == curl_code) return s.text;
  return UNREACHABLE;
}

std::vector<std::pair<std::string, std::string>> request_headers() {
  return {{"Accept", "application/vnd.github+json"},
          {"User-Agent", std::string(config::GITHUB_REPO) + "-updater/" + config::APP_VERSION}};
}

void http_get(const std::string& url, const HttpBounds& bounds, const std::function<void(const HttpAnswer&)>& on_answer,
              const BodySink& sink) {
  global_init();
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) throw HttpError("the HTTPS client could not start");
  curl_slist* headers = nullptr;
  for (const auto& [name, value] : request_headers()) headers = curl_slist_append(headers, (name + ": " + value).c_str());
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> header_list(headers, curl_slist_free_all);

  Transfer transfer;
  transfer.on_answer = &on_answer;
  transfer.sink = &sink;
  transfer.bounds = &bounds;
  char error[CURL_ERROR_SIZE] = "";
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, header_list.get());
  // https only, for the request and every redirect; the certificate and the
  // host name are always checked.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  const std::string& ca_file = service().ca_file;
  if (!ca_file.empty()) {
    curl_easy_setopt(c, CURLOPT_CAINFO, ca_file.c_str());
    curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
  }
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // The system's proxy settings stand (the client reads https_proxy,
  // HTTPS_PROXY, all_proxy and no_proxy from the environment, as the
  // desktop sets them): a school may reach the internet only through its
  // proxy. all_proxy counts too, since desktops set it beside the others.
  // The proxy only tunnels: TLS runs end to end with the checks above, so it
  // can neither read nor change an answer.
  curl_easy_setopt(c, CURLOPT_HTTPPROXYTUNNEL, 1L);
  curl_easy_setopt(c, CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_PROXY_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, bounds.wait_seconds);
  // A wait for data longer than the time-out ends the transfer.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, bounds.wait_seconds);
  // A server that trickles its answer ends the transfer too.
  if (bounds.total.count() > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(bounds.total.count()));
  if (bounds.min_rate > 0) {
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
  }
  curl_easy_setopt(c, CURLOPT_BUFFERSIZE, BLOCK_SIZE);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);

  const CURLcode code = curl_easy_perform(c);
  if (transfer.failure) std::rethrow_exception(transfer.failure);
  if (transfer.stopped) return;
  if (transfer.too_slow)
    throw HttpError("the transfer averaged less than " + std::to_string(bounds.min_rate) + " bytes a second", TOO_SLOW);
  if (code != CURLE_OK)
    throw HttpError(*error ? std::string(error) : std::string(curl_easy_strerror(code)), transfer_sentence(code));
  transfer.answer_once();
}

}  // namespace sf9::updater
