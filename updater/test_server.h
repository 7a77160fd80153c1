/*
 * Creates keys and certificates with OpenSSL, then runs two loopback servers for tests: TlsServer
 * answers HTTPS requests from a route table and records each request, and TunnelProxy relays
 * CONNECT tunnels. Each constructor binds a port the system picks and starts an accept thread that
 * polls every 50 ms. Each destructor sets stop_, joins that thread, then joins every connection
 * thread. Routes can be added while a server runs, because each request reads the table under
 * mutex_.
 */
#pragma once
// A local HTTPS release server for the updater's tests: it listens on
// 127.0.0.1 only, with a certificate issued by an authority made for this
// test run, and answers each path from a table. Each connection is served on
// its own thread with socket time-outs, so nothing it does can hang a test.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace sf9::updater::testing {

// Turns any failed OpenSSL step into std::runtime_error naming that step.
inline void ssl_check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("OpenSSL: ") + what);
}

using KeyPtr = std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)>;
using CertPtr = std::unique_ptr<X509, void (*)(X509*)>;

inline KeyPtr new_key() {
  // Makes an EC key on the P-256 curve; a null result means generation failed.
  KeyPtr key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  ssl_check(key != nullptr, "key");
  return key;
}

inline void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // Links the issuer and subject certificates for the extension builder; no config database is
  // set, so only literal values work.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  ssl_check(ext != nullptr, "extension");
  // X509_add_ext stores its own copy, which is why the local extension is freed right after.
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

inline CertPtr new_cert(EVP_PKEY* key, const char* common_name, X509* issuer, EVP_PKEY* issuer_key, bool ca) {
  CertPtr cert(X509_new(), X509_free);
  // Shared by all certificates made in the process, so each one gets a distinct serial starting at
  // 1.
  static std::atomic<long> serial{1};
  // The value 2 means X.509 v3, which is needed for the extensions added below.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
  // Valid from one hour ago until one day ahead, which tolerates small clock differences.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
  // With no issuer the certificate is self-signed: its issuer name is its own subject.
  X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
  X509* signer = issuer ? issuer : cert.get();
  if (ca) {
    add_extension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    add_extension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    add_extension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    // Both the address and the name are listed, so a client that checks either one matches.
    add_extension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    add_extension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
  }
  // Signed with the issuer's key, or with the certificate's own key when it is self-signed.
  ssl_check(X509_sign(cert.get(), issuer_key ? issuer_key : key, EVP_sha256()) > 0, "sign");
  return cert;
}

// A certificate authority made for this test run.
class TestAuthority {
 public:
  // key_ is declared before cert_, so it is built first and key_.get() is valid here.
  explicit TestAuthority(const char* name) : key_(new_key()), cert_(new_cert(key_.get(), name, nullptr, nullptr, true)) {}

  // Writes the authority's certificate as PEM to `path` (the trust file).
  void write_pem(const std::string& path) const {
    std::FILE* f = std::fopen(path.c_str(), "w");
    ssl_check(f != nullptr, "trust file");
    PEM_write_X509(f, cert_.get());
    std::fclose(f);
  }
  X509* cert() const { return cert_.get(); }
  EVP_PKEY* key() const { return key_.get(); }

 private:
  KeyPtr key_;
  CertPtr cert_;
};

// A socket listening on 127.0.0.1 at a port the system picks, written to `port`.
inline int listen_on_loopback(int& port, const char* what) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port; getsockname below reads back the one it picked.
  addr.sin_port = 0;
  ssl_check(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(listener, 16) == 0,
            what);
  socklen_t len = sizeof addr;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return listener;
}

// Hands each connection made to `listener` to `on_client` until `stop` is set;
// it looks at `stop` every 50 ms.
inline void accept_until(const std::atomic<bool>& stop, int listener, const std::function<void(int)>& on_client) {
  while (!stop) {
    pollfd p{listener, POLLIN, 0};
    // A time-out or an error just loops, so stop is noticed within about 50 ms.
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept(listener, nullptr, nullptr);
    if (fd >= 0) on_client(fd);
  }
}

// The defaults send status 200 with the whole body and its true Content-Length.
struct Route {
  int status = 200;
  std::string body;
  std::optional<std::string> location;        // a redirect to this link
  // Lets a test announce a size the body does not have, e.g. "100" with a 10-byte body.
  std::optional<std::string> content_length;  // announced instead of the body's size
  bool send_length = true;                    // false: the body ends when the connection closes
  // npos sends the whole body; substr clamps any larger value to the body's size.
  std::size_t cut_after = std::string::npos;  // close after this many body bytes
  int stall_ms = 0;                           // pause between the head and the body
  int drip_per_second = 0;                    // > 0: the body trickles at this many bytes a second
};

struct SeenRequest {
  std::string path;
  std::map<std::string, std::string> headers;  // names in lower case
};

