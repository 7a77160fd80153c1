#include <iostream>
#include <limits>

#include "doc_lock/doc_lock.h"
#include "tools/tool.h"

namespace sf9::tool {
namespace {

// lock hold <path>: prints the status on one line, the message (when there
// is one) on the next, and for a lock the system would not let be written its
// error ("generic 13", "system 5") on a third; a taken lock is held until
// standard input closes.
// lock who <path>: prints who holds the document: "PID <n>" for a process of
// this computer, "PID <n> on <computer>" for another computer's lock, or
// "none"; exit code 1 for none.
// lock key <path> [<other path>]: prints the document's key (its lock file is
// the key and ".lock"); with a second path, then "same" or "other": whether
// the two are one document, with exit code 1 for other.
int lock(const Args& args) {
  if ((args.size() == 2 || args.size() == 3) && args[0] == "key") {
    const doc_lock::DocumentKey key = doc_lock::document_key(args[1]);
    std::cout << key.text() << "\n";
    if (args.size() == 2) return 0;
    const bool same = doc_lock::same_document(key, doc_lock::document_key(args[2]));
    std::cout << (same ? "same" : "other") << "\n";
    return same ? 0 : 1;
  }
  if (args.size() == 2 && args[0] == "who") {
    const auto owner = doc_lock::who_has(doc_lock::document_key(args[1]));
    std::cout << owner.value_or("none") << "\n";
    return owner ? 0 : 1;
  }
  if (args.size() != 2 || args[0] != "hold") return usage_error("lock");
  // Keyed once: the lock held is the one given back, whatever the path names later.
  const doc_lock::DocumentKey key = doc_lock::document_key(args[1]);
  const doc_lock::LockResult result = doc_lock::acquire(key);
  std::cout << doc_lock::status_text(result.status) << "\n";
  if (result.message) std::cout << *result.message << "\n";
  if (result.error) std::cout << result.error.category().name() << " " << result.error.value() << "\n";
  std::cout.flush();
  if (result.status != doc_lock::LockStatus::Ok) return 1;
  std::cin.ignore(std::numeric_limits<std::streamsize>::max());
  doc_lock::release(key);
  return 0;
}

const Command lock_cmd("lock",
                       "hold <path>  (holds the lock until standard input closes) | who <path>  (the holder and its "
                       "computer) | key <path> [<other path>]  (the document's key; whether two paths are one document)",
                       lock);

}  // namespace
}  // namespace sf9::tool
