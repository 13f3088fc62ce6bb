#pragma once
// The run-time dictionary over a dictionary file: it keeps the translations of the selected
// language only, sorted by key. A text is found through a hash index of the sorted list,
// which gives the row a binary search of the list would give.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Dictionary.h"
#include "model/Translation.h"
#include "platform/CodePage.h"

namespace pd {

enum TVxStorage : int { vxsFile, vxsEmbedded, vxsResource };

class TVxCustomFileDictionary : public TVxDictionary {
 public:
  explicit TVxCustomFileDictionary(std::string name = {});

  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string name) { fileName_ = std::move(name); }
  TVxStorage Storage() const { return storage_; }
  void SetStorage(TVxStorage storage) { storage_ = storage; }
  // The code page of the texts handed out and looked up; the program itself uses UTF-8.
  int TargetCodePage() const { return targetCodePage_; }
  void SetTargetCodePage(int codePage) { targetCodePage_ = codePage; }

  // The full path of a vxsFile dictionary: the name expanded; when that file does not
  // exist and the name has no directory, the one in the program directory.
  static std::string ResolveFileName(const std::string& name);

  void Changed(bool languageChanged, bool localeChanged) override;
  std::string TranslateContext(std::string_view native, std::string_view context1, std::string_view context2,
                               bool& found) override;
  std::string Translate(std::string_view native, bool& found) override;

  // The sorted list of the selected language.
  const std::vector<TVxTranslation>& Translations() const { return translations_; }

 protected:
  // Fills the list with every row's native string, context and translation in the selected
  // language (language 0: the native string), converted to the target code page.
  virtual void LoadTranslations(std::vector<TVxTranslation>& rows) = 0;
  void RebuildTranslations();

 private:
  std::string KeyOf(const TVxTranslation& t) const;
  // Each row of the sorted list as one record in arena_: key size, text size (32 bits each),
  // the key, the translation. A lookup then touches an index slot and one record.
  struct TSlot {
    std::uint32_t Tag = 0;     // high half of the hash
    std::uint32_t Record = 0;  // offset in arena_ + 1, 0 for a free slot
  };
  void BuildIndexes(const std::vector<std::string>& keys);
  std::string_view RecordKey(std::uint32_t record) const;
  std::string_view RecordText(std::uint32_t record) const;
  // The translation of the row whose key is native + (context mode: 127, context1,
  // context2), the first of equal keys; nullopt for none.
  std::optional<std::string_view> FindKey(std::string_view native, std::string_view context1,
                                          std::string_view context2) const;
  // The translation of the first row with this native string (context mode).
  std::optional<std::string_view> FindNative(std::string_view native) const;
  // The binary search the native index stands in for, kept for the texts it cannot answer
  // (character 127 inside a native string).
  std::optional<std::string_view> SearchNative(std::string_view native) const;

  std::string fileName_;
  TVxStorage storage_ = vxsFile;
  int targetCodePage_ = platform::CP_UTF8;
  std::vector<TVxTranslation> translations_;
  std::string arena_;
  std::vector<std::string_view> keys_;  // into arena_, parallel to translations_
  std::vector<TSlot> keyIndex_;
  std::vector<TSlot> nativeIndex_;    // context mode only
  bool nativeWithSeparator_ = false;  // some native string holds character 127
};

}  // namespace pd