class TlsServer {
 public:
  // Member order again puts key_ before cert_, which uses key_.get().
  explicit TlsServer(const TestAuthority& issuer) : key_(new_key()), cert_(new_cert(key_.get(), "127.0.0.1", issuer.cert(), issuer.key(), false)) {
    // A client that gives up mid-body must not end the test process.
    ::signal(SIGPIPE, SIG_IGN);
    ctx_ = SSL_CTX_new(TLS_server_method());
    ssl_check(ctx_ && SSL_CTX_use_certificate(ctx_, cert_.get()) == 1 && SSL_CTX_use_PrivateKey(ctx_, key_.get()) == 1,
              "server context");
    listener_ = listen_on_loopback(port_, "listen");
    // Started last, once the context and listener are ready for connections.
    accept_thread_ = std::thread([this] { accept_loop(); });
  }
  ~TlsServer() {
    // Joining the accept thread first means no connection thread can be added after the swap
    // below.
    stop_ = true;
    accept_thread_.join();
    std::vector<std::thread> threads;
    {
      std::lock_guard hold(mutex_);
      threads.swap(connections_);
    }
    // Each connection thread ends on its own: socket time-outs bound its reads and writes, and
    // drip stops on stop_.
    for (auto& t : threads) t.join();
    ::close(listener_);
    SSL_CTX_free(ctx_);
  }

  std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
  int port() const { return port_; }
  // Replaces any earlier route for the same path, even while connections are being served.
  void route(const std::string& path, Route r) {
    std::lock_guard hold(mutex_);
    routes_[path] = std::move(r);
  }
  std::vector<SeenRequest> requests() const {
    std::lock_guard hold(mutex_);
    return seen_;
  }

 private:
  void accept_loop() {
    accept_until(stop_, listener_, [this](int fd) {
      // Five-second receive and send time-outs make a stalled client fail SSL_read or SSL_write
      // instead of blocking forever.
      timeval tv{5, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
      // Created under mutex_ so the destructor's swap cannot miss the new thread.
      std::lock_guard hold(mutex_);
      connections_.emplace_back([this, fd] { serve(fd); });
    });
  }

  void serve(int fd) {
    SSL* ssl = SSL_new(ctx_);
    SSL_set_fd(ssl, fd);
    // A failed handshake skips the answer but still shuts down, frees and closes.
    if (SSL_accept(ssl) == 1) answer(ssl);
    SSL_shutdown(ssl);
    SSL_free(ssl);
    ::close(fd);
  }

  void answer(SSL* ssl) {
    std::string request;
    char buffer[4096];
    // Reads only the request head, until the blank line or 64 KiB; any body is ignored.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
      const int n = SSL_read(ssl, buffer, sizeof buffer);
      // A client that closes or times out before the head ends is never recorded.
      if (n <= 0) return;
      request.append(buffer, n);
    }
    SeenRequest seen;
    const auto first_space = request.find(' ');
    // The path is the text between the first two spaces, query included: "GET /a?b HTTP/1.1" gives
    // "/a?b", so route keys must include the query.
    seen.path = request.substr(first_space + 1, request.find(' ', first_space + 1) - first_space - 1);
    std::size_t line = request.find("\r\n") + 2;
    while (line < request.size()) {
      const auto end = request.find("\r\n", line);
      if (end == line || end == std::string::npos) break;
      const std::string header = request.substr(line, end - line);
      const auto colon = header.find(':');
      // Lower-cased so that tests can look up "user-agent" whatever case the client sent.
      std::string name = header.substr(0, colon);
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // The value starts at the first non-space after the colon.
      seen.headers[name] = header.substr(header.find_first_not_of(' ', colon + 1));
      line = end + 2;
    }
    Route r;
    {
      std::lock_guard hold(mutex_);
      // Recorded before the route lookup, so requests that get 404 appear too.
      seen_.push_back(seen);
      const auto it = routes_.find(seen.path);
      // An unknown path gets 404 with an empty body and Content-Length 0.
      if (it == routes_.end())
        r.status = 404;
      else
        r = it->second;
    }
    // The reason phrase is only "OK" below 400 and "Failed" otherwise.
    std::string head = "HTTP/1.1 " + std::to_string(r.status) + (r.status < 400 ? " OK" : " Failed") + "\r\n";
    if (r.location) head += "Location: " + *r.location + "\r\n";
    // content_length takes precedence, so a test can announce any size even when send_length is
    // false.
    if (r.content_length)
      head += "Content-Length: " + *r.content_length + "\r\n";
    else if (r.send_length)
      head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    // One request per connection; without a length the client finds the body's end at the close.
    head += "Connection: close\r\n\r\n";
    if (!write_all(ssl, head)) return;
    if (r.stall_ms) std::this_thread::sleep_for(std::chrono::milliseconds(r.stall_ms));
    // E.g. a 1000-byte body with cut_after 400 sends 400 bytes under "Content-Length: 1000", then
    // closes.
    const std::string body = r.body.substr(0, r.cut_after);
    if (r.drip_per_second > 0)
      drip(ssl, body, r.drip_per_second);
    else
      write_all(ssl, body);
  }

