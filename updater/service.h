#pragma once
// Where the updater looks for releases, which hosts its download links may
// name, which certificate authorities it trusts, which program opens an
// installer and how long its exchanges may take. The shipped values are
// compiled in; nothing outside the process (no environment variable, setting
// or flag) can change them (the system's proxy only carries the exchanges).
// The updater's own tests, which build the updater's code into their
// executable, point it at a local server and shorten the time limits through
// use_service(); the symbol is not exported.
#include <chrono>
#include <string>
#include <vector>

namespace sf9::updater {

// How long the updater's exchanges may take in all. Each wait for data has
// its own time-out besides; these bound a server that keeps sending a trickle.
struct TimeLimits {
  // The release record and the checksum file are a few kilobytes: a minute
  // reads them even over the slowest link a school still uses, and a server
  // that drips its answer keeps the check no longer.
  std::chrono::milliseconds small_answer = std::chrono::seconds(60);
  // An installer is tens of megabytes, so no fixed time fits every link.
  // After a start-up allowance the download must have kept an average of at
  // least `download_min_rate` bytes a second since (4 KiB/s, about 33 kbit/s:
  // a fraction of the slowest mobile or satellite link a school shares), and
  // it ends at `download_cap` whatever its pace (six hours fetch 100 MB at
  // under 5 KiB/s), since at the minimum pace the size bound alone would let
  // it run for days.
  std::chrono::milliseconds download_grace = std::chrono::seconds(60);
  long download_min_rate = 4096;
  std::chrono::milliseconds download_cap = std::chrono::hours(6);
};

struct Service {
  std::string api_base;                    // "https://<api host>/repos/"
  std::vector<std::string> allowed_hosts;  // lower case
  std::string ca_file;                     // empty: the system's authorities
  std::string opener;                      // empty: the platform's opener
  TimeLimits limits;
};

const Service& service();
void use_service(Service replacement);

}  // namespace sf9::updater
