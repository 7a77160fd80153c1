// sf9-tool's start. The tool loads the application core, and with it the
// window toolkit's libraries, for the bridge command alone, so that the other
// commands start without that cost. `sf9-tool paths` (little work) is
// measured as a whole process against a process that starts and loads the
// core, then stops (`bridge` with a wrong argument loads the core and answers
// its usage). The goal: the core's start costs at
// least 5 times `paths` (counter "core_start_over_paths").
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs sf9-tool with `args`, its output thrown away; answers its exit code.
int run_tool(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string tool = SF9_TOOL;
  argv.push_back(tool.data());
  std::vector<std::string> copies = args;
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

const std::vector<std::string> kPaths = {"paths"};
const std::vector<std::string> kCoreStart = {"bridge", "--not-an-option"};

void BM_ToolPaths(benchmark::State& state) {
  for (auto _ : state)
    if (run_tool(kPaths) != 0) state.SkipWithError("sf9-tool paths failed");
}
BENCHMARK(BM_ToolPaths)->Unit(benchmark::kMillisecond);

void BM_ToolCoreStart(benchmark::State& state) {
  for (auto _ : state)
    if (run_tool(kCoreStart) != 2) state.SkipWithError("sf9-tool bridge did not load the core");
}
BENCHMARK(BM_ToolCoreStart)->Unit(benchmark::kMillisecond);

// Both in turn, so a busy machine slows them alike; the counter is the ratio.
void BM_CoreStartOverPaths(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Clock::duration paths{}, core{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const int a = run_tool(kPaths);
    const auto t1 = Clock::now();
    const int b = run_tool(kCoreStart);
    const auto t2 = Clock::now();
    if (a != 0 || b != 2) state.SkipWithError("sf9-tool failed");
    paths += t1 - t0;
    core += t2 - t1;
  }
  state.counters["core_start_over_paths"] = static_cast<double>(core.count()) / static_cast<double>(paths.count());
}
BENCHMARK(BM_CoreStartOverPaths)->Unit(benchmark::kMillisecond);

}  // namespace
