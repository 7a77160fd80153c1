#pragma once
// Where the updater looks for releases, which hosts its download links may
// name, which certificate authorities it trusts and which program opens an
// installer. The shipped values are compiled in; nothing outside the process
// (no environment variable, setting or flag) can change them. The updater's
// own tests, which build the updater's code into their executable, point it at
// a local server through use_service(); the symbol is not exported.
#include <string>
#include <vector>

namespace sf9::updater {

struct Service {
  std::string api_base;                    // "https://<api host>/repos/"
  std::vector<std::string> allowed_hosts;  // lower case
  std::string ca_file;                     // empty: the system's authorities
  std::string opener;                      // empty: the platform's opener
};

const Service& service();
void use_service(Service replacement);

}  // namespace sf9::updater
