#include "gfds/Server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <list>
#include <memory>
#include <stdexcept>

namespace pd::gfds {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kMaxRequest = 16u * 1024u * 1024u;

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

}  // namespace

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
  if (::inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1)
    throw std::runtime_error("gfds listens on IPv4 addresses only, not on \"" + host + "\"");
  listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listen_ < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  int one = 1;
  ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 64) != 0) {
    int e = errno;
    ::close(listen_);
    throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + ": " + std::strerror(e));
  }
  socklen_t len = sizeof a;
  ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
}

TGfdsServer::~TGfdsServer() {
  if (listen_ >= 0) ::close(listen_);
}

void TGfdsServer::Run(const std::atomic<bool>& stop, std::vector<int> wakeFds) {
  std::list<TClient> clients;
  std::vector<pollfd> fds;
  std::vector<TClient*> owners;
  while (!stop) {
    fds.clear();
    owners.clear();
    fds.push_back({listen_, POLLIN, 0});
    owners.push_back(nullptr);
    for (int fd : wakeFds) {
      fds.push_back({fd, POLLIN, 0});
      owners.push_back(nullptr);
    }
    int timeout = 200;
    const auto now = Clock::now();
    for (TClient& c : clients) {
      short events = 0;
      if (!c.Out.empty()) events |= POLLOUT;
      else if (!c.Held.empty()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(c.HoldUntil - now).count();
        timeout = std::min<int>(timeout, left < 0 ? 0 : static_cast<int>(left) + 1);
      } else {
        events |= POLLIN;
      }
      fds.push_back({c.Fd, events, 0});
      owners.push_back(&c);
    }
    int r = ::poll(fds.data(), fds.size(), timeout);
    if (r < 0 && errno != EINTR) throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
    bool woken = false;
    for (std::size_t w = 0; w < wakeFds.size(); ++w) woken = woken || (r > 0 && fds[1 + w].revents);
    if (woken) break;
    if (r > 0 && (fds[0].revents & POLLIN)) {
      for (;;) {
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        int fd = ::accept4(listen_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        char text[INET_ADDRSTRLEN] = "";
        ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
        TClient& c = clients.emplace_back();
        c.Fd = fd;
        c.Session = std::make_unique<TGfdsSession>(shared_, text);
      }
    }
    for (std::size_t i = 1 + wakeFds.size(); i < fds.size(); ++i) {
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
    for (TClient& c : clients) {
      if (c.Closing) continue;
      if (!c.Held.empty() && later >= c.HoldUntil) {
        c.Out = std::move(c.Held);
        c.Held.clear();
      }
      // Answer one request at a time; the next waits until its reply has gone out.
      while (c.Out.empty() && c.Held.empty() && !c.Closing) {
        if (!c.Typed) {
          if (c.In.size() < 2 && !(c.In.size() == 1 && c.In[0] == '\0')) break;
          c.Session->Type = DetectMessageType(c.In);
          c.Typed = true;
        }
        const TMessageType type = c.Session->Type;
        std::size_t end = FindTerminator(c.In, type);
        if (end == std::string::npos) {
          if (c.In.size() > kMaxRequest) c.Closing = true;
          break;
        }
        TGfdsAnswer a = c.Session->Handle(std::string_view(c.In).substr(0, end));
        c.In.erase(0, end + UnitSize(type));
        std::string reply = std::move(a.Reply);
        reply.append(UnitSize(type), '\0');
        if (a.DelayMs > 0) {
          c.Held = std::move(reply);
          c.HoldUntil = later + std::chrono::milliseconds(a.DelayMs);
        } else {
          ssize_t n = ::send(c.Fd, reply.data(), reply.size(), MSG_NOSIGNAL);
          if (n < 0 && errno != EAGAIN && errno != EINTR) c.Closing = true;
          else if (n < static_cast<ssize_t>(reply.size())) c.Out = reply.substr(n < 0 ? 0 : static_cast<std::size_t>(n));
        }
      }
    }
    // A lost connection drops its open save and its lock (the session's destructor).
    for (auto it = clients.begin(); it != clients.end();) {
      if (it->Closing) {
        ::close(it->Fd);
        it = clients.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (TClient& c : clients) ::close(c.Fd);
}

}  // namespace pd::gfds
