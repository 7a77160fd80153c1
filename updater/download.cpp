/*
 * Runs one installer download on a worker thread. It checks the offered link, fetches and parses
 * the release's checksum file, and requires the installer's name to be listed there and to be a
 * plain file name. It then streams the installer into a fresh private folder while hashing it with
 * SHA-256. Progress and the outcome reach the page only through set_state, as the statuses
 * downloading, verifying, ready or error. Every failure logs the detailed text and shows the
 * teacher a sentence; once the folder exists, a failure deletes it and drops its in-use mark.
 */
#include "updater/download.h"

#include <openssl/evp.h>

#include <chrono>
#include <cerrno>
#include <fstream>
#include <filesystem>
#include <memory>
#include <optional>

#include "base/system/log.h"
#include "base/system/native_path.h"
#include "base/system/os_failure.h"
#include "base/text/pytext.h"
#include "config/config.h"
#include "updater/download_folders.h"
#include "updater/http.h"
#include "updater/platform.h"
#include "updater/release_check.h"
#include "updater/service.h"
#include "updater/state.h"

namespace sf9::updater {
namespace fs = std::filesystem;
namespace {

constexpr long DOWNLOAD_TIMEOUT = 60;
// The checksum body is cut at 1048576 bytes; lines past that are never parsed, so an installer
// listed only after the first MiB is refused as unlisted.
constexpr std::size_t MAX_CHECKSUM_BYTES = 1048576;
// No installer of this application comes near this; an endless answer stops here.
constexpr long long MAX_INSTALLER_BYTES = 1LL << 30;
// Progress pushes come at most once per 250 ms, except the first block, which is always pushed.
constexpr auto PUSH_EVERY = std::chrono::milliseconds(250);

const char* const DOWNLOAD_FAILED = "The update could not be downloaded.";

// The logger is made on first use and never destroyed, so it outlives static destruction.
const base::log::Logger& log() {
  static const base::log::Logger* logger = new base::log::Logger("updater");
  return *logger;
}

// A name that could leave the download folder, or is not a file name at all,
// is never written.
bool is_plain_file_name(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // Under Windows rules '\\' and ':' are refused as well as '/' and NUL. The explicit lengths 4
  // and 2 keep the NUL character in the set, which a plain C string would end at.
  return name.find_first_of(platform::windows_names() ? std::string("/\\:\0", 4) : std::string("/\0", 2)) == std::string::npos;
}

// Holds an OpenSSL EVP context set up for SHA-256, freed by EVP_MD_CTX_free through the deleter.
// hex() finalizes the digest, so it serves once per object.
class Sha256 {
 public:
  Sha256() : ctx_(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
    if (!ctx_ || EVP_DigestInit_ex(ctx_.get(), EVP_sha256(), nullptr) != 1) throw std::runtime_error("SHA-256 is not available");
  }
  void update(std::string_view block) {
    if (EVP_DigestUpdate(ctx_.get(), block.data(), block.size()) != 1) throw std::runtime_error("SHA-256 failed");
  }
  std::string hex() {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(ctx_.get(), out, &size) != 1) throw std::runtime_error("SHA-256 failed");
    static const char* const HEX = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < size; ++i) {
      // Each byte becomes two lower-case hex digits, high nibble first: 0x3f gives "3f". Lower
      // case matches the table's lowered digests.
      text += HEX[out[i] >> 4];
      text += HEX[out[i] & 15];
    }
    return text;
  }

 private:
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx_;
};

// A "Content-Length" as Python's int() reads it: optional blanks and sign, digits.
long long content_length(const std::string& text) {
  const std::string value = base::py_strip(text);
  // Follows int(): one optional sign, and underscores only singly between digits. For example, "
  // +1_000 " strips to "+1_000", start is 1, and the digits become "1000".
  std::size_t start = (!value.empty() && (value[0] == '+' || value[0] == '-')) ? 1 : 0;
  if (value.size() == start || value.find_first_not_of("0123456789_", start) != std::string::npos ||
      value.find("__") != std::string::npos || value[start] == '_' || value.back() == '_')
    throw std::runtime_error("invalid literal for int() with base 10: " + base::py_repr(text));
  std::string digits;
  for (char c : value.substr(start))
    if (c != '_') digits += c;
  // More than 18 digits could overflow long long in stoll, so such lengths are rejected before
  // conversion.
  if (digits.size() > 18) throw std::runtime_error("Content-Length out of range: " + base::py_repr(text));
  const long long n = std::stoll(digits);
  // When a sign was present, value[0] holds it, so "-5" answers -5.
  return value[0] == '-' ? -n : n;
}

