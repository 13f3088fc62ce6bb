/*
 * Accepts TCP connections on one thread and deals them in turn to worker threads, each polling its
 * own clients. A worker collects bytes, cuts them into requests at a terminator, passes these to
 * the client's session and sends the replies in order. Requests the session calls private run
 * without the shared lock, the others under it. Accepted sockets cross threads through a locked
 * list and an eventfd that wakes the worker. Shutdown goes in a fixed order: stop flag, wake,
 * join, then destruction of the workers.
 */
#include "gfds/Server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <list>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace pd::gfds {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kMaxRequest = 16u * 1024u * 1024u;

// One connection and its place in the exchange. While Out or Held has bytes, no input is read and
// no request is taken, which keeps replies in order and stops a client that does not read from
// piling them up.
struct TClient {
  int Fd = -1;
  std::string In;
  std::string Out;
  bool Typed = false;
  Clock::time_point HoldUntil{};
  std::string Held;  // a reply waiting for HoldUntil
  bool Closing = false;
  std::unique_ptr<TGfdsSession> Session;
};

struct TAccepted {
  int Fd;
  std::string Address;
};

}  // namespace

// One network thread: its own clients and poll(2) over them. The sessions' work runs under
// the shared lock, so the sessions and the store see one request at a time; the reads and
// writes of the sockets run beside the other threads'.
class TGfdsServer::TWorker {
 public:
  TWorker(TGfdsShared& shared, const std::atomic<bool>& stop) : shared_(shared), stop_(stop) {
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) throw std::runtime_error(std::string("eventfd: ") + std::strerror(errno));
    // Loads and saves of this thread's clients go over a connection of their own where the
    // store has more than one; without it they wait their turn on the shared one.
    try {
      aside_ = shared_.Store.OpenAnother();
    } catch (const std::exception&) {
      aside_.reset();
    }
  }
  // Runs after the worker's thread has been joined. Sessions are destroyed under the shared lock
  // because their destructors touch shared state; sockets still in pending_ never got a session
  // and are only closed.
  ~TWorker() {
    for (TClient& c : clients_) ::close(c.Fd);
    {
      std::lock_guard guard(shared_.Lock);
      clients_.clear();
    }
    std::lock_guard guard(pendingLock_);
    for (const TAccepted& a : pending_) ::close(a.Fd);
    ::close(wake_);
  }

  void Add(int fd, std::string address) {
    {
      std::lock_guard guard(pendingLock_);
      pending_.push_back({fd, std::move(address)});
    }
    Wake();
  }
  // Callable from another thread. The write can be ignored: it would block only with the counter
  // at its maximum, and then the descriptor is readable already.
  void Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wake_, &one, sizeof one);
  }

  void Run() {
    std::vector<pollfd> fds;
    // Runs parallel to fds, with a null at index 0 for the wake descriptor. The pointers hold for
    // the whole round because clients_ is a list and is changed only before they are collected and
    // after they are used.
    std::vector<TClient*> owners;
    while (!stop_) {
      TakePending();
      fds.clear();
      owners.clear();
      fds.push_back({wake_, POLLIN, 0});
      owners.push_back(nullptr);
      // Upper bound in milliseconds, so stop_ is looked at even when nothing happens.
      int timeout = 200;
      const auto now = Clock::now();
      for (TClient& c : clients_) {
        short events = 0;
        if (!c.Out.empty()) {
          events |= POLLOUT;
        } else if (!c.Held.empty()) {
          auto left = std::chrono::duration_cast<std::chrono::milliseconds>(c.HoldUntil - now).count();
          // The cast drops fractions, so one is added: with 2.7 ms left the wait is 3 ms, where 2
          // would wake too early and poll again. A deadline already past gives 0.
          timeout = std::min<int>(timeout, left < 0 ? 0 : static_cast<int>(left) + 1);
        } else {
          events |= POLLIN;
        }
        fds.push_back({c.Fd, events, 0});
        owners.push_back(&c);
      }
      int r = ::poll(fds.data(), fds.size(), timeout);
      if (r < 0 && errno != EINTR) throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
      if (r > 0 && (fds[0].revents & POLLIN)) {
        // Reading sets the eventfd back to zero; otherwise poll would return at once in each
        // round.
        std::uint64_t count = 0;
        [[maybe_unused]] ssize_t n = ::read(wake_, &count, sizeof count);
      }
      // After an interrupted poll r is -1 and revents mean nothing, so the loop is skipped.
      for (std::size_t i = 1; r > 0 && i < fds.size(); ++i) {
        TClient& c = *owners[i];
        const short ev = fds[i].revents;
        if (ev & (POLLERR | POLLNVAL)) {
          c.Closing = true;
          continue;
        }
        if (ev & POLLOUT) {
          ssize_t n = ::send(c.Fd, c.Out.data(), c.Out.size(), MSG_NOSIGNAL);
          if (n > 0) c.Out.erase(0, static_cast<std::size_t>(n));
          else if (n < 0 && errno != EAGAIN && errno != EINTR) c.Closing = true;
        }
        // A hang-up is read like input because bytes may still be queued; the end shows as recv
        // returning 0.
        if (ev & (POLLIN | POLLHUP)) {
          char buf[65536];
          ssize_t n = ::recv(c.Fd, buf, sizeof buf, 0);
          if (n <= 0) {
            if (n == 0 || (errno != EAGAIN && errno != EINTR)) c.Closing = true;
          } else {
            c.In.append(buf, static_cast<std::size_t>(n));
          }
        }
      }
      const auto later = Clock::now();
      // Clients without an event are visited too: a held reply may have come due, or requests may
      // be waiting in In behind output that has now gone.
      for (TClient& c : clients_) Answer(c, later);
      // A lost connection drops its open save and its lock (the session's destructor).
      for (auto it = clients_.begin(); it != clients_.end();) {
        if (it->Closing) {
          ::close(it->Fd);
          std::lock_guard guard(shared_.Lock);
          it = clients_.erase(it);
        } else {
          ++it;
        }
      }
    }
  }

 private:
  // Swapping the list out keeps pendingLock_ short for the accepting thread and means it is not
  // held while waiting for the shared lock.
  void TakePending() {
    std::vector<TAccepted> taken;
    {
      std::lock_guard guard(pendingLock_);
      taken.swap(pending_);
    }
    for (TAccepted& a : taken) {
      TClient& c = clients_.emplace_back();
      c.Fd = a.Fd;
      std::lock_guard guard(shared_.Lock);
      c.Session = std::make_unique<TGfdsSession>(shared_, std::move(a.Address));
    }
  }

  void Answer(TClient& c, Clock::time_point now) {
    if (c.Closing) return;
    if (!c.Held.empty() && now >= c.HoldUntil) {
      // The reply moves to Out, so the loop below does not run this time; the next round sends it
      // on POLLOUT.
      c.Out += c.Held;
      c.Held.clear();
    }
    // Answer the requests in turn. Replies of requests that came together go out in one
    // write; a request after a reply that did not go out waits for it.
    std::string replies;
    // In is cut once at the end instead of per request. With one-byte units and "A\0B\0" the first
    // terminator is at 1, so the request is bytes 0 to 1 and taken becomes 2; the second is at 3
    // and taken becomes 4.
    std::size_t taken = 0;  // bytes of In answered
    while (c.Out.empty() && c.Held.empty() && !c.Closing) {
      if (!c.Typed) {
        // The type is detected from the first two bytes, or from a single zero byte, and then
        // stays for the connection.
        if (c.In.size() < 2 && !(c.In.size() == 1 && c.In[0] == '\0')) break;
        std::lock_guard guard(shared_.Lock);
        c.Session->Type = DetectMessageType(c.In);
        c.Typed = true;
      }
      const TMessageType type = c.Session->Type;
      std::size_t end = FindTerminator(c.In, type, taken);
      if (end == std::string::npos) {
        // Only the unfinished request counts here, not those answered before it in this call.
        if (c.In.size() - taken > kMaxRequest) c.Closing = true;
        break;
      }
      TGfdsAnswer a;
      const std::string_view request = std::string_view(c.In).substr(taken, end - taken);
      if (c.Session->Private(request)) {
        a = c.Session->Handle(request);
      } else {
        // A unique_lock because its address is handed on together with the second store; both are
        // taken back before the guard goes out of scope.
        std::unique_lock guard(shared_.Lock);
        SetAsideStore(aside_.get(), &guard);
        a = c.Session->Handle(request);
        SetAsideStore(nullptr, nullptr);
      }
      taken = end + UnitSize(type);
      std::string reply = std::move(a.Reply);
      reply.append(UnitSize(type), '\0');
      // Later requests stay in In until the held reply has gone. Replies collected before it are
      // still sent below, so the order holds.
      if (a.DelayMs > 0) {
        c.Held = std::move(reply);
        c.HoldUntil = now + std::chrono::milliseconds(a.DelayMs);
        break;
      }
      replies += reply;
      // A long run of replies goes out before the next request is taken.
      if (replies.size() >= 64 * 1024) Send(c, replies);
    }
    c.In.erase(0, taken);
    Send(c, replies);
  }

  // Sends what it can; the rest waits in Out, and no request is taken until it has gone.
  static void Send(TClient& c, std::string& bytes) {
    if (bytes.empty() || c.Closing) {
      bytes.clear();
      return;
    }
    ssize_t n = ::send(c.Fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    // When the socket is full n is -1 and all the bytes go to Out; when it takes 60 of 100, the
    // last 40 do. The size is cast to signed because -1 compared as unsigned would look larger
    // than any size.
    if (n < 0 && errno != EAGAIN && errno != EINTR) c.Closing = true;
    else if (n < static_cast<ssize_t>(bytes.size())) c.Out += bytes.substr(n < 0 ? 0 : static_cast<std::size_t>(n));
    bytes.clear();
  }

  TGfdsShared& shared_;
  const std::atomic<bool>& stop_;
  int wake_ = -1;
  std::list<TClient> clients_;
  std::unique_ptr<TGfdsStore> aside_;
  std::mutex pendingLock_;
  std::vector<TAccepted> pending_;
};

