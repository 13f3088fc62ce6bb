/*
 * Holds one entry per language column and switches their visibility for the menu commands. Access
 * by index goes through At, which raises ERangeError outside the list.
 */
#include "editor/ColumnLanguages.h"

#include "model/Dictionary.h"
#include "platform/Error.h"

namespace pd {

// The column owns a clone, so changes through MutableLanguage leave the caller's object alone.
void TColumnLanguages::Add(const TVxLanguage& language, bool enabled) {
  columns_.push_back({language.Clone(), true, enabled});
}

TColumnLanguages::TColumn& TColumnLanguages::At(int column) {
  if (column < 0 || column >= Count()) throw ERangeError("Out of language range");
  return columns_[static_cast<std::size_t>(column)];
}

const TColumnLanguages::TColumn& TColumnLanguages::At(int column) const {
  return const_cast<TColumnLanguages*>(this)->At(column);
}

bool TColumnLanguages::Supported(int column) const { return TVxDictionary::LanguageSupportedBySystem(Language(column)); }

int TColumnLanguages::VisibleCount() const {
  int n = 0;
  for (const TColumn& c : columns_) n += c.Visible ? 1 : 0;
  return n;
}

void TColumnLanguages::ShowAll() {
  for (TColumn& c : columns_) c.Visible = true;
}

void TColumnLanguages::ShowSupported() {
  for (int i = 1; i < Count(); ++i) SetVisible(i, Supported(i));
  // Without the count check an empty list would raise a range error here.
  if (Count() > 0) SetVisible(0, true);
}

void TColumnLanguages::ShowNativeAnd(int column) {
  At(column);  // range check before anything changes
  for (int i = 0; i < Count(); ++i) SetVisible(i, i == 0 || i == column);
}

void TColumnLanguages::HideAllButNative() {
  for (int i = 0; i < Count(); ++i) SetVisible(i, i == 0);
}

// A supported but hidden language does not count, although ShowSupported would show it.
bool TColumnLanguages::CanShowSupported() const {
  for (int i = 1; i < Count(); ++i)
    if (Visible(i) && !Supported(i)) return true;
  return false;
}

}  // namespace pd
