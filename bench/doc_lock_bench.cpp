// The cost of a document's key in a folder of many names. A name is looked
// for in its folder's listing only when the system also finds it under
// another letter case; a folder that holds both spellings side by side (a
// hostile one, on a disk that keeps letter case apart) is read no further
// than a bound, whatever it holds.
// The goal: the key of a name costs as much in a folder of 100,000 names as
// in one of 1,000; beside a second spelling it costs at most the bound's
// worth of the listing (about 10 ms here), however many names the folder
// holds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "doc_lock/doc_lock.h"

namespace {

namespace fs = std::filesystem;

// The folders made, each once for all the runs of its benchmark, and gone
// at the end.
struct Folders {
  std::vector<fs::path> made;
  ~Folders() {
    std::error_code ec;
    for (const fs::path& folder : made) fs::remove_all(folder, ec);
  }
} folders;

// A folder of `names` empty files beside "A.psf9", and "a.PSF9" too when
// `both_spellings`.
fs::path folder_of(long names, bool both_spellings) {
  const fs::path folder = fs::temp_directory_path() / ("sf9-key-bench-" + std::to_string(::getpid()) + "-" +
                                                       std::to_string(names) + (both_spellings ? "-both" : "-one"));
  if (fs::exists(folder / "A.psf9")) return folder;
  fs::create_directories(folder);
  folders.made.push_back(folder);
  for (long i = 0; i < names; ++i) std::ofstream(folder / ("Section " + std::to_string(i) + ".psf9")).close();
  if (both_spellings) std::ofstream(folder / "a.PSF9").close();
  std::ofstream(folder / "A.psf9").close();
  return folder;
}

void document_key(benchmark::State& state, bool both_spellings) {
  const fs::path folder = folder_of(state.range(0), both_spellings);
  const std::string path = (folder / "A.psf9").string();
  for (auto _ : state) benchmark::DoNotOptimize(sf9::doc_lock::document_key(path));
}

void KeyOfAName(benchmark::State& state) { document_key(state, false); }
void KeyOfANameBesideAnotherSpelling(benchmark::State& state) { document_key(state, true); }

BENCHMARK(KeyOfAName)->Arg(1000)->Arg(100000);
BENCHMARK(KeyOfANameBesideAnotherSpelling)->Arg(1000)->Arg(100000);

}  // namespace
