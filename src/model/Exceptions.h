#pragma once
// The shared exceptions of the dictionary model. All derive from EVxError, so a command
// handler catches one type and shows what().
#include <string>

#include "platform/Error.h"

namespace pd {

class EVxMulti : public EVxError {
 public:
  using EVxError::EVxError;
};

class EVxNotImplemented : public EVxError {
 public:
  using EVxError::EVxError;
};

// The user cancelled: callers end the operation without a message.
class EVxCancelled : public EVxError {
 public:
  EVxCancelled() : EVxError("Operation cancelled") {}
  using EVxError::EVxError;
};

class EVxInvalidParameter : public EVxError {
 public:
  using EVxError::EVxError;
};

class EVxUnknownFormat : public EVxError {
 public:
  using EVxError::EVxError;
};

class EVxNoData : public EVxError {
 public:
  using EVxError::EVxError;
};

class EVxPartIsMissing : public EVxError {
 public:
  EVxPartIsMissing(const std::string& message, std::string part)
      : EVxError(message), part_(std::move(part)) {}
  const std::string& Part() const { return part_; }

 private:
  std::string part_;
};

}  // namespace pd
