/*
 * Runs gfds as a child process and hands its port to the test. The constructor chooses a store,
 * either a PostgreSQL database or a file in the fresh folder, sets it up through Run, and calls
 * Start, which spawns the server and reads the port from its output. Stop and Kill both end it
 * through Signal, which also reaps the process, and Start may then be called again on the same
 * store. The port is picked anew at each start, so Port() has to be read again afterwards.
 */
#pragma once
// A gfds server for one test: a fresh store in a temporary folder, set up with `gfds init`
// and served on a port of the loopback address that the system picks. The process is
// stopped when the object goes, whatever the test did.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifdef PD_GFDS_WITH_PG
#include <libpq-fe.h>
#endif

extern char** environ;

namespace pd::test {

// The process id keeps test programs running side by side apart. Within one program each name must
// be used once at a time, because an existing folder of that name is deleted first.
inline std::filesystem::path FreshFolder(const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  std::filesystem::path dir = std::filesystem::path(tmp ? tmp : "/tmp") /
                              ("gfds-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

#ifdef PD_GFDS_WITH_PG
// With PD_GFDS_STORE=postgres the store is a fresh database on the test PostgreSQL server
// (PD_PG_STATE names its state file); empty when that server does not run here.
inline std::string PostgresStore(const std::string& name) {
  const char* kind = std::getenv("PD_GFDS_STORE");
  const char* stateFile = std::getenv("PD_PG_STATE");
  if (!kind || std::string(kind) != "postgres" || !stateFile) return {};
  std::ifstream in(stateFile);
  std::string line, port, user, password;
  // The state file has one setting to a line, such as "port=5433". A line starting with "skip:"
  // means there is no server to use.
  while (std::getline(in, line)) {
    if (line.rfind("skip:", 0) == 0) return {};
    if (line.rfind("port=", 0) == 0) port = line.substr(5);
    if (line.rfind("user=", 0) == 0) user = line.substr(5);
    if (line.rfind("password=", 0) == 0) password = line.substr(9);
  }
  if (port.empty()) return {};
  const std::string base = "postgresql://" + user + ":" + password + "@127.0.0.1:" + port + "/";
  // The name goes into SQL without quotes, so everything but letters and digits becomes an
  // underscore: "two-clients" gives gfds_two_clients. Names that differ only in such characters
  // would share a database.
  std::string db;
  for (char c : name) db += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  db = "gfds_" + db;
  // Connects to the "postgres" database, because a database cannot be dropped over a connection to
  // itself.
  PGconn* admin = PQconnectdb((base + "postgres").c_str());
  if (PQstatus(admin) != CONNECTION_OK) {
    // A connection object exists even when connecting failed and has to be released before the
    // throw.
    PQfinish(admin);
    throw std::runtime_error("the test PostgreSQL server does not answer");
  }
  PQclear(PQexec(admin, ("DROP DATABASE IF EXISTS " + db).c_str()));
  PQclear(PQexec(admin, ("CREATE DATABASE " + db).c_str()));
  PQfinish(admin);
  return base + db;
}
#else
inline std::string PostgresStore(const std::string&) { return {}; }
#endif

class TGfdsProcess {
 public:
  explicit TGfdsProcess(const std::string& name, const std::string& master = "secret",
                        std::vector<std::string> extra = {})
      : dir_(FreshFolder(name)), store_(PostgresStore(name)), extra_(std::move(extra)) {
    if (store_.empty()) store_ = (dir_ / "store.db").string();
    // init reads the master password as a line from its standard input.
    Run({"init", store_}, master + "\n");
    Start();
  }
  // A second server over a store that is set up already.
  struct TExisting {};
  // Nothing is initialised here, and the new folder serves for this server's logs. A store file
  // inside another object's folder goes when that object does, so that one must live longer.
  TGfdsProcess(TExisting, const std::string& name, const std::string& store, std::vector<std::string> extra = {})
      : dir_(FreshFolder(name)), store_(store), extra_(std::move(extra)), owner_(false) {
    Start();
  }
  // The server is stopped before its folder is deleted. The error code overload keeps a failed
  // deletion from throwing out of the destructor. A PostgreSQL database stays until PostgresStore
  // is next called with its name.
  ~TGfdsProcess() {
    Stop();
    if (lifeline_ >= 0) ::close(lifeline_);
    if (lifeRead_ >= 0) ::close(lifeRead_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    (void)owner_;
  }

  // Starts serving the same store again (after Kill or Stop).
  void Start() {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe");
    // gfds ends when this pipe does: when the test process ends, however it ends.
    if (lifeline_ < 0) {
      int life[2];
      // Close-on-exec matters: if gfds inherited the write end, it would hold its own standard
      // input open and never see the end. The pipe is made once and kept over restarts.
      if (::pipe2(life, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
      lifeRead_ = life[0];
      lifeline_ = life[1];
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    // The duplicate on descriptor 0 does not carry the close-on-exec flag, so this end does reach
    // gfds.
    posix_spawn_file_actions_adddup2(&fa, lifeRead_, 0);
    std::vector<std::string> args{GFDS_PROGRAM, "serve", store_, "--listen", "127.0.0.1:0",
                                  "--log-dir", (dir_ / "logs").string(), "--stop-on-stdin-eof"};
    args.insert(args.end(), extra_.begin(), extra_.end());
    // The pointers lead into the strings of args, which must not change from here until the spawn.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, GFDS_PROGRAM, &fa, nullptr, argv.data(), environ) != 0)
      throw std::runtime_error("cannot start gfds");
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Collects output until a whole line is there, for at most about 20 seconds; poll returns
    // every 200 ms so that the deadline is noticed. This process has closed its write end, so a
    // server that exits early ends the loop at once with a read of 0.
    while (line.find('\n') == std::string::npos) {
      pollfd p{out[0], POLLIN, 0};
      if (std::chrono::steady_clock::now() > deadline || ::poll(&p, 1, 200) < 0) break;
      char c[64];
      if (p.revents) {
        ssize_t n = ::read(out[0], c, sizeof c);
        if (n <= 0) break;
        line.append(c, static_cast<std::size_t>(n));
      }
    }
    ::close(out[0]);
    // atoi gives 0 for an empty or non-numeric line, and 0 is never a port being served, so it
    // stands for every way of failing above.
    port_ = static_cast<std::uint16_t>(std::atoi(line.c_str()));
    if (port_ == 0) {
      Stop();
      throw std::runtime_error("gfds did not report its port");
    }
  }

  // SIGKILL cannot be caught, so gfds gets no chance to shut down in order; SIGTERM in Stop lets
  // it do so.
  void Kill() { Signal(SIGKILL); }
  void Stop() { Signal(SIGTERM); }
  std::uint16_t Port() const { return port_; }
  const std::filesystem::path& Folder() const { return dir_; }
  const std::string& Store() const { return store_; }
  bool Postgres() const { return store_.rfind("postgresql://", 0) == 0; }

  // Runs gfds with the arguments and the text on stdin; its exit status.
  static int Run(const std::vector<std::string>& arguments, const std::string& input) {
    int in[2];
    if (::pipe(in) != 0) return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    // The child must not keep the write end, or its standard input would not end when this process
    // closes its own.
    posix_spawn_file_actions_addclose(&fa, in[1]);
    std::vector<std::string> args{GFDS_PROGRAM};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, GFDS_PROGRAM, &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    if (spawned != 0) {
      ::close(in[1]);
      return -1;
    }
    [[maybe_unused]] ssize_t n = ::write(in[1], input.data(), input.size());
    ::close(in[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A gfds ended by a signal has no exit status and gives -1, the same as one that could not be
    // started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  // Does nothing when no process is running, so Stop may be called repeatedly. It looks 100 times
  // at 20 ms intervals, about two seconds, and then forces the end with SIGKILL. Setting pid_ to 0
  // once the process is reaped matters, because the system may give that number to another
  // process.
  void Signal(int sig) {
    if (pid_ <= 0) return;
    ::kill(pid_, sig);
    int status = 0;
    for (int i = 0; i < 100; ++i) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
  }

  std::filesystem::path dir_;
  std::string store_;
  std::vector<std::string> extra_;
  bool owner_ = true;
  pid_t pid_ = 0;
  std::uint16_t port_ = 0;
  // The write end is never written to; holding it open is what keeps gfds running. -1 means that
  // the pipe has not been made yet.
  int lifeline_ = -1;
  int lifeRead_ = -1;
};

}  // namespace pd::test
