#include "logic/operations.h"

#include <algorithm>
#include <map>
#include <string>

#include "base/text/pytext.h"

namespace sf9::logic {
namespace {

struct Entry {
  std::size_t min_args;
  std::size_t max_args;
  OperationBody body;
};

// Filled by the static registrars of the api_*.cpp files while the library
// loads, and only read afterwards.
std::map<std::string, Entry>& table() {
  static std::map<std::string, Entry>* t = new std::map<std::string, Entry>;  // never destroyed: raw exit
  return *t;
}

std::string count_text(std::size_t n) { return std::to_string(n); }

}  // namespace

BridgeCallError::~BridgeCallError() = default;

RegisterOperation::RegisterOperation(std::string name, std::size_t min_args, std::size_t max_args,
                                     OperationBody body) {
  table()[std::move(name)] = Entry{min_args, std::max(min_args, max_args), std::move(body)};
}

std::vector<std::string> operation_names() {
  std::vector<std::string> names;
  for (const auto& [name, entry] : table()) names.push_back(name);
  return names;
}

Json call_operation(Api& api, const std::string& name, Args args) {
  const auto it = table().find(name);
  // The name comes from the page: quoted with its control characters escaped,
  // so a NUL shows instead of ending the text wherever it is read as C text.
  if (it == table().end()) throw BridgeCallError("there is no bridge operation " + base::py_repr(name));
  const Entry& entry = it->second;
  if (args.size() < entry.min_args || args.size() > entry.max_args) {
    const std::string wanted = entry.min_args == entry.max_args
                                   ? count_text(entry.min_args)
                                   : count_text(entry.min_args) + " to " + count_text(entry.max_args);
    throw BridgeCallError(name + "() takes " + wanted + " argument" + (entry.max_args == 1 ? "" : "s") + " but " +
                          count_text(args.size()) + " were given");
  }
  args.resize(entry.max_args);  // omitted optional arguments are null
  return entry.body(api, args);
}

}  // namespace sf9::logic
