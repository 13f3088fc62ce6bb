#pragma once
// A scripted GFTP peer on a loopback port: each step reads one request and answers with
// hand-written bytes, split and timed as the step says, or goes silent, or hangs up.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace pd::test {

struct TFakeStep {
  std::string reply;           // bytes sent after the request (terminator included by the test)
  std::size_t split = 0;       // send in pieces of this many bytes (0: one write)
  int pauseMs = 0;             // pause between pieces
  bool closeAfter = false;     // hang up after the reply
  int silentMs = 0;            // before replying, stay silent this long
};

class TFakeGftpServer {
 public:
  explicit TFakeGftpServer(std::vector<TFakeStep> steps, std::size_t unit = 1) : steps_(std::move(steps)), unit_(unit) {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_, 4);
    socklen_t len = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~TFakeGftpServer() {
    Stop();
    ::close(listen_);
  }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  std::uint16_t Port() const { return port_; }
  // The requests as received, without terminators; ends the script first.
  std::vector<std::string> Requests() {
    Stop();
    return requests_;
  }

 private:
  bool Readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
  }
  bool WaitUnlessStopped(int fd, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!stop_ && std::chrono::steady_clock::now() < end)
      if (fd >= 0 && Readable(fd, 10)) return true;
    return false;
  }
  void Sleep(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!stop_ && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  bool ReadRequest(int fd, std::string& out) {
    out.clear();
    char c[2];
    for (;;) {
      while (!Readable(fd, 20))
        if (stop_) return false;
      if (::recv(fd, c, unit_, MSG_WAITALL) != static_cast<ssize_t>(unit_)) return false;
      if (c[0] == 0 && (unit_ == 1 || c[1] == 0)) return true;
      out.append(c, unit_);
    }
  }
  void Run() {
    while (!stop_ && !Readable(listen_, 20)) {
    }
    if (stop_) return;
    int fd = ::accept(listen_, nullptr, nullptr);
    for (const TFakeStep& s : steps_) {
      std::string request;
      if (!ReadRequest(fd, request)) break;
      requests_.push_back(request);
      if (s.silentMs) Sleep(s.silentMs);
      std::size_t piece = s.split ? s.split : s.reply.size();
      for (std::size_t i = 0; i < s.reply.size() && !stop_; i += piece) {
        ::send(fd, s.reply.data() + i, std::min(piece, s.reply.size() - i), MSG_NOSIGNAL);
        if (s.pauseMs) Sleep(s.pauseMs);
      }
      if (s.closeAfter) break;
    }
    // Keep the connection until the client hangs up or the test ends.
    if (fd >= 0) {
      char sink[256];
      while (!stop_) {
        if (Readable(fd, 20) && ::recv(fd, sink, sizeof sink, 0) <= 0) break;
      }
      ::close(fd);
    }
  }

  std::vector<TFakeStep> steps_;
  std::size_t unit_;
  int listen_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::vector<std::string> requests_;
};

}  // namespace pd::test
