#pragma once
// One GFTP connection: a request out, its reply in, strictly in turn. Any fault of a reply
// (time-out, end of stream before the terminator, garbage, too long) closes the connection,
// since what comes late would be read as the answer to the next request.
#include <string>
#include <string_view>

#include "server/GftpCodec.h"
#include "server/WinSocket.h"

namespace pd {

class TGftpConnection {
 public:
  TVxWinSocket Socket;
  int Timeout = 5000;  // ms for a reply to begin, and again for the rest of it
  TMessageType MessageType = mtAnsi;

  void Open();
  void Close();
  bool Connected() const { return Socket.Connected(); }

  // Sends the message (with its terminator) and reads the reply. A non-zero status raises
  // EVxGFTPError when `raise` is set.
  TGftpReply Exchange(std::string_view message, bool raise = true);
  TGftpReply Exchange(const TGftpWriter& request, bool raise = true) { return Exchange(request.Message(), raise); }
  // A command given as ASCII text (no fields beyond plain ones).
  TGftpReply Command(std::string_view ascii, bool raise = true);
  TGftpReply ReadReply(int timeoutMs);

  // Requests sent ahead of their replies, for a server that says it answers them in order
  // (gfds does, in GET VERSION): the replies are read later, oldest first. Between them
  // the bytes after a reply's terminator are the next replies, not a fault.
  // `count` messages, each with its terminator, in one write.
  void SendAhead(std::string_view messages, int count = 1);
  void SendAhead(const TGftpWriter& request) { SendAhead(request.Message()); }
  TGftpReply ReceiveAhead(bool raise = true);
  int Outstanding() const { return outstanding_; }
  std::size_t OutstandingBytes() const { return outstandingBytes_; }

 private:
  [[noreturn]] void Fail(const std::exception& e);

  std::string ahead_;  // reply bytes read past the reply that was asked for
  int outstanding_ = 0;
  std::size_t outstandingBytes_ = 0;
};

}  // namespace pd
