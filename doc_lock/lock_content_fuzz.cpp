// Any lock file content ends in an answer: taken over, refused or ours.
// Nothing may escape, crash or leave the record of held locks wrong.
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "doc_lock/doc_lock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const sf9::doc_lock::DocumentKey document =
      sf9::doc_lock::document_key("/tmp/sf9-lock-fuzz-" + std::to_string(::getpid()) + ".psf9");
  static const std::string lock_path = document.text() + ".lock";
  {
    std::ofstream lock(lock_path, std::ios::binary | std::ios::trunc);
    lock.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  (void)sf9::doc_lock::who_has(document);
  const auto result = sf9::doc_lock::acquire(document);
  if (result.status != sf9::doc_lock::LockStatus::Ok && result.status != sf9::doc_lock::LockStatus::Locked) std::abort();
  sf9::doc_lock::release_all();
  std::remove(lock_path.c_str());
  return 0;
}
