#pragma once
// The window's side of scanning: the project's scan files, include string sets, project
// and exclude strings, the pending table beside the window's main table, the update log
// window, and the commands Update, Remove Unused Strings, Scan Files, the include sets,
// Project Strings and Exclude Strings.
#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/ProjectState.h"
#include "editor/TranslationTable.h"
#include "model/DetectProperties.h"
#include "model/Language.h"
#include "scanning/DFMReader.h"
#include "scanning/IncludeStrings.h"
#include "scanning/ScanFiles.h"

class QWidget;

namespace pd {

struct TProjectFile;
class TUpdateLogForm;

class TUpdateCommands : public QObject {
  Q_OBJECT
 public:
  // What the window lends: each may be empty.
  struct THost {
    QWidget* Window = nullptr;
    std::function<ProjectState&()> State;
    std::function<TTranslationTable*()> Table;  // none: no project open
    // Where new rows wait for the next merge; empty: the commands' own Pending.
    std::function<TTranslationTable*()> PendingTable;
    std::function<std::vector<TVxLanguage>()> Languages;
    std::function<void()> SetModified;
    std::function<void(const std::string& text, int duration)> ShowMessage;  // translated texts
    std::function<void()> RebuildPages;
    std::function<void(bool enabled)> EnableMenus;  // the menus and tool buttons: off while the log window is open
    std::function<void()> ClearUndo;
    // Runs the update with its progress in the status bar and a Cancel; empty: plainly.
    std::function<void(const std::function<void()>& run)> WithProgress;
    // Whether a native text is in the custom glossary; empty: the update leaves the marks.
    std::function<std::function<bool(const AnsiString& native)>()> InGlossary;
  };

  // The include string sets are the ".pds" files of the program directory; one that
  // cannot be read raises EInOutError.
  TUpdateCommands(THost host, const std::string& programDirectory);
  ~TUpdateCommands() override;

  TScanFiles ScanFiles;
  TIncludeStrings IncludeStrings;
  std::vector<std::string> ProjectStrings, ExcludeStrings;
  TVxDetectProperties VclNoDetect{TVxDetectProperties::Kind::Vcl};
  TVxDetectProperties VbNoDetect{TVxDetectProperties::Kind::Vb};
  TVclClassLists ClassLists;
  TTranslationTable Pending;

  // With the project file: scan files, project and exclude strings, include selections and
  // the VCL class lists.
  void LoadFrom(const TProjectFile& project);
  void SaveTo(TProjectFile& project) const;
  // A new project's default scan files.
  void MakeDefault();
  // The project closed.
  void Clear();

  // The project file name with ".log", else the dictionary name with ".log".
  std::string LogFileName() const;
  TUpdateLogForm* LogForm();
  bool Running() const { return running_; }
  // "%d new strings added" of the last update, and whether it scanned every file (kept
  // in the project file, so that a reopened project still knows).
  std::string LastResult() const;
  bool LastComplete() const { return lastComplete_; }
  // Why the last update's log could not be written; empty when it was.
  const std::string& LastLogError() const { return lastLogError_; }

  void Update(bool silent);
  void RemoveUnusedStrings();
  void ScanFilesClick();
  void IncludeSetClick(int index);
  void ProjectStringsClick();
  void ExcludeStringsClick();

 private:
  void Configure(class TDictionaryUpdate& update);
  TScanProject Project() const;
  const TVxDetectProperties* NoDetect() const;
  void AskToUpdate();
  TTranslationTable& PendingRows();

  THost host_;
  TUpdateLogForm* logForm_ = nullptr;
  bool running_ = false;
  int lastNewCount_ = 0;
  bool lastComplete_ = true;
  std::string lastLogError_;
};

}  // namespace pd
