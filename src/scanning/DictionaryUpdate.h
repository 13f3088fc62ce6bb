#pragma once
// The Update command below the window: every scan file entry scanned by the scanner of
// its kind, each string found merged into the dictionary by AddString, the include
// strings, language and country names and project strings added, the exclude strings
// removed, the rows not found marked unused, and a log written beside the project.
//
// New rows collect in the pending table, which is moved into the main table every 50 rows
// and at the end of an update. Outside an update each move sorts the main table again;
// during one, rows are found by an index of their keys and the table is sorted once,
// when the scanning is done.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "editor/ProjectState.h"
#include "editor/RowInfo.h"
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
  // Recorded file names below it keep its spelling; empty: the scan files' project
  // directory.
  std::string ProjectDirectory;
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

  // The whole command. The log goes to logFileName (none when empty); a log that cannot
  // be written leaves Log.WriteError() set and the update goes on. An exception outside
  // the per-file handling ends it after the closing steps.
  //
  // A row with a location in a file that could not be scanned completely, or below a
  // directory of the scan files that could not be listed, keeps that location and stays
  // used, so that an incomplete update never makes translations look unused. A file whose
  // scanner passed over a part (a note in the log) keeps its rows the same way, without
  // making the update incomplete.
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
  // The same without the sort.
  void MoveRows();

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
  const std::string& RecordedName(const std::string& fileName, bool lowerCase);
  const std::string& ProjectDir() const;
  void NoteRun(std::uint8_t kind, const std::string& fileName);
  void AddLocation(TRowInfo& info, std::uint8_t kind, const std::string& fileName, std::string_view d1,
                   std::string_view d2, std::string_view d3);
  void MakeKey(std::string_view native8, std::u16string_view native16, std::string_view context1,
               std::string_view context2, bool utf8Contexts = false);
  void BuildIndex();
  const std::vector<std::string>& ExpandLogged(TScanFile& entry);
  void FileFailed(const std::string& file);
  bool InIncompletePlace(const TLocation& location) const;
  void StashLocations();
  void KeepIncompleteRows();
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

  // The last recorded name, as a scanner reports one file's strings in a row.
  std::string lastRawName_, lastRecordedName_;
  bool lastLowerCase_ = false;

  // While an update runs, a row's locations of the file being scanned are the last of its
  // list, so only those are looked at for an equal one; a file met again (another entry's
  // mask lists it too) looks at all of them.
  bool scanning_ = false;
  bool modifiedShown_ = false;
  std::chrono::steady_clock::time_point statusShown_;
  int runKind_ = -1;
  std::string runFile_;
  bool runRepeated_ = false;
  std::unordered_set<std::string> doneRuns_;

  // While an update runs, the rows of both tables by key, so that a look-up costs no
  // collation key however often the main table has just been merged.
  struct TIndexSlot {
    std::uint64_t Hash = 0;
    std::uint32_t Offset = 0, Size = 0;  // of the key in indexKeys_
    TRowInfo* Info = nullptr;
  };
  TRowInfo* FindIndexed(std::uint64_t hash) const;
  void AddIndexed(std::uint64_t hash, TRowInfo* info);
  std::vector<TIndexSlot> index_;
  std::size_t indexed_ = 0;
  std::string indexKeys_;
  std::string key_;

  // What this update could not read: files and directories by their folded names.
  std::unordered_set<std::string> incompleteFiles_;
  std::vector<std::string> incompleteDirectories_;
  bool executablesIncomplete_ = false;
  // The rows' locations from before the update, for the rows of what could not be read.
  std::vector<std::pair<TRowInfo*, std::vector<TLocation>>> oldLocations_;
};

}  // namespace pd
