/*
 * Opens a non-blocking IPv4 connection and moves bytes over it, giving blocking behaviour with a
 * time limit through poll. SetAddress picks how the peer is named, Open turns that and the port
 * into a connected descriptor, and Read and Write then work on it until Close or the destructor
 * releases it. fd_ is the shared state, with -1 meaning closed; Open, Close, Read and Write hold
 * lock_ while they use it. SplitServerAddress stands apart and only parses text.
 */
#include "server/WinSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "model/Translate.h"
#include "platform/Strings.h"
#include "server/GftpError.h"

namespace pd {

namespace {

// The error number is passed in instead of read from errno here, since Open closes its descriptor
// before raising and close may overwrite errno.
[[noreturn]] void RaiseApi(const char* api, int error) {
  throw EVxSocketError(FormatText("Windows socket error: %s (%d), on API '%s'",
                                  {std::string(std::strerror(error)), error, api}));
}

using Clock = std::chrono::steady_clock;

// Milliseconds left, held at 0 once the deadline has passed, because poll takes a negative
// time-out as waiting for ever.
int Remaining(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// poll that survives signals, with the time-out counted from the first call.
int PollFor(int fd, short events, int ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    pollfd p{fd, events, 0};
    int r = ::poll(&p, 1, Remaining(deadline));
    // A positive result holds the events poll reported, which may be an error or hang-up that was
    // not asked for; 0 is a time-out and -1 a failure of poll.
    if (r >= 0) return r == 0 ? 0 : p.revents;
    if (errno != EINTR) return -1;
  }
}

}  // namespace

TVxWinSocket::~TVxWinSocket() {
  if (fd_ >= 0) ::close(fd_);
}

void TVxWinSocket::SetAddress(const std::string& value) {
  if (value == Address()) return;
  if (!value.empty() && std::isalpha(static_cast<unsigned char>(value[0]))) {
    hostName_ = value;
    address_.clear();
  } else {
    address_ = value;
    hostName_.clear();
  }
}

void TVxWinSocket::Open(int timeoutMs) {
  std::lock_guard guard(lock_);
  if (fd_ >= 0) throw EVxSocketError(TranslateText("Socket already open"));
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  if (!hostName_.empty()) {
    addrinfo hints{};
    // Asking for IPv4 results alone is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(hostName_.c_str(), nullptr, &hints, &found) != 0 || !found)
      throw EVxSocketError(FormatText("The host name \"%s\" does not resolve", {hostName_}));
    peer.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
  } else if (!address_.empty()) {
    if (::inet_pton(AF_INET, address_.c_str(), &peer.sin_addr) != 1)
      throw EVxSocketError(FormatText("\"%s\" is not an IPv4 address", {address_}));
  } else {
    throw EVxSocketError(TranslateText("No address specified"));
  }
  std::uint16_t port = Port;
  if (!ServiceName.empty()) {
    servent* s = ::getservbyname(ServiceName.c_str(), "tcp");
    // A service name takes precedence over Port. The services database gives the port in network
    // byte order, so it is turned round here and back by htons below.
    port = s ? ntohs(static_cast<std::uint16_t>(s->s_port)) : 0;
  }
  peer.sin_port = htons(port);

  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) throw EVxSocketError(TranslateText("Can't create new socket"));
  int r = ::connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer);
  int error = r == 0 ? 0 : errno;
  if (r != 0 && error == EINPROGRESS) {
    // The socket becomes writable when the connect attempt has ended, well or badly; SO_ERROR
    // below tells which.
    int ready = PollFor(fd, POLLOUT, timeoutMs);
    if (ready == 0) {
      ::close(fd);
      RaiseApi("connect", ETIMEDOUT);
    }
    socklen_t len = sizeof error;
    if (ready < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0) error = errno;
  }
  if (error != 0) {
    ::close(fd);
    RaiseApi("connect", error);
  }
  // One write per message, and no delayed ACK wait between a reply and the next request.
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // Stored only after a successful connect, so a failed Open leaves the object closed and ready
  // for another try.
  fd_ = fd;
}

void TVxWinSocket::Close() {
  std::lock_guard guard(lock_);
  if (fd_ < 0) return;
  int fd = fd_;
  // Cleared before close, so the object counts as closed even when the call below raises.
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) RaiseApi("closesocket", errno);
}

bool TVxWinSocket::WaitForData(int ms) {
  if (fd_ < 0) return false;
  int r = PollFor(fd_, POLLIN, ms);
  return r > 0;
}

long TVxWinSocket::Read(void* buffer, std::size_t count, int ms) {
  std::lock_guard guard(lock_);
  if (fd_ < 0) return 0;
  int ready = PollFor(fd_, POLLIN, ms);
  if (ready == 0) return -1;
  for (;;) {
    ssize_t n = ::recv(fd_, buffer, count, 0);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    // Data may be gone again after poll reported it; that counts as nothing received, not as an
    // error.
    if (errno == EAGAIN || errno == EWOULDBLOCK) return -1;
    throw EVxSocketError(FormatText("%s error %d, %s", {"Read", errno, std::string(std::strerror(errno))}));
  }
}

void TVxWinSocket::Write(const void* buffer, std::size_t count, int ms) {
  std::lock_guard guard(lock_);
  if (fd_ < 0) throw EVxSocketError(TranslateText("The connection to the server is closed"));
  // One deadline covers the whole message, however many partial sends it takes.
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  const char* p = static_cast<const char*>(buffer);
  std::size_t left = count;
  while (left > 0) {
    // Without MSG_NOSIGNAL a peer that has gone would raise SIGPIPE, which ends the process by
    // default, instead of returning an error.
    ssize_t n = ::send(fd_, p, left, MSG_NOSIGNAL);
    if (n > 0) {
      p += n;
      left -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
      throw EVxSocketError(FormatText("%s error %d, %s", {"Write", errno, std::string(std::strerror(errno))}));
    if (PollFor(fd_, POLLOUT, Remaining(deadline)) <= 0)
      throw EVxSocketError(TranslateText("The server took no more data within the time-out"));
  }
}

bool SplitServerAddress(const std::string& text, std::string& host, std::uint16_t& port) {
  std::string t = Trim(text);
  port = kDefaultGdsPort;
  auto colon = t.rfind(':');
  if (colon == std::string::npos) {
    host = t;
    return !host.empty();
  }
  host = t.substr(0, colon);
  std::string p = t.substr(colon + 1);
  // At most five digits keep the value below 100000, so the sum in the loop cannot overflow before
  // the range check. "gds:1100" gives host "gds" and port 1100.
  if (host.empty() || p.empty() || p.size() > 5) return false;
  long v = 0;
  for (char c : p) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < 1 || v > 65535) return false;
  port = static_cast<std::uint16_t>(v);
  return true;
}

}  // namespace pd
