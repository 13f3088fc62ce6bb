#pragma once
// The composer of the Edit Translation memo: after the right Ctrl key, the next two keys
// typed at the caret become the character the code page's compose map gives them. Moving
// the caret ends composing, so that a letter elsewhere is never replaced.
#include <functional>
#include <optional>
#include <string>

#include "editor/ComposeMap.h"
#include "platform/Strings.h"

namespace pd {

class TComposer {
 public:
  bool Active() const { return active_; }
  // Stays false without a map; OnActivate and OnDeactivate follow each change.
  void SetActive(bool active);
  std::function<void()> OnActivate, OnDeactivate;
  // Told (translated) when a map cannot be read: composing stays off.
  std::function<void(const std::string& message)> OnMessage;

  // The map of the code page (none for a code page without one).
  void SetCodePage(int codePage);
  void LoadMap(const std::string& fileName, int codePage);
  const std::string& MapFileName() const { return map_.FileName(); }
  const TComposeMap& Map() const { return map_; }
  std::optional<char16_t> Compose(char16_t key1, char16_t key2) const { return map_.Compose(key1, key2); }

  // The right Ctrl key was released with the caret there.
  void Start(int caret);
  // What a typed character does: nothing (the memo inserts it) or a new text and caret.
  struct TEdit {
    WideString Text;
    int Caret = 0;
  };
  std::optional<TEdit> Type(const WideString& text, int caret, char16_t typed);
  // A Backspace left the caret there; composing goes on.
  void Backspaced(int caret);
  // The caret is there now; anywhere but where the sequence goes ends composing.
  void CaretMoved(int caret);

 private:
  int Expected() const { return start_ + (first_ ? 1 : 0); }
  TComposeMap map_;
  bool active_ = false;
  bool first_ = false;  // the first key is in
  int start_ = 0;
};

}  // namespace pd