bool ParseListen(const std::string& text, std::string& host, std::uint16_t& port) {
  auto colon = text.rfind(':');
  host = colon == std::string::npos ? std::string("127.0.0.1") : text.substr(0, colon);
  std::string p = colon == std::string::npos ? text : text.substr(colon + 1);
  if (host.empty()) host = "127.0.0.1";
  if (p.empty() || p.size() > 5) return false;
  long v = 0;
  for (char c : p) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v > 65535) return false;
  port = static_cast<std::uint16_t>(v);
  return true;
}

TGfdsServer::TGfdsServer(TGfdsStore& store, const std::string& host, std::uint16_t port) : shared_(store) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  // inet_pton takes dotted addresses and resolves no names, so "localhost" ends here.
  if (::inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1)
    throw std::runtime_error("gfds listens on IPv4 addresses only, not on \"" + host + "\"");
  listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listen_ < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  int one = 1;
  ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 64) != 0) {
    // errno is saved because close may change it. The socket is closed by hand, as a constructor
    // that throws gets no destructor call.
    int e = errno;
    ::close(listen_);
    throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + ": " + std::strerror(e));
  }
  // Asks for the address really bound, which tells the port when 0 was requested.
  socklen_t len = sizeof a;
  ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
}

TGfdsServer::~TGfdsServer() {
  if (listen_ >= 0) ::close(listen_);
}

