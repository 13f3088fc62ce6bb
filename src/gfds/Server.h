#pragma once
// The gfds network loop: one thread accepts, and each client is served by one of a few
// network threads, poll(2) over their own clients. The sessions and the store take one
// request at a time (the shared lock); reading and writing the sockets, the larger part
// of a short request's cost, runs in parallel. Each client is answered strictly in turn;
// a failed login's reply is held back a while without holding up the others.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gfds/Session.h"
#include "gfds/Store.h"

namespace pd::gfds {

class TGfdsServer {
 public:
  // Binds HOST:PORT (port 0: one the system picks); throws std::runtime_error naming it.
  TGfdsServer(TGfdsStore& store, const std::string& host, std::uint16_t port);
  ~TGfdsServer();
  std::uint16_t Port() const { return port_; }
  TGfdsShared& Shared() { return shared_; }
  // Network threads, set before Run; 0: as many as the machine has processors, at most 8.
  int Threads = 0;
  // Serves until `stop` is set (checked at least every 200 ms) or one of the wake
  // descriptors turns readable (a byte, or its end).
  void Run(const std::atomic<bool>& stop, std::vector<int> wakeFds = {});

 private:
  class TWorker;
  TGfdsShared shared_;
  int listen_ = -1;
  std::uint16_t port_ = 0;
};

// "HOST:PORT"; the host defaults to the loopback address.
bool ParseListen(const std::string& text, std::string& host, std::uint16_t& port);

}  // namespace pd::gfds
