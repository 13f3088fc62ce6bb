/*
 * Ties a translator to a dictionary found by name and translates system menu captions. Binding
 * registers the translator with the dictionary and Detach() undoes it, so the dictionary pointer
 * is set only while the two are bound. Captions are looked up in the sorted records first, then in
 * the dictionary.
 */
#include "model/CustomTranslator.h"

#include <algorithm>

#include "model/Dictionaries.h"
#include "model/Dictionary.h"
#include "model/Translate.h"

namespace pd {
namespace {

struct StandardCommand {
  unsigned command;
  const char* caption;
};

constexpr StandardCommand kSystemCommands[] = {
    {0xF000, "&Size"},       {0xF010, "&Move"},           {0xF020, "Mi&nimize"},
    {0xF030, "Ma&ximize"},   {0xF040, "&Next"},           {0xF050, "&Previous"},
    {0xF060, "&Close"},      {0xF070, "&Vertical Scroll"}, {0xF080, "&Horizontal Scroll"},
    {0xF090, "&Mouse"},      {0xF100, "&Key"},            {0xF110, "&Arrange"},
    {0xF120, "&Restore"},    {0xF130, "&Task List"},      {0xF140, "&Screen Saver"},
    {0xF150, "&Hot Key"},    {0xF160, "&Default"},        {0xF170, "&Monitor Power"},
};

}  // namespace

TVxCustomTranslator::TVxCustomTranslator(bool designing) {
  if (!designing) return;
  if (auto* d = TVxDictionaries::Instance().Default()) SetDictionaryName(d->DictionaryName());
}

// In a destructor this runs the base Detach(), not an override, so a derived class must do its own
// cleanup earlier.
TVxCustomTranslator::~TVxCustomTranslator() { Detach(); }

void TVxCustomTranslator::SetDictionaryName(const std::string& name) {
  // Must come before the pointer is replaced, since Detach() unregisters from the old dictionary.
  // The new name is kept even when no dictionary has it.
  if (dictionary_) Detach();
  dictionaryName_ = name;
  dictionary_ = TVxDictionaries::Instance().Find(name);
  if (dictionary_) {
    dictionary_->AddTranslator(this);
    Attach();
  }
}

// Bit 0 is what Attached() reads, so an override has to call this version.
void TVxCustomTranslator::Attach() { state_ |= 1; }

void TVxCustomTranslator::Detach() {
  if (dictionary_) dictionary_->RemoveTranslator(this);
  dictionary_ = nullptr;
  state_ = 0;
}

void TVxCustomTranslator::SetTranslationRecords(std::vector<std::pair<std::string, std::string>> records) {
  records_ = std::move(records);
  // TranslateCaption() searches by halves and needs this order. Of two records with the same
  // native text, the one whose translation sorts first is used.
  std::sort(records_.begin(), records_.end());
}

// For example 0xF012 is masked to 0xF010 and gives "&Move". Unknown commands, including 0, give
// null.
const char* TVxCustomTranslator::StandardSystemCaption(unsigned command) {
  // The low four bits of a system command are used by the system itself.
  for (const auto& c : kSystemCommands)
    if (c.command == (command & 0xFFF0)) return c.caption;
  return nullptr;
}

std::string TVxCustomTranslator::TranslateCaption(const std::string& native) const {
  const auto it = std::lower_bound(records_.begin(), records_.end(), native,
                                   [](const auto& r, const std::string& n) { return r.first < n; });
  if (it != records_.end() && it->first == native) return it->second;
  return dictionary_ ? FindTranslation(dictionary_, native) : native;
}

void TVxCustomTranslator::TranslateSystemMenu(std::vector<TSystemMenuItem>& items) const {
  for (auto& item : items) {
    const char* standard = StandardSystemCaption(item.Command);
    if (!standard) continue;
    const auto tab = item.Caption.find('\t');
    // The tab stays with the accelerator: "Close\tAlt+F4" keeps "\tAlt+F4". The rest is rebuilt
    // from the standard caption, not the current text, so the menu can be translated again after a
    // language change.
    const std::string accelerator = tab == std::string::npos ? std::string() : item.Caption.substr(tab);
    item.Caption = TranslateCaption(standard) + accelerator;
  }
}

}  // namespace pd