void TGfdsServer::Run(const std::atomic<bool>& stop, std::vector<int> wakeFds) {
  std::atomic<bool> stopWorkers{false};
  std::vector<std::unique_ptr<TWorker>> workers;
  const int processors = static_cast<int>(std::thread::hardware_concurrency());
  // A Threads of 100 becomes 64. Otherwise 16 processors give 8 threads, and a
  // hardware_concurrency of 0, meaning unknown, gives 1.
  const int count = Threads > 0 ? std::min(Threads, 64) : std::clamp(processors, 1, 8);
  for (int i = 0; i < count; ++i) workers.push_back(std::make_unique<TWorker>(shared_, stopWorkers));
  std::vector<std::thread> threads;
  std::exception_ptr failure;
  std::mutex failureLock;
  for (auto& w : workers)
    threads.emplace_back([&, worker = w.get()] {
      // An exception leaving a thread function would end the process. The first one is kept, the
      // accepting loop sees it within about 200 ms, and Run rethrows it to its caller after the
      // cleanup.
      try {
        worker->Run();
      } catch (...) {
        std::lock_guard guard(failureLock);
        if (!failure) failure = std::current_exception();
      }
    });
  std::size_t next = 0;
  std::vector<pollfd> fds;
  while (!stop) {
    {
      std::lock_guard guard(failureLock);
      if (failure) break;
    }
    fds.clear();
    fds.push_back({listen_, POLLIN, 0});
    for (int fd : wakeFds) fds.push_back({fd, POLLIN, 0});
    int r = ::poll(fds.data(), fds.size(), 200);
    if (r < 0 && errno != EINTR) {
      std::lock_guard guard(failureLock);
      if (!failure) failure = std::make_exception_ptr(std::runtime_error(std::string("poll: ") + std::strerror(errno)));
      break;
    }
    bool woken = false;
    // wakeFds start at index 1, after the listening socket. Any event counts, so a closed pipe end
    // wakes as well as a byte.
    for (std::size_t w = 0; w < wakeFds.size(); ++w) woken = woken || (r > 0 && fds[1 + w].revents);
    if (woken) break;
    if (r > 0 && (fds[0].revents & POLLIN)) {
      // The listening socket does not block, so the queue is emptied until accept4 fails.
      for (;;) {
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        int fd = ::accept4(listen_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        char text[INET_ADDRSTRLEN] = "";
        ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
        // With four workers, the first five clients go to 0, 1, 2, 3 and 0.
        workers[next++ % workers.size()]->Add(fd, text);
      }
    }
  }
  // The flag is set before the wake-ups so that a woken worker sees it. The workers are destroyed
  // only after the joins, since their threads use them until then.
  stopWorkers = true;
  for (auto& w : workers) w->Wake();
  for (auto& t : threads) t.join();
  workers.clear();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace pd::gfds
