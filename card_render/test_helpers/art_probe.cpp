// Runs art look-ups in a fresh process for the art tests. Each argument is
// one step, done in order:
//   get:NAME     prints "NAME=" and the answer on one line
//   rm:PATH      removes PATH (relative to this program's folder)
//   put:PATH     writes a few bytes to PATH (creating its folder)
//   threads:NAME asks for NAME from 8 threads at once; prints "same" or "differ"
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "base/system/program_io.h"
#include "card_render/art.h"

namespace fs = std::filesystem;
using sf9::card_render::art;

int main(int argc, char** argv) {
  sf9::base::use_binary_standard_streams();
  const fs::path here = fs::absolute(argv[0]).parent_path();
  for (int k = 1; k < argc; ++k) {
    const std::string step = argv[k];
    const std::size_t colon = step.find(':');
    const std::string verb = step.substr(0, colon), arg = step.substr(colon + 1);
    if (verb == "get") {
      std::cout << arg << "=" << art(arg) << "\n";
    } else if (verb == "rm") {
      fs::remove(here / arg);
    } else if (verb == "put") {
      fs::create_directories((here / arg).parent_path());
      std::ofstream(here / arg, std::ios::binary) << "seal";
    } else if (verb == "threads") {
      std::vector<std::string> answers(8);
      std::vector<std::thread> threads;
      for (auto& a : answers) threads.emplace_back([&a, &arg] { a = art(arg); });
      for (auto& t : threads) t.join();
      bool same = true;
      for (const auto& a : answers) same = same && a == answers[0];
      std::cout << (same ? "same" : "differ") << "\n";
    } else {
      std::cerr << "unknown step " << step << "\n";
      return 2;
    }
  }
  return 0;
}
