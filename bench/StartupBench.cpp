// Start-up time of pdesk to its first painted window against a bare Qt application with
// one empty main window, both started as processes on the offscreen platform in the same
// run, alternately, the same number of times. A process each, because an application
// object can be made only once per process.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct TEnvironment {
  std::vector<std::string> Strings;
  std::vector<char*> Pointers;
};

// The caller's environment without a display, plus the benchmark's own settings.
TEnvironment ChildEnvironment(const fs::path& work) {
  TEnvironment env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM" || name == "XDG_RUNTIME_DIR" ||
        name == "XDG_DATA_HOME" || name == "XDG_CONFIG_HOME" || name == "PD_EXIT_AFTER_PAINT")
      continue;
    env.Strings.push_back(entry);
  }
  env.Strings.push_back("QT_QPA_PLATFORM=offscreen");
  env.Strings.push_back("PD_EXIT_AFTER_PAINT=1");
  env.Strings.push_back("XDG_RUNTIME_DIR=" + (work / "runtime").string());
  env.Strings.push_back("XDG_DATA_HOME=" + (work / "share").string());
  env.Strings.push_back("XDG_CONFIG_HOME=" + (work / "config").string());
  for (std::string& s : env.Strings) env.Pointers.push_back(s.data());
  env.Pointers.push_back(nullptr);
  return env;
}

// Milliseconds from the spawn to the "painted" line; negative when the program failed.
double TimeToFirstPaint(const std::string& program, TEnvironment& env, const fs::path& work) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, work.c_str());
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  const auto start = Clock::now();
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, env.Pointers.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    return -1;
  }
  std::string got;
  double ms = -1;
  pollfd fd{out[0], POLLIN, 0};
  while (::poll(&fd, 1, 20000) > 0) {
    char buf[64];
    const ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
    if (got.find("painted\n") != std::string::npos) {
      ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      break;
    }
  }
  ::close(out[0]);
  if (ms < 0) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return ms;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path here = fs::canonical("/proc/self/exe").parent_path();
  std::string pdesk = (here / ".." / "apps" / "pdesk" / "pdesk").lexically_normal().string();
  std::string bare = (here / "startup_baseline").string();
  int runs = 15;
  // The benchmark library's flags that `make bench` passes to every benchmark are ignored.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--runs=", 0) == 0) runs = std::max(1, std::atoi(a.c_str() + 7));
    else if (a.rfind("--pdesk=", 0) == 0) pdesk = a.substr(8);
    else if (a.rfind("--baseline=", 0) == 0) bare = a.substr(11);
  }
  const fs::path work = fs::temp_directory_path() / ("pd_bench_startup_" + std::to_string(::getpid()));
  fs::create_directories(work / "runtime");
  fs::permissions(work / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  TEnvironment env = ChildEnvironment(work);

  // One start each that is not counted: the first start registers the file types and
  // brings the libraries into the page cache.
  if (TimeToFirstPaint(pdesk, env, work) < 0 || TimeToFirstPaint(bare, env, work) < 0) {
    std::fprintf(stderr, "bench_startup: %s or %s did not paint a window\n", pdesk.c_str(), bare.c_str());
    fs::remove_all(work);
    return 1;
  }
  std::vector<double> pdeskMs, bareMs;
  for (int i = 0; i < runs; ++i) {
    pdeskMs.push_back(TimeToFirstPaint(pdesk, env, work));
    bareMs.push_back(TimeToFirstPaint(bare, env, work));
  }
  fs::remove_all(work);
  if (std::any_of(pdeskMs.begin(), pdeskMs.end(), [](double v) { return v < 0; }) ||
      std::any_of(bareMs.begin(), bareMs.end(), [](double v) { return v < 0; })) {
    std::fprintf(stderr, "bench_startup: a start failed\n");
    return 1;
  }
  const double p = Median(pdeskMs), b = Median(bareMs);
  std::printf("startup ratio %.2fx (pdesk %.1f ms, bare window %.1f ms), medians of %d starts each\n", p / b, p, b,
              runs);
  return 0;
}
