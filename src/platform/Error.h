#pragma once
// The one base of every failure the program raises. Command handlers catch EVxError,
// show what() and go on; the message is UTF-8 and already translated where that applies.
#include <stdexcept>
#include <string>

namespace pd {

class EVxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An index outside a list, a language or a locale range.
class ERangeError : public EVxError {
 public:
  using EVxError::EVxError;
};

// A text that is not a number, a code page without converter and the like.
class EConvertError : public EVxError {
 public:
  using EVxError::EVxError;
};

// A file or stream that could not be read or written.
class EInOutError : public EVxError {
 public:
  using EVxError::EVxError;
};

}  // namespace pd
