#pragma once
// The base of the component on every form that applies a dictionary's translations.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pd {

class TVxDictionary;

// One item of a window's system menu.
struct TSystemMenuItem {
  unsigned Command = 0;  // SC_* command identifier, 0 for others
  std::string Caption;   // may carry an accelerator text after a tab
};

class TVxCustomTranslator {
 public:
  using TTranslatorEvent = std::function<void(TVxCustomTranslator&)>;

  explicit TVxCustomTranslator(bool designing = false);
  virtual ~TVxCustomTranslator();
  TVxCustomTranslator(const TVxCustomTranslator&) = delete;
  TVxCustomTranslator& operator=(const TVxCustomTranslator&) = delete;

  const std::string& DictionaryName() const { return dictionaryName_; }
  // Binds to the dictionary of that name (none when there is no such dictionary).
  void SetDictionaryName(const std::string& name);
  TVxDictionary* Dictionary() const { return dictionary_; }
  bool Attached() const { return state_ & 1; }

  TTranslatorEvent OnBeforeTranslate;
  TTranslatorEvent OnAfterTranslate;
  TTranslatorEvent OnLocaleChange;
  TTranslatorEvent OnLanguageChange;

  // Virtual operations in their fixed order; the form translator fills the first two.
  virtual void StoreNatives() {}
  virtual void ApplyTranslations() {}
  virtual void Translate(bool languageChanged, bool localeChanged) {}
  virtual void Attach();
  virtual void Detach();
  virtual void DetachFromDictionary() { Detach(); }

  // Sorted (native, translation) records used for the system menu before the dictionary.
  void SetTranslationRecords(std::vector<std::pair<std::string, std::string>> records);
  // Standard system commands get their standard caption, translated; others keep theirs.
  void TranslateSystemMenu(std::vector<TSystemMenuItem>& items) const;
  static const char* StandardSystemCaption(unsigned command);

 private:
  std::string TranslateCaption(const std::string& native) const;

  std::string dictionaryName_;
  TVxDictionary* dictionary_ = nullptr;
  std::uint8_t state_ = 0;
  std::vector<std::pair<std::string, std::string>> records_;
};

}  // namespace pd