// Streams the installer to `path` and through `digest`; throws on any failure.
// The folder is new and only this user's, so the file is made there as is.
void transfer(const std::string& link, const fs::path& path, long long size, Sha256& digest) {
  std::ofstream file;
  long long expected = 0, received = 0;
  std::optional<std::chrono::steady_clock::time_point> last_push;
  auto check_file = [&](const char* what) {
    if (!file)
      throw std::system_error(errno, std::generic_category(), std::string(what) + " " + base::utf8_text(path));
  };
  const TimeLimits& limits = service().limits;
  http_get(
      link, {DOWNLOAD_TIMEOUT, limits.download_cap, limits.download_min_rate, limits.download_grace},
      [&](const HttpAnswer& answer) {
        // The file is opened only once the server has answered, so a refused request leaves no
        // file; trunc empties anything already at the path.
        file.open(path, std::ios::binary | std::ios::trunc);
        check_file("cannot create");
        // An absent or empty Content-Length gives 0, and 0 falls back to the asset's size; a value
        // int() would reject throws and ends the download. With no header and a size of 5000,
        // expected is 5000.
        expected = answer.content_length && !answer.content_length->empty() ? content_length(*answer.content_length) : 0;
        if (expected == 0) expected = size;
      },
      [&](std::string_view block) {
        received += static_cast<long long>(block.size());
        // The 1 GiB cap always applies, and the expected count when one is known. So a body of the
        // asset's size plus 100000 bytes fails before the extra bytes are written.
        if (received > MAX_INSTALLER_BYTES || (expected > 0 && received > expected))
          throw std::runtime_error("the installer is larger than announced");
        file.write(block.data(), static_cast<std::streamsize>(block.size()));
        check_file("cannot write");
        digest.update(block);
        const auto now = std::chrono::steady_clock::now();
        // last_push starts empty, so the first block always pushes. When nothing was expected,
        // bytes_total shows what has arrived.
        if (!last_push || now - *last_push > PUSH_EVERY) {
          last_push = now;
          set_state({{"bytes_received", received}, {"bytes_total", expected ? expected : received}});
        }
        // Answering true asks for more blocks; fetch_checksums answers false to stop early.
        return true;
      });
  // Closing flushes buffered data, so a write failure may only show here; hence the second check.
  file.close();
  check_file("cannot write");
}

// Puts the state into error with the teacher's sentence; callers log the details first.
void fail(const std::string& sentence) { set_state({{"status", "error"}, {"error", sentence}}); }

// What the teacher reads of a failed check: the refusals' own sentences, and
// for a failed transfer or file the sentence of what went wrong (the
// client's and the system's words go to the log).
std::string sentence_of(const std::exception& e) {
  // An HttpError carries a sentence of its own; any other exception is worded by
  // base::teacher_text.
  if (const auto* http = dynamic_cast<const HttpError*>(&e)) return http->sentence();
  return base::teacher_text(e);
}

}  // namespace

ChecksumTable fetch_checksums(const Json& assets) {
  const auto sums = find_asset(assets, CHECKSUM_ASSET);
  if (!sums) throw UpdateRefused("This update has no checksum file.");
  const std::string link = text_member(*sums, "browser_download_url");
  // The checksum link passes the same host and scheme check as the installer's, before any request
  // is made.
  check_asset_url(link);
  std::string body;
  http_get(link, {HTTP_TIMEOUT, service().limits.small_answer}, {}, [&body](std::string_view block) {
    // Appends only what still fits under the cap, and answers false once the cap is reached: a 2
    // MiB body keeps its first 1048576 bytes.
    body.append(block.substr(0, MAX_CHECKSUM_BYTES - body.size()));
    return body.size() < MAX_CHECKSUM_BYTES;
  });
  ChecksumTable table = parse_checksums(body, platform::windows_names());
  // A body with no line that has two fields and a 64-character first field, an empty body
  // included, counts as unreadable.
  if (table.empty()) throw UpdateRefused("This update has an unreadable checksum file.");
  return table;
}

