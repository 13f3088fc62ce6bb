#pragma once
// What the file storages of a project's dictionary share: which rows go to which file by
// FileType and FileLayout, the per-language file names, and the merge of per-language
// files back into rows.
#include <memory>
#include <unordered_map>
#include <string>
#include <vector>

#include "editor/DictionaryContent.h"
#include "editor/ProjectFile.h"
#include "editor/StringList.h"
#include "editor/WideStringList.h"

namespace pd {

// The per-language name part: "_" + language code, and "_" + its first further country.
std::string LanguageFileSuffix(const TVxLanguage& language);
// The suffix of each column (index 0, the native column, empty): a column whose suffix an
// earlier one took adds its own country code instead ("_de_CH"), and a number when that
// is taken too ("_de_2"), so that no two columns share a file.
std::vector<std::string> LanguageFileSuffixes(const std::vector<TVxLanguage>& languages);

bool HasText(const TStringTable& table, int row);

// A source page's rows go to a file of their own.
struct TPageFile {
  std::string Page;  // the source file without extension
  std::string Base;  // the file's name without extension (and the language suffix)
};

struct TSavePlan {
  std::string MainBase;   // the main file without extension
  std::string Extension;  // of every file of rows
  int Layout = 0;
  std::vector<std::string> Suffixes;
  std::vector<TPageFile> Pages;
  // Per file group (main, then each page) the table rows its files hold, in table order.
  std::vector<std::vector<int>> Groups;

  // The files a base gives: base + extension, or one per language with its suffix.
  std::vector<std::string> FilesOf(const std::string& base) const;
};

// Splits the non-empty rows by FileType: a row of no source page stays in the main group.
// A page whose files would take a name of `reserved` or of another page's files gets
// "_page" added to its name, then "_page2" and on.
TSavePlan PlanSave(const TProjectFile& project, const TDictionaryContent& content, const std::string& mainBase,
                   const std::string& extension, const std::vector<std::string>& reserved);

// The map's account of a plan: each row once, in the order a load gives them back, and the
// places where a load meets a row again.
void FillLayout(const TSavePlan& plan, int tableRows, TStorageLayout& layout);

// The two row kinds of a table: 8-bit strings or UTF-16.
template <class S>
struct TRowKind;
template <>
struct TRowKind<AnsiString> {
  using List = TVxStringList;
  static int Add(TTranslationTable& t, std::unique_ptr<List> l) { return t.AddAnsiRow(std::move(l)); }
  static void Set(TTranslationTable& t, int column, int row, const AnsiString& text) { t.SetAnsiCell(column, row, text); }
  static AnsiString Cell(const TTranslationTable& t, int column, int row) { return t.AnsiCell(column, row); }
  // The cell without a copy; valid until the row changes.
  static std::string_view View(const TTranslationTable& t, int column, int row) {
    return column < t.AnsiRow(row).Count() ? std::string_view(t.AnsiRow(row).Strings(column)) : std::string_view();
  }
};
template <>
struct TRowKind<WideString> {
  using List = TVxWideStringList;
  static int Add(TTranslationTable& t, std::unique_ptr<List> l) { return t.AddWideRow(std::move(l)); }
  static void Set(TTranslationTable& t, int column, int row, const WideString& text) { t.SetWideCell(column, row, text); }
  static WideString Cell(const TTranslationTable& t, int column, int row) { return t.WideCell(column, row); }
  static std::u16string_view View(const TTranslationTable& t, int column, int row) {
    return column < t.WideRow(row).Count() ? std::u16string_view(t.WideRow(row).Strings(column))
                                           : std::u16string_view();
  }
};

template <class S>
void AddTableRow(TTranslationTable& table, std::vector<S> strings, const TVxContext& context) {
  auto list = std::make_unique<typename TRowKind<S>::List>();
  for (auto& s : strings) list->Add(std::move(s));
  list->SetRowInfo(std::make_unique<TRowInfo>(context));
  TRowKind<S>::Add(table, std::move(list));
}

// The rows of one per-language file into column `column` of the rows its group began at
// `first`: the first column's file adds every row; a later one fills the row at the same
// place when its key is the same (as the files are written), else the row of its key in
// the group, else adds one.
template <class S>
class TLanguageFileMerge {
 public:
  TLanguageFileMerge(TDictionaryContent& content, int column, int first, int group);
  // Row i of the file.
  void Add(int i, S native, const TVxContext& context, S text);

 private:
  TDictionaryContent& content_;
  int column_, first_, group_, groupEnd_;
  std::unordered_map<std::string, int> index_;  // built when a row is not where expected
};

extern template class TLanguageFileMerge<AnsiString>;
extern template class TLanguageFileMerge<WideString>;

}  // namespace pd
