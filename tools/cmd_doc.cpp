/*
 * The doc command. It writes a text file as a document, reads any document back as its kind and
 * text, prints a document file's size bound, or writes a large section's text for tests. doc
 * dispatches on the first word and the argument count. Failures go to standard error with exit 1,
 * except a DocumentError from read, whose text goes to standard output.
 */
#include <charconv>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>

#include "base/system/native_path.h"
#include "doc_store/doc_store.h"
#include "doc_store/large_section_test_text.h"
#include "tools/tool.h"

namespace sf9::tool {
namespace {

// Only a whole decimal count is accepted. "12" gives 12, while "12k", "-1", "" or a number beyond
// size_t's range give nullopt, because from_chars fails or stops short of the end.
std::optional<std::size_t> byte_count(const std::string& text) {
  std::size_t n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// doc section <bytes> <out> [<unit>]: the text of a section of that size,
// its logo `unit` repeated, for tests of large documents.
int section(const Args& args) {
  // doc has already checked that args[0] is "section" and that there are 3 or 4 arguments, so
  // args[1] and args[2] exist.
  const std::optional<std::size_t> bytes = byte_count(args[1]);
  if (!bytes) return usage_error("doc");
  std::ofstream out(base::native_path(args[2]), std::ios::binary);
  out << doc_store::testing::large_section(*bytes, args.size() == 4 ? args[3] : "A");
  // Closing before the check makes a failed final flush, or a file that never opened, count as a
  // write failure.
  out.close();
  if (!out) {
    std::cerr << "sf9-tool: cannot write " << args[2] << "\n";
    return 1;
  }
  return 0;
}

// doc write <text-file> <out> | doc read <file> | doc bound | doc section <bytes> <out> [<unit>]
int doc(const Args& args) {
  if (args.size() == 1 && args[0] == "bound") {
    std::cout << doc_store::MAX_DOCUMENT_BYTES << "\n";
    return 0;
  }
  if ((args.size() == 3 || args.size() == 4) && args[0] == "section") return section(args);
  if (args.size() == 3 && args[0] == "write") {
    try {
      doc_store::write_document(args[2], read_input(args[1]));
      return 0;
    } catch (const std::exception& e) {
      std::cerr << "sf9-tool: " << e.what() << "\n";
      return 1;
    }
  }
  if (args.size() == 2 && args[0] == "read") {
    try {
      const auto [kind, text] = doc_store::read_any(args[1]);
      std::cout << kind << "\n" << text;
      return 0;
    } catch (const doc_store::DocumentError& e) {
      std::cout << e.what() << "\n";
      return 1;
    } catch (const std::exception& e) {
      std::cerr << "sf9-tool: " << e.what() << "\n";
      return 1;
    }
  }
  return usage_error("doc");
}

const Command doc_cmd("doc",
                      "write <text-file> <out> | read <file>  (read prints the kind, a line break, the text)"
                      " | bound  (the size bound of a document's file, in bytes)"
                      " | section <bytes> <out> [<unit>]  (a section's text of that size, its logo <unit> repeated)",
                      doc);

}  // namespace
}  // namespace sf9::tool
