#pragma once
// The system clipboard with the private cell-block format (application/x-phrasedesk)
// beside plain text.
#include "platform/IClipboard.h"

class QClipboard;

namespace pd {

class TClipboard : public IClipboard {
 public:
  static constexpr const char* MimeType = "application/x-phrasedesk";

  // The application's clipboard (looked up when used) when none is given.
  explicit TClipboard(QClipboard* clipboard = nullptr);

  void SetContent(const std::optional<std::string>& block, const WideString& text) override;
  std::optional<std::string> Block() const override;
  std::optional<WideString> Text() const override;
  bool HasText() const override;

 private:
  QClipboard* System() const;

  QClipboard* clipboard_;
};

}  // namespace pd
