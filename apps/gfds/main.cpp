// gfds, the dictionary server.
//   gfds init STORE                      sets the store up; the password of "master" comes on stdin
//   gfds serve STORE [--listen HOST:PORT] [--log-dir DIR] [--max-connections N] [--threads N] [--stop-on-stdin-eof]
// STORE is a SQLite file or a postgresql:// URI. The server listens on 127.0.0.1:1099 unless told otherwise; with
// port 0 it prints the port it was given on its first line. LOGIN carries its password in
// the clear: listen on loopback, or put a TLS tunnel in front of it.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "gfds/Password.h"
#include "gfds/Server.h"
#include "gfds/Store.h"

namespace {

int wakeWrite = -1;
std::atomic<bool> stopping{false};

void OnSignal(int) {
  stopping = true;
  if (wakeWrite >= 0) {
    char c = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeWrite, &c, 1);
  }
}

// The store as it may be shown: a URI without its password.
std::string Shown(const std::string& store) {
  auto at = store.find('@');
  auto scheme = store.find("://");
  if (at == std::string::npos || scheme == std::string::npos || at < scheme) return store;
  return store.substr(0, scheme + 3) + "..." + store.substr(at);
}

int Usage() {
  std::cerr << "usage: gfds init STORE  (the password of \"master\" on standard input)\n"
               "       gfds serve STORE [--listen HOST:PORT] [--log-dir DIR] [--max-connections N] [--threads N] [--stop-on-stdin-eof]\n";
  return 2;
}

int Init(const std::string& store) {
  std::string password;
  std::getline(std::cin, password);
  while (!password.empty() && (password.back() == '\r' || password.back() == '\n')) password.pop_back();
  if (password.size() < 4) {
    std::cerr << "gfds: the password of \"master\" must have at least 4 characters (read from standard input)\n";
    return 1;
  }
  auto s = pd::gfds::OpenStore(store);
  if (!s->Init(pd::gfds::HashPassword(password))) {
    std::cerr << "gfds: " << Shown(store) << " is set up already\n";
    return 1;
  }
  return 0;
}

int Serve(const std::string& store, int argc, char** argv) {
  std::string host = "127.0.0.1";
  std::uint16_t port = 1099;
  std::string logDir = store + ".logs";
  bool stopOnStdin = false;
  int maxConnections = 6;
  int threads = 0;  // by the processors
  for (int i = 3; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--listen" && i + 1 < argc) {
      if (!pd::gfds::ParseListen(argv[++i], host, port)) {
        std::cerr << "gfds: --listen wants HOST:PORT, not " << argv[i] << "\n";
        return 2;
      }
    } else if (a == "--max-connections" && i + 1 < argc) {
      maxConnections = std::atoi(argv[++i]);
      if (maxConnections < 1) return Usage();
    } else if (a == "--threads" && i + 1 < argc) {
      threads = std::atoi(argv[++i]);
      if (threads < 1 || threads > 64) return Usage();
    } else if (a == "--stop-on-stdin-eof") {
      // For a parent that runs gfds for a while: its end, even a crash, ends the server.
      stopOnStdin = true;
    } else if (a == "--log-dir" && i + 1 < argc) {
      logDir = argv[++i];
    } else {
      return Usage();
    }
  }
  auto s = pd::gfds::OpenStore(store);
  if (!s->Initialised()) {
    std::cerr << "gfds: " << Shown(store) << " is not set up; run gfds init first\n";
    return 1;
  }
  pd::gfds::TGfdsServer server(*s, host, port);
  server.Shared().LogRoot = logDir;
  server.Shared().MaxConnections = maxConnections;
  server.Threads = threads;
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
  wakeWrite = pipeFds[1];
  struct sigaction sa{};
  sa.sa_handler = OnSignal;
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
  if (port == 0) std::cout << server.Port() << std::endl;
  std::cerr << "gfds: serving " << Shown(store) << " on " << host << ":" << server.Port() << "\n";
  std::vector<int> wake{pipeFds[0]};
  if (stopOnStdin) wake.push_back(0);
  server.Run(stopping, wake);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string command = argv[1];
  try {
    if (command == "init" && argc == 3) return Init(argv[2]);
    if (command == "serve") return Serve(argv[2], argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "gfds: " << e.what() << "\n";
    return 1;
  }
  return Usage();
}
