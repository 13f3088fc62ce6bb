#pragma once
// The clipboard as the logic sees it: the private block of cells and plain text, always
// replaced together. The Qt layer implements it over the system clipboard.
#include <optional>
#include <string>

#include "platform/Strings.h"

namespace pd {

class IClipboard {
 public:
  virtual ~IClipboard() = default;
  // Replaces what the clipboard holds; without a block only the text is offered.
  virtual void SetContent(const std::optional<std::string>& block, const WideString& text) = 0;
  virtual std::optional<std::string> Block() const = 0;
  virtual std::optional<WideString> Text() const = 0;
  virtual bool HasText() const = 0;
};

}  // namespace pd
