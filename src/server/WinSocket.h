#pragma once
// A TCP client socket over IPv4 with time-outs on connect, read and write. Blocking calls
// are bounded by poll(2); the socket itself is non-blocking.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace pd {

inline constexpr std::uint16_t kDefaultGdsPort = 1099;

class TVxWinSocket {
 public:
  TVxWinSocket() = default;
  ~TVxWinSocket();
  TVxWinSocket(const TVxWinSocket&) = delete;
  TVxWinSocket& operator=(const TVxWinSocket&) = delete;

  // A value starting with a letter is a host name, any other a dotted address.
  void SetAddress(const std::string& value);
  std::string Address() const { return hostName_.empty() ? address_ : hostName_; }
  const std::string& HostName() const { return hostName_; }
  std::uint16_t Port = kDefaultGdsPort;
  std::string ServiceName;

  // Resolves and connects within the time-out; EVxSocketError on any failure, the socket
  // closed again. A host that does not resolve fails naming it, never as 0.0.0.0.
  void Open(int timeoutMs);
  void Close();
  bool Connected() const { return fd_ >= 0; }
  int Handle() const { return fd_; }

  // Whether data (or the peer's end) is readable within ms.
  bool WaitForData(int ms);
  // Bytes read; 0 when the peer closed; -1 when nothing came within ms.
  long Read(void* buffer, std::size_t count, int ms);
  // The whole buffer in one message or EVxSocketError (also for a time-out): a request cut
  // short would be read by the server as another.
  void Write(const void* buffer, std::size_t count, int ms);

 private:
  std::string hostName_;
  std::string address_;
  int fd_ = -1;
  std::mutex lock_;
};

// "HOST[:PORT]" as projects and the server list hold it; the port is 1099 when left out.
// False for a port that is no number from 1 to 65535.
bool SplitServerAddress(const std::string& text, std::string& host, std::uint16_t& port);

}  // namespace pd
