#include "updater/release_check.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

#include "base/system/log.h"
#include "base/json/outside_json.h"
#include "base/text/pytext.h"
#include "base/text/utf8.h"
#include "config/config.h"
#include "updater/http.h"
#include "updater/platform.h"
#include "updater/service.h"
#include "updater/state.h"
#include "updater/version.h"

namespace sf9::updater {

const char* const CHECKSUM_ASSET = "SHA256SUMS.txt";
const long HTTP_TIMEOUT = 20;

namespace {

// No release record comes near this; a longer answer is not read further.
constexpr std::size_t MAX_RELEASE_ANSWER = 4 * 1024 * 1024;

const base::log::Logger& log() {
  static const base::log::Logger* logger = new base::log::Logger("updater");
  return *logger;
}

const char* const SCHEME_CHARACTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.";

struct UrlParts {
  std::string scheme;  // lower case
  std::string host;    // lower case, without user part and port
};

// The scheme and host name of a link, split as URLs commonly are: the scheme
// up to the first ":", the authority between "//" and the next "/", "?" or
// "#", the host without the user part and the port.
UrlParts split_url(const std::string& url) {
  UrlParts parts;
  std::string rest = url;
  const auto colon = url.find(':');
  const bool has_scheme = colon != std::string::npos && colon > 0 &&
                          std::isalpha(static_cast<unsigned char>(url[0])) &&
                          url.find_first_not_of(SCHEME_CHARACTERS) == colon;
  if (has_scheme) {
    parts.scheme = base::py_lower(url.substr(0, colon));
    rest = url.substr(colon + 1);
  }
  if (rest.rfind("//", 0) != 0) return parts;
  const auto end = rest.find_first_of("/?#", 2);
  std::string authority = rest.substr(2, end == std::string::npos ? std::string::npos : end - 2);
  const auto at = authority.rfind('@');
  if (at != std::string::npos) authority.erase(0, at + 1);
  if (!authority.empty() && authority[0] == '[') {
    const auto close = authority.find(']');
    parts.host = authority.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  } else {
    parts.host = authority.substr(0, authority.find(':'));
  }
  parts.host = base::py_lower(parts.host);
  return parts;
}

// The host the HTTPS client itself would connect to, lower case; empty when
// it cannot read the link.
std::string client_host(const std::string& url) {
  std::unique_ptr<CURLU, void (*)(CURLU*)> handle(curl_url(), curl_url_cleanup);
  if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return "";
  char* host = nullptr;
  if (curl_url_get(handle.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK || !host) return "";
  std::string out(host);
  curl_free(host);
  if (out.size() >= 2 && out.front() == '[' && out.back() == ']') out = out.substr(1, out.size() - 2);
  return base::py_lower(out);
}

void expect_list(const Json& assets) {
  if (!assets.is_array()) throw UnexpectedAnswer("the release's assets are not a list");
}

std::string entry_name(const Json& asset) {
  if (!asset.is_object()) throw UnexpectedAnswer("a release asset is not a map");
  const auto it = asset.find("name");
  if (it == asset.end() || it->is_null()) return "";
  if (!it->is_string()) throw UnexpectedAnswer("a release asset's name is not text");
  return it->get<std::string>();
}

// The release record, or a failure of the query with its text.
Json query_release() {
  const std::string url =
      service().api_base + config::GITHUB_OWNER + "/" + config::GITHUB_REPO + "/releases/latest";
  std::string body;
  http_get(url, {HTTP_TIMEOUT, service().limits.small_answer}, {}, [&body](std::string_view block) {
    if (body.size() + block.size() > MAX_RELEASE_ANSWER)
      throw HttpError("the release service's answer is larger than 4 MiB");
    body.append(block);
    return true;
  });
  if (!base::is_valid_utf8(body)) throw HttpError("the release service's answer is not UTF-8 text");
  if (body.rfind("\xEF\xBB\xBF", 0) == 0) throw HttpError("the release service's answer begins with a byte-order mark");
  // The depth-bounded reader: the record is copied and freed below, both
  // level by level, and an answer nested a hundred thousand deep would
  // overflow this thread's stack.
  return base::parse_outside_json(body);
}

void check() {
  set_state({{"status", "checking"}, {"error", nullptr}});
  Json release;
  try {
    release = query_release();
  } catch (const std::exception& e) {
    log().info(std::string("update check skipped: ") + e.what());
    set_state({{"status", "up_to_date"}});
    return;
  }
  if (!release.is_object()) throw UnexpectedAnswer("the release service's answer is not a map");

  std::string tag;
  if (const auto it = release.find("tag_name"); it != release.end() && !it->is_null()) {
    if (!it->is_string()) throw UnexpectedAnswer("the release's tag is not text");
    tag = it->get<std::string>();
  }
  tag.erase(0, std::min(tag.find_first_not_of("vV"), tag.size()));
  Json assets = Json::array();
  if (const auto it = release.find("assets"); it != release.end() && !it->is_null()) assets = *it;

  const auto latest = parse_release_version(tag);
  const auto current = parse_release_version(config::APP_VERSION);
  if (!latest || !current) {
    log().warning("unparseable release tag " + base::py_repr(tag));
    set_state({{"status", "up_to_date"}});
    return;
  }
  if (compare_release_versions(*latest, *current) <= 0) {
    set_state({{"status", "up_to_date"}, {"latest_version", tag}});
    return;
  }
  const Json skipped = config::load_user_config()["skipped_version"];
  if (skipped.is_string() && skipped.get<std::string>() == tag) {
    set_state({{"status", STATUS_IDLE}, {"latest_version", tag}});
    return;
  }
  // Every empty value counts as no assets.
  if ((assets.is_boolean() && !assets.get<bool>()) || (assets.is_number() && assets == 0) ||
      ((assets.is_object() || assets.is_string()) && assets.empty()))
    assets = Json::array();
  expect_list(assets);
  const auto asset = pick_asset(assets, ASSET_PATTERNS());
  if (!asset) {
    log().warning("release " + tag + " has no installer asset for this platform");
    set_state({{"status", "up_to_date"}, {"latest_version", tag}});
    return;
  }
  if (!find_asset(assets, CHECKSUM_ASSET)) {
    log().error("release " + tag + " is missing " + CHECKSUM_ASSET + " -- refusing to offer it");
    set_state({{"status", "error"},
               {"latest_version", tag},
               {"error", "Update " + tag + " could not be verified and was not downloaded."}});
    return;
  }
  Json pending = *asset;
  pending["release_assets"] = assets;
  store_pending(pending);
  const auto name = asset->find("name");
  set_state({{"status", "available"},
             {"latest_version", tag},
             {"asset_name", name != asset->end() ? *name : Json()},
             {"bytes_total", asset_size(*asset)},
             {"bytes_received", 0},
             {"installer_path", nullptr}});
}

}  // namespace

const std::vector<std::string>& ASSET_PATTERNS() { return platform::asset_patterns(); }

void check_asset_url(const std::string& url) {
  const UrlParts parts = split_url(url);
  if (parts.scheme != "https") throw UpdateRefused("Update downloads must use https.");
  bool allowed = false;
  for (const auto& host : service().allowed_hosts) allowed = allowed || parts.host == host;
  // The HTTPS client must read the same host from the link, or the check
  // would approve one host while the download goes to another.
  if (!allowed || client_host(url) != parts.host)
    throw UpdateRefused("Update came from an unexpected host: " + parts.host);
}

std::optional<Json> pick_asset(const Json& assets, const std::vector<std::string>& patterns) {
  expect_list(assets);
  for (const auto& pattern : patterns) {
    const std::string wanted = base::py_lower(pattern);
    for (const auto& asset : assets)
      if (base::py_lower(entry_name(asset)).find(wanted) != std::string::npos) return asset;
  }
  return std::nullopt;
}

std::optional<Json> find_asset(const Json& assets, const std::string& name) {
  expect_list(assets);
  const std::string wanted = base::py_lower(name);
  for (const auto& asset : assets)
    if (base::py_lower(entry_name(asset)) == wanted) return asset;
  return std::nullopt;
}

std::string asset_name(const Json& asset) { return text_member(asset, "name"); }

long long asset_size(const Json& asset) {
  const auto it = asset.find("size");
  if (it == asset.end()) return 0;
  if (it->is_number_unsigned()) return static_cast<long long>(std::min<std::uint64_t>(it->get<std::uint64_t>(), 1LL << 62));
  if (it->is_number_integer() && it->get<long long>() > 0) return it->get<long long>();
  return 0;
}

std::string text_member(const Json& object, const char* key) {
  if (!object.is_object()) return "";
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

void check_worker() {
  try {
    check();
  } catch (const std::exception& e) {
    // An answer of another shape than a release record ends like a failed
    // query, so the page never shows "checking" for ever.
    log().info(std::string("update check skipped: ") + e.what());
    set_state({{"status", "up_to_date"}});
  }
}

}  // namespace sf9::updater