void download_worker(const Json& asset) {
  std::string name = asset_name(asset);
  // An asset without a name is saved as "update", and it must then be listed under that name.
  if (name.empty()) name = "update";
  const std::string link = text_member(asset, "browser_download_url");
  const long long size = asset_size(asset);

  std::string expected;
  try {
    check_asset_url(link);
    Json assets = asset.contains("release_assets") ? asset["release_assets"] : Json::array();
    // A missing or null asset list becomes an empty array before the checksum file is looked up in
    // it.
    if (assets.is_null() || (assets.is_array() && assets.empty())) assets = Json::array();
    const ChecksumTable table = fetch_checksums(assets);
    // The table's keys are lower case, so "Setup.EXE" is looked up as "setup.exe".
    const auto entry = table.find(base::py_lower(name));
    if (entry != table.end()) expected = entry->second;
    // A name that is not a plain file name, such as "../../setup.deb", gets the same sentence as
    // an unlisted one, even when it is listed.
    if (expected.empty() || !is_plain_file_name(name))
      throw UpdateRefused("This update is not listed in its own checksum file.");
  } catch (const std::exception& e) {
    log().error(std::string("pre-download verification failed: ") + e.what());
    fail(sentence_of(e));
    return;
  }

  fs::path folder;
  try {
    // The folder is made before the downloading status is set, so a failure here never shows
    // progress.
    folder = make_download_folder(base::native_path(config::updates_dir()));
  } catch (const std::exception& e) {
    // Nothing was downloaded, but the offer cannot stand as if it were still
    // waiting: the page would wait for a download that never starts.
    log().error(std::string("update download failed: ") + e.what());
    fail(DOWNLOAD_FAILED);
    return;
  }
  const fs::path installer = folder / base::native_path(name);
  // Resets the progress to 0 of the asset's size and clears any earlier error.
  set_state({{"status", "downloading"}, {"bytes_received", 0}, {"bytes_total", size}, {"error", nullptr}});

  Sha256 digest;
  try {
    transfer(link, installer, size, digest);
  } catch (const std::exception& e) {
    log().error(std::string("update download failed: ") + e.what());
    std::error_code ec;
    // remove_all with an error_code does not throw, so cleanup cannot replace the logged failure.
    // The mark is dropped only after removal, so a purge skips the folder while it is being
    // removed.
    fs::remove_all(folder, ec);
    release_download_folder(folder);
    fail(DOWNLOAD_FAILED);
    return;
  }
  set_state({{"status", "verifying"}});
  // Finalizes the digest after transfer has fed it every block.
  const std::string got = digest.hex();
  // Both sides are lower-case text, so plain comparison decides; a table digest with letters
  // outside hex never matches.
  if (got != expected) {
    log().error("checksum mismatch for " + name + ": expected " + expected + " got " + got);
    std::error_code ec;
    fs::remove_all(folder, ec);
    release_download_folder(folder);
    fail("The downloaded update did not match its checksum and was deleted.");
    return;
  }
  // Only the in-use mark is dropped; the verified installer stays until a later page load purges
  // the folder.
  release_download_folder(folder);
  log().info("update " + name + " verified (" + got.substr(0, 16) + ")");
  set_state({{"status", "ready"}, {"installer_path", base::utf8_text(installer)}});
}

Json start_download() {
  const Json refused = Json::object({{"ok", false}, {"error", "No update is waiting to be downloaded."}});
  const Json asset = pending_asset_when("available");
  if (asset.is_null() || asset.empty()) return refused;
  // The lambda copies the asset, so the worker does not depend on the caller's value; a second
  // start while one runs is refused, as the tests expect.
  start_daemon("updater-dload", [asset] { download_worker(asset); });
  return Json::object({{"ok", true}});
}

}  // namespace sf9::updater
