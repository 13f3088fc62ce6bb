#pragma once
// Failures of the dictionary server link: the socket's own, and a non-zero GFTP status.
#include <string>

#include "platform/Error.h"

namespace pd {

class EVxSocketError : public EVxError {
 public:
  using EVxError::EVxError;
};

class EVxGFTPError : public EVxError {
 public:
  // The status's standard message.
  explicit EVxGFTPError(int code);
  EVxGFTPError(int code, const std::string& message) : EVxError(message), errorCode_(code) {}
  int ErrorCode() const { return errorCode_; }

 private:
  int errorCode_;
};

enum TGftpStatus : int {
  gsOk = 0,
  gsReadOnly = 1,
  gsError = 2,
  gsNotFound = 3,
  gsInvalidData = 4,
  gsAccessError = 5,
  gsTooManyConnections = 6,
  gsNotEnoughMemory = 7,
  gsLocked = 8,
  gsAlreadyExist = 9,
  gsInvalidParameter = 11,
  gsNotSupported = 12,
  gsInvalidCommand = 13,
  gsInvalidVersion = 14,
  gsInvalidLocaleCoding = 15,
  gsTimeout = 16,
};

// The untranslated standard message of a status ("Unknown GFTP error" for any other code).
const char* GftpStatusText(int code);

}  // namespace pd