  // A few bytes at a time, until the body is out, the client is gone or the
  // server stops.
  void drip(SSL* ssl, const std::string& body, int per_second) {
    // A tenth of the rate per write, at least one byte: 2000 per second gives 200 bytes every 100
    // ms, and 5 per second gives 1 byte every 200 ms.
    const std::size_t step = std::max(1, per_second / 10);
    // The pause is step / per_second seconds, in microseconds; the long long keeps 1000000 * step
    // from overflowing int.
    const auto pause = std::chrono::microseconds(1000000 * static_cast<long long>(step) / per_second);
    // stop_ is checked between writes so the destructor need not wait for a slow body to finish.
    for (std::size_t done = 0; done < body.size() && !stop_; done += step) {
      if (!write_all(ssl, body.substr(done, step))) return;
      std::this_thread::sleep_for(pause);
    }
  }

  static bool write_all(SSL* ssl, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      // Writes at most 16384 bytes at a time, the TLS record limit, which also keeps the int cast
      // in range.
      const int n = SSL_write(ssl, bytes.data() + done, static_cast<int>(std::min<std::size_t>(bytes.size() - done, 16384)));
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  KeyPtr key_;
  CertPtr cert_;
  SSL_CTX* ctx_ = nullptr;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread accept_thread_;
  // Mutable so that the const requests() can lock it.
  mutable std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::vector<SeenRequest> seen_;
  std::vector<std::thread> connections_;
};

// A local HTTP proxy that tunnels each CONNECT to 127.0.0.1 at the port asked
// for (or at `forward_port` when set, as a proxy that answers in the server's
// place would), and notes every request line it was sent.
class TunnelProxy {
 public:
  // forward_port 0 sends each tunnel to the port named in its CONNECT line.
  explicit TunnelProxy(int forward_port = 0) : forward_port_(forward_port) {
    ::signal(SIGPIPE, SIG_IGN);
    listener_ = listen_on_loopback(port_, "proxy listen");
    accept_thread_ = std::thread([this] { accept_loop(); });
  }
  ~TunnelProxy() {
    stop_ = true;
    accept_thread_.join();
    // Read without mutex_ because the accept thread, the only other user, has been joined.
    for (auto& t : connections_) t.join();
    ::close(listener_);
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> request_lines() const {
    std::lock_guard hold(mutex_);
    return seen_;
  }

 private:
  void accept_loop() {
    accept_until(stop_, listener_, [this](int fd) {
      // Not locked: only the accept thread touches connections_ while it runs.
      connections_.emplace_back([this, fd] {
        tunnel(fd);
        ::close(fd);
      });
    });
  }

  void tunnel(int client) {
    std::string head;
    char buffer[16384];
    // Each read waits at most five seconds, through wait_readable, and the head is capped at 64
    // KiB.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
      if (!wait_readable(client)) return;
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      head.append(buffer, static_cast<std::size_t>(n));
    }
    // The request line is noted before it is checked, so refused requests are listed too.
    const std::string line = head.substr(0, head.find("\r\n"));
    {
      std::lock_guard hold(mutex_);
      seen_.push_back(line);
    }
    // "CONNECT 127.0.0.1:<port> HTTP/1.1": only the local machine is reached.
    const std::string prefix = "CONNECT 127.0.0.1:";
    // rfind with position 0 tests whether the line starts with the prefix.
    if (line.rfind(prefix, 0) != 0) {
      send_all(client, "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
      return;
    }
    const int port = forward_port_ ? forward_port_ : std::atoi(line.c_str() + prefix.size());
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The address is always loopback; only the port comes from the request or forward_port_.
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      send_all(client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
      ::close(server);
      return;
    }
    // Bytes read past the head, such as an early TLS hello, are passed to the server so they are
    // not lost.
    if (send_all(client, "HTTP/1.1 200 Connection established\r\n\r\n") &&
        send_all(server, head.substr(head.find("\r\n\r\n") + 4)))
      relay(client, server);
    ::close(server);
  }

  // Bytes both ways until either side closes or the proxy stops.
  void relay(int a, int b) {
    char buffer[16384];
    while (!stop_) {
      // Waits on both sockets with a 50 ms time-out so stop_ is checked regularly.
      pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
      if (::poll(p, 2, 50) <= 0) continue;
      for (int i = 0; i < 2; ++i) {
        if (!p[i].revents) continue;
        const ssize_t n = ::recv(p[i].fd, buffer, sizeof buffer, 0);
        // An end of stream or a failed send on either side ends the relay; the callers close both
        // sockets.
        if (n <= 0 || !send_all(p[1 - i].fd, std::string(buffer, static_cast<std::size_t>(n)))) return;
      }
    }
  }

  bool wait_readable(int fd) const {
    // Polls in 50 ms steps for up to five seconds, and gives up early when the proxy stops.
    for (int waited = 0; waited < 5000 && !stop_; waited += 50) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0) return true;
    }
    return false;
  }

  static bool send_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE on this send.
      const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  int forward_port_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread accept_thread_;
  std::vector<std::thread> connections_;  // touched by the accept thread alone until it has ended
  mutable std::mutex mutex_;
  std::vector<std::string> seen_;
};

}  // namespace sf9::updater::testing
