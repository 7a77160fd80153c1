/*
 * Holds the process-wide filter parser behind a mutex, starting as the toolkit's own regex parser.
 * Readers receive a copy of the parser and writers replace it, each under the same lock.
 */
#include "logic/file_type.h"

#include <mutex>
#include <stdexcept>

#include "base/text/py_regex.h"

namespace sf9::logic {
namespace {

// Letters, digits and underscores in the Unicode sense, as the dialogs of the
// toolkit have always read them.
const char* const TOOLKIT_FILTER = R"(^([\w ]+)\((\*(?:\.(?:\w+|\*))*(?:;\*\.\w+)*)\)$)";

std::mutex& entry_mutex() {
  static std::mutex m;
  return m;
}

FileTypeParser& entry() {
  static FileTypeParser* parser = new FileTypeParser(toolkit_parse_file_type);
  return *parser;
}

std::string rstrip(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  return text;
}

}  // namespace

FileType toolkit_parse_file_type(const std::string& filter_text) {
  static const base::Regex filter(TOOLKIT_FILTER);
  const auto m = filter.search(filter_text);
  if (!m) throw std::invalid_argument(filter_text + " is not a valid file filter");
  // Drops the spaces left between the description and "(", so "Cards  (*.psf9)" gives "Cards".
  return FileType{rstrip(m->groups[0]), m->groups[1]};
}

FileTypeParser parse_file_type() {
  std::lock_guard lock(entry_mutex());
  // Answers a copy, so a caller runs the parser outside the lock and is not affected by a later
  // set_parse_file_type.
  return entry();
}

void set_parse_file_type(FileTypeParser parser) {
  std::lock_guard lock(entry_mutex());
  entry() = std::move(parser);
}

}  // namespace sf9::logic
