#pragma once
// The run-time dictionary over the dictionary tables: translations are looked up in the
// translation table, languages and locales read from their tables.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/Dictionary.h"
#include "storage/TableDatabase.h"

namespace pd {

class TVxCustomDatabaseDictionary : public TVxDictionary {
 public:
  using TVxDictionary::TVxDictionary;
  ~TVxCustomDatabaseDictionary() override;

  std::string TableName;
  std::string LanguageTableName;
  std::string LocaleTableName;

  int GetLanguageCount() override;
  void GetLanguage(int index, TVxLanguage& language) override;
  int GetLocaleCount() override;
  void GetLocale(int index, TVxLocale& locale) override;
  std::string TranslateContext(std::string_view native, std::string_view context1, std::string_view context2,
                               bool& found) override;
  std::string Translate(std::string_view native, bool& found) override;
  void Open() override;
  void Close() override;

 protected:
  // The back end, made ready for use.
  virtual TVxTableDatabase& Database() = 0;
  virtual void ReleaseDatabase() = 0;

 private:
  std::string Lookup(const std::vector<std::string>& columns, const std::vector<TVxValue>& values, bool& found);
  const std::vector<TVxLanguage>& LanguageList();
  const std::vector<TVxLocale>& LocaleList();
  std::optional<std::vector<TVxLanguage>> languages_;
  std::optional<std::vector<TVxLocale>> locales_;
  std::string nativeColumn_;
  int columnCount_ = 0;
};

}  // namespace pd
