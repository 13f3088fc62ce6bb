/*
 * Carries requests to the server and matches replies to them purely by order. Exchange writes one
 * message and waits in ReadReply; SendAhead and ReceiveAhead let several requests travel first,
 * counted in outstanding_, with early reply bytes kept in ahead_. ReadReply does not look at
 * ahead_, so the replies due must all be received before the next Exchange. A failed write or a
 * broken reply closes the connection, while a non-zero status leaves it open.
 */
#include "server/GftpConnection.h"

#include <chrono>

#include "model/Translate.h"
#include "server/GftpError.h"

namespace pd {

void TGftpConnection::Open() {
  if (MessageType != mtUnicode && MessageType != mtAnsi) throw EVxError(TranslateText("Invalid message type"));
  Socket.Open(Timeout);
}

void TGftpConnection::Close() {
  ahead_.clear();
  outstanding_ = 0;
  outstandingBytes_ = 0;
  // A socket error is swallowed here so that it cannot replace the exception a caller is about to
  // rethrow after Close.
  try {
    Socket.Close();
  } catch (const EVxSocketError&) {
  }
}

TGftpReply TGftpConnection::Command(std::string_view ascii, bool raise) {
  std::string m = AsciiToWire(ascii, MessageType);
  m.append(UnitSize(MessageType), '\0');
  return Exchange(m, raise);
}

TGftpReply TGftpConnection::Exchange(std::string_view message, bool raise) {
  try {
    Socket.Write(message.data(), message.size(), Timeout);
  } catch (const EVxSocketError&) {
    Close();
    throw;
  }
  TGftpReply reply = ReadReply(Timeout);
  if (raise && reply.Status != 0) throw EVxGFTPError(reply.Status);
  return reply;
}

// count must be the number of terminated messages in messages, since ReceiveAhead expects that
// many replies. Both totals grow only once the write has succeeded.
void TGftpConnection::SendAhead(std::string_view messages, int count) {
  try {
    Socket.Write(messages.data(), messages.size(), Timeout);
  } catch (const EVxSocketError&) {
    Close();
    throw;
  }
  outstanding_ += count;
  outstandingBytes_ += messages.size();
}

TGftpReply TGftpConnection::ReceiveAhead(bool raise) {
  using Clock = std::chrono::steady_clock;
  if (outstanding_ == 0) throw EVxSocketError(TranslateText("The server sent data that answers no request"));
  const std::size_t unit = UnitSize(MessageType);
  const auto deadline = Clock::now() + std::chrono::milliseconds(Timeout);
  char chunk[16384];
  TGftpReply reply;
  try {
    std::size_t searched = 0;
    for (;;) {
      const std::size_t end = FindTerminator(ahead_, MessageType, searched);
      if (end != std::string::npos) {
        reply = ParseReply(std::string_view(ahead_).substr(0, end), MessageType);
        // Bytes behind this reply stay in ahead_ for the next call; the reply holds its own copy
        // of the data.
        ahead_.erase(0, end + unit);
        --outstanding_;
        if (outstanding_ == 0) {
          outstandingBytes_ = 0;
          // More than the replies of the requests sent: what would answer the next one.
          if (!ahead_.empty()) throw EVxSocketError(TranslateText("The server sent data that answers no request"));
        }
        break;
      }
      // Resumes at the last whole unit: with 7 bytes held in Unicode mode the next search starts
      // at 6, where a half-received terminator may lie.
      searched = ahead_.size() - ahead_.size() % unit;
      if (ahead_.size() > kGftpMaxMessage) throw EVxSocketError(TranslateText("The server's reply is too long"));
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
      long n = Socket.Read(chunk, sizeof chunk, left < 0 ? 0 : left);
      if (n < 0) {
        if (ahead_.empty()) throw EVxGFTPError(gsTimeout);
        throw EVxGFTPError(gsTimeout, TranslateText("The server's reply stopped before its end"));
      }
      if (n == 0) throw EVxSocketError(TranslateText("The server closed the connection before the end of its reply"));
      ahead_.append(chunk, static_cast<std::size_t>(n));
    }
  } catch (const EVxError&) {
    // The replies still to come would answer the wrong requests.
    Close();
    throw;
  }
  // Stands after the catch, so an error status keeps the connection and the replies still due.
  if (raise && reply.Status != 0) throw EVxGFTPError(reply.Status);
  return reply;
}

TGftpReply TGftpConnection::ReadReply(int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  if (!Socket.WaitForData(timeoutMs)) {
    if (!Socket.Connected()) return TGftpReply{2, {}};
    Close();
    throw EVxGFTPError(gsTimeout);
  }
  TGftpFrame frame(MessageType);
  // The time starts anew once data arrives, so with a timeout of 5000 a call may take about 10000
  // ms in all.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  char chunk[4096];
  try {
    while (!frame.Complete()) {
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
      long n = Socket.Read(chunk, sizeof chunk, left < 0 ? 0 : left);
      if (n < 0) throw EVxGFTPError(gsTimeout, TranslateText("The server's reply stopped before its end"));
      if (n == 0) throw EVxSocketError(TranslateText("The server closed the connection before the end of its reply"));
      frame.Feed(std::string_view(chunk, static_cast<std::size_t>(n)));
    }
    return ParseReply(frame.Body(), MessageType);
  } catch (const EVxError&) {
    Close();
    throw;
  }
}

}  // namespace pd
