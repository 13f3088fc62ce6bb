#pragma once
// The Update command below the window: every scan file entry scanned by the scanner of
// its kind, each string found merged into the dictionary by AddString, the include
// strings, language and country names and project strings added, the exclude strings
// removed, the rows not found marked unused, and a log written beside the project.
//
// New rows collect in the pending table, which is moved into the sorted main table every
// 50 rows and at the end of an update.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "editor/ProjectState.h"
#include "model/Language.h"
#include "scanning/ScanSink.h"
#include "scanning/ScannerKinds.h"
#include "scanning/UpdateLog.h"

namespace pd {

class TTranslationTable;
class TScanFiles;
class TScanFile;
class TIncludeStrings;
class TVxTargetProperties;
class TVxDetectProperties;

inline constexpr int kPendingRows = 50;

class TDictionaryUpdate : public TScanSink {
 public:
  TDictionaryUpdate(TTranslationTable& main, TTranslationTable& pending);
  ~TDictionaryUpdate() override;

  // The project. Pointers are not owned; absent ones contribute nothing.
  int ApplicationType = 1;
  TDictionaryType DictionaryType = dtBinaryFile;
  TProjectMode Mode = pmProject;
  TScanFiles* ScanFiles = nullptr;
  TIncludeStrings* IncludeStrings = nullptr;
  const std::vector<TVxLanguage>* Languages = nullptr;
  std::vector<std::string> ProjectStrings;
  const TVxDetectProperties* NoDetect = nullptr;
  const TVclClassLists* ClassLists = nullptr;
  // The custom glossary when one is in use: whether it holds a native text.
  std::function<bool(const AnsiString& native)> InGlossary;
  // Strings per row in new rows; 0: the main table's column count.
  int ColumnCount = 0;

  // The window's side of it; each may be empty.
  std::function<void()> OnModified;
  std::function<void(const std::string& text, int duration)> ShowStatus;  // translated texts
  std::function<void()> ClearUndo;
  std::function<void()> RebuildPages;

  TUpdateLog Log;

  void SetExcludeStrings(std::vector<std::string> strings);
  const std::vector<std::string>& ExcludeStrings() const { return excludeList_; }

  // The whole command. The log goes to logFileName (none when empty). An exception
  // outside the per-file handling ends it after the closing steps.
  void Update(const std::string& logFileName);

  // The merge of one string (the steps of AddString). kind is a location kind.
  void AddString(std::uint8_t kind, const AnsiString& text, const std::string& fileName, std::string_view detail1,
                 std::string_view detail2, std::string_view detail3, std::string_view context1,
                 std::string_view context2);
  void AddGroupString(const AnsiString& text, const std::string& group, const std::string& setName);
  void AddSourceString(const AnsiString& text, const std::string& fileName) override;
  void AddFormString(const AnsiString& value, const std::string& fileName, const AnsiString& className,
                     const AnsiString& propertyName, const AnsiString& rootClass,
                     const AnsiString& componentName) override;
  void AddResourceString(const AnsiString& text, int blockKind, const AnsiString& resourceName,
                         const std::string& fileName) override;
  void AddHtmlString(const AnsiString& text, const std::string& fileName, const AnsiString& tagName) override;
  void AddExeString(const AnsiString& text) override;
  void SelectForComponent(const AnsiString& className) override;

  // Deletes the first main-table row whose native text is the text (exact case).
  void ExcludeString(const AnsiString& text);
  // Deletes every main-table row marked unused; the number deleted. The command asks
  // first (see the window).
  int RemoveUnusedStrings();
  // The pending rows to the end of the main table, which is sorted again.
  void MovePending();

  // Scans one entry by its kind (step 4 of the update).
  void ScanEntry(TScanFile& entry);

  int NewCount() const { return newCount_; }
  // The rows the last update added.
  int LastNewCount() const { return lastNewCount_; }
  bool Complete() const { return complete_; }
  TFormMode FormMode = fmScan;
  TVxTargetProperties* CurrentTargets = nullptr;
  const std::string& CurrentExcludeChars() const { return currentExcludeChars_; }
  void SetCurrentExcludeChars(std::string chars);

 private:
  std::string RecordedName(const std::string& fileName) const;
  void AddLocation(TTranslationTable& table, int row, std::uint8_t kind, const std::string& fileName,
                   std::string_view d1, std::string_view d2, std::string_view d3);
  // The names that the native column's code page cannot hold are left out and returned.
  std::vector<std::string> AddLanguageNames();
  TScanJob JobFor(TScanFile& entry, const std::string& file);
  void ScanLogged(const std::string& file, TScanJob& job, TScannerKind kind, bool lineNumbers);
  void ScanSourceEntry(TScanFile& entry);
  void ScanFormEntry(TScanFile& entry);
  void ScanExeEntry(TScanFile& entry);
  void ScanResourceEntry(TScanFile& entry);
  void ScanTextEntry(TScanFile& entry);
  void SetModified();
  void PrepareTables();

  TTranslationTable& main_;
  TTranslationTable& pending_;
  std::vector<std::string> excludeList_;
  std::unordered_set<std::string> excludeSet_;
  std::string currentExcludeChars_;
  bool excludeChar_[256] = {};
  int newCount_ = -1;
  int lastNewCount_ = 0;
  bool complete_ = true;
};

}  // namespace pd
