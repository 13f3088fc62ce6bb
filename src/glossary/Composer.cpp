/*
 * Turns two typed keys into one character with the help of a loaded compose map. Start remembers
 * the caret, Type lets the first key through and answers the second with a whole new text, and
 * Backspaced and CaretMoved compare the memo's caret with Expected(). A caret anywhere else ends
 * the sequence.
 */
#include "glossary/Composer.h"

#include "model/Translate.h"
#include "platform/Error.h"

namespace pd {

void TComposer::SetActive(bool active) {
  if (active && map_.Empty()) active = false;
  if (active == active_) return;
  active_ = active;
  first_ = false;
  if (active_ && OnActivate) OnActivate();
  if (!active_ && OnDeactivate) OnDeactivate();
}

void TComposer::SetCodePage(int codePage) { LoadMap(TComposeMap::PathOf(codePage), codePage); }

void TComposer::LoadMap(const std::string& fileName, int codePage) {
  try {
    map_.LoadFile(fileName, codePage);
  } catch (const EVxError&) {
    map_.Clear();
    if (OnMessage) OnMessage(FormatText("Could not read the map file %s: composing is off.", {fileName}));
  }
  if (map_.Empty()) SetActive(false);
}

void TComposer::Start(int caret) {
  if (map_.FileName().empty() || map_.Empty()) return;
  start_ = caret;
  first_ = false;
  SetActive(true);
}

std::optional<TComposer::TEdit> TComposer::Type(const WideString& text, int caret, char16_t typed) {
  if (!active_) return std::nullopt;
  if (caret != Expected()) {
    SetActive(false);
    return std::nullopt;
  }
  if (!first_) {
    first_ = true;  // the memo inserts it; the caret moves on to Expected()
    return std::nullopt;
  }
  // The first key already stands in the text at start_. With start_ 4 the second key arrives at
  // caret 5, text[4] is replaced and the caret stays at 5.
  const std::size_t at = static_cast<std::size_t>(start_);
  const std::optional<char16_t> composed = at < text.size() ? map_.Compose(text[at], typed) : std::nullopt;
  SetActive(false);
  if (!composed) return std::nullopt;
  TEdit edit;
  edit.Text = text;
  edit.Text[at] = *composed;
  edit.Caret = start_ + 1;
  return edit;
}

void TComposer::Backspaced(int caret) {
  if (!active_) return;
  if (caret < start_) start_ = caret;
  first_ = caret > start_;
}

void TComposer::CaretMoved(int caret) {
  if (active_ && caret != Expected()) SetActive(false);
}

}  // namespace pd
