#include "updater/service.h"

#include <memory>
#include <mutex>

namespace sf9::updater {
namespace {

Service shipped() {
  Service s;
  s.api_base = SF9_RELEASE_API;  // a build setting, never read at run time
  s.allowed_hosts = {"github.com", "api.github.com", "objects.githubusercontent.com",
                     "release-assets.githubusercontent.com"};
  return s;
}

Service& current() {
  static Service* s = new Service(shipped());  // never destroyed: daemon threads may outlive exit
  return *s;
}

}  // namespace

const Service& service() { return current(); }

void use_service(Service replacement) { current() = std::move(replacement); }

}  // namespace sf9::updater
