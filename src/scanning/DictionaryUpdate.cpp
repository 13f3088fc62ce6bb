#include "scanning/DictionaryUpdate.h"

#include <algorithm>
#include <fstream>

#include "editor/ApplicationKinds.h"
#include "editor/Progress.h"
#include "editor/RealFileName.h"
#include "editor/StringList.h"
#include "editor/TranslationTable.h"
#include "editor/WideStringList.h"
#include "model/Exceptions.h"
#include "model/Translate.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"
#include "platform/PeResources.h"
#include "scanning/AnsiReader.h"
#include "scanning/FormFile.h"
#include "scanning/IncludeStrings.h"
#include "scanning/ResourceFile.h"
#include "scanning/ScanFiles.h"
#include "scanning/ScanTextFile.h"
#include "scanning/SourceFile.h"
#include "scanning/EXEFile.h"

namespace pd {

namespace cp = platform::CodePage;

TDictionaryUpdate::TDictionaryUpdate(TTranslationTable& main, TTranslationTable& pending)
    : main_(main), pending_(pending) {}

TDictionaryUpdate::~TDictionaryUpdate() = default;

void TDictionaryUpdate::SetExcludeStrings(std::vector<std::string> strings) {
  excludeList_ = std::move(strings);
  excludeSet_ = std::unordered_set<std::string>(excludeList_.begin(), excludeList_.end());
}

void TDictionaryUpdate::SetCurrentExcludeChars(std::string chars) {
  currentExcludeChars_ = std::move(chars);
  std::fill(std::begin(excludeChar_), std::end(excludeChar_), false);
  for (const char c : currentExcludeChars_) excludeChar_[static_cast<unsigned char>(c)] = true;
}

void TDictionaryUpdate::SetModified() {
  if (OnModified) OnModified();
}

// Recorded file names are lower-cased unless the application type keeps their case.
std::string TDictionaryUpdate::RecordedName(const std::string& fileName) const {
  return ApplicationKindOf(ApplicationType).CaseSensitiveNames ? fileName : AsciiLowerCopy(fileName);
}

void TDictionaryUpdate::AddLocation(TTranslationTable& table, int row, std::uint8_t kind, const std::string& fileName,
                                    std::string_view d1, std::string_view d2, std::string_view d3) {
  table.RowInfo(row).AddLocation(kind, fileName, d1, d2, d3);
}

// Both tables key their rows alike, and new rows take the main table's kind.
void TDictionaryUpdate::PrepareTables() {
  if (pending_.RowCount() == 0) {
    pending_.Clear();
    pending_.SetUnicode(main_.Unicode());
  }
  pending_.SetContextFlags(main_.ContextFlags());
  pending_.SetUseContext(main_.UseContext());
  pending_.SetComparisonLocale(main_.ComparisonLocale());
}

void TDictionaryUpdate::AddString(std::uint8_t kind, const AnsiString& text, const std::string& fileName,
                                  std::string_view detail1, std::string_view detail2, std::string_view detail3,
                                  std::string_view context1, std::string_view context2) {
  if (text.empty()) return;
  if (!excludeSet_.empty() && excludeSet_.count(text)) return;
  if (!currentExcludeChars_.empty() &&
      std::all_of(text.begin(), text.end(), [&](char c) { return excludeChar_[static_cast<unsigned char>(c)]; }))
    return;
  PrepareTables();
  const bool wide = main_.Unicode();
  WideString wideText;
  if (wide) wideText = cp::ToWide(text, platform::CP_ACP);
  WideString c1, c2;
  auto find = [&](const TTranslationTable& table) {
    if (!wide) return table.Find(std::string_view(text), context1, context2);
    c1 = cp::ToWide(context1, platform::CP_ACP);
    c2 = cp::ToWide(context2, platform::CP_ACP);
    return table.Find(std::u16string_view(wideText), std::u16string_view(c1), std::u16string_view(c2));
  };
  int row = find(main_);
  if (row >= 0) {
    main_.RowInfo(row).SetFlag(rfUnused, false);
    AddLocation(main_, row, kind, fileName, detail1, detail2, detail3);
    return;
  }
  row = find(pending_);
  if (row >= 0) {
    AddLocation(pending_, row, kind, fileName, detail1, detail2, detail3);
    return;
  }
  const int columns = std::max({1, ColumnCount, main_.ColumnCount()});
  if (wide) {
    auto list = std::make_unique<TVxWideStringList>();
    list->Add(wideText);
    for (int c = 1; c < columns; ++c) list->Add(WideString());
    row = pending_.AddWideRow(std::move(list));
  } else {
    auto list = std::make_unique<TVxStringList>();
    list->Add(text);
    for (int c = 1; c < columns; ++c) list->Add(AnsiString());
    row = pending_.AddAnsiRow(std::move(list));
  }
  TRowInfo& info = pending_.RowInfo(row);
  // A UTF-16 table keeps its contexts in UTF-8.
  if (wide)
    info.SetContext(cp::ToUtf8(std::string(context1), platform::CP_ACP), cp::ToUtf8(std::string(context2), platform::CP_ACP));
  else
    info.SetContext(std::string(context1), std::string(context2));
  info.AddLocation(kind, fileName, detail1, detail2, detail3);
  SetModified();
  if (newCount_ >= 0) {
    ++newCount_;
    if (ShowStatus) ShowStatus(FormatText("%d new strings added.", {newCount_}), 0);
  }
  if (pending_.RowCount() >= kPendingRows) MovePending();
}

void TDictionaryUpdate::MovePending() {
  if (pending_.RowCount() == 0) return;
  const int count = pending_.RowCount();
  std::vector<std::unique_ptr<TVxCustomStringList>> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (int i = count - 1; i >= 0; --i) rows.push_back(pending_.ExtractRow(i));
  std::reverse(rows.begin(), rows.end());
  for (auto& r : rows) {
    if (r->IsWide())
      main_.AddWideRow(std::unique_ptr<TVxWideStringList>(static_cast<TVxWideStringList*>(r.release())));
    else
      main_.AddAnsiRow(std::unique_ptr<TVxStringList>(static_cast<TVxStringList*>(r.release())));
  }
  main_.Sort();
}

void TDictionaryUpdate::AddGroupString(const AnsiString& text, const std::string& group, const std::string& setName) {
  AddString(lkInclude, text, setName, group, {}, {}, {}, {});
}

void TDictionaryUpdate::AddSourceString(const AnsiString& text, const std::string& fileName) {
  const std::string name = RecordedName(fileName);
  AddString(lkSource, text, name, {}, {}, {}, ApplicationType == 9 ? std::string_view(name) : std::string_view(), {});
}

void TDictionaryUpdate::AddFormString(const AnsiString& value, const std::string& fileName, const AnsiString& className,
                                      const AnsiString& propertyName, const AnsiString& rootClass,
                                      const AnsiString& componentName) {
  AddString(lkForm, value, RecordedName(fileName), className, componentName, propertyName, rootClass, componentName);
}

void TDictionaryUpdate::AddResourceString(const AnsiString& text, int blockKind, const AnsiString& resourceName,
                                          const std::string& fileName) {
  AddString(lkResource, text, AsciiLowerCopy(fileName), resourceName, {}, std::to_string(blockKind), {}, {});
}

void TDictionaryUpdate::AddHtmlString(const AnsiString& text, const std::string& fileName, const AnsiString& tagName) {
  AddString(lkHtml, text, fileName, {}, {}, tagName, {}, {});
}

void TDictionaryUpdate::AddExeString(const AnsiString& text) { AddString(lkExecutable, text, {}, {}, {}, {}, {}, {}); }

void TDictionaryUpdate::SelectForComponent(const AnsiString& className) {
  if (IncludeStrings) IncludeStrings->SelectForComponent(className, ApplicationType);
}

void TDictionaryUpdate::ExcludeString(const AnsiString& text) {
  for (int row = 0; row < main_.RowCount(); ++row) {
    if (main_.Native(row) == text) {
      main_.DeleteRow(row);
      return;
    }
  }
}

int TDictionaryUpdate::RemoveUnusedStrings() {
  // Taken out from the end and put back in order: one pass, whatever the number removed.
  const int count = main_.RowCount();
  std::vector<std::unique_ptr<TVxCustomStringList>> kept;
  kept.reserve(static_cast<std::size_t>(count));
  int removed = 0;
  for (int i = count - 1; i >= 0; --i) {
    if (main_.RowInfo(i).HasFlag(rfUnused)) {
      main_.DeleteRow(i);
      ++removed;
    } else {
      kept.push_back(main_.ExtractRow(i));
    }
  }
  if (removed == 0) {
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
      auto& r = *it;
      if (r->IsWide())
        main_.AddWideRow(std::unique_ptr<TVxWideStringList>(static_cast<TVxWideStringList*>(r.release())));
      else
        main_.AddAnsiRow(std::unique_ptr<TVxStringList>(static_cast<TVxStringList*>(r.release())));
    }
    main_.Sort();
    return 0;
  }
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
    auto& r = *it;
    if (r->IsWide())
      main_.AddWideRow(std::unique_ptr<TVxWideStringList>(static_cast<TVxWideStringList*>(r.release())));
    else
      main_.AddAnsiRow(std::unique_ptr<TVxStringList>(static_cast<TVxStringList*>(r.release())));
  }
  main_.Sort();
  SetModified();
  return removed;
}

void TDictionaryUpdate::ScanEntry(TScanFile& entry) {
  if (dynamic_cast<TSourceFile*>(&entry)) return ScanSourceEntry(entry);
  if (dynamic_cast<TFormFile*>(&entry)) return ScanFormEntry(entry);
  if (dynamic_cast<TEXEFile*>(&entry)) return ScanExeEntry(entry);
  if (dynamic_cast<TResourceFile*>(&entry)) return ScanResourceEntry(entry);
  if (dynamic_cast<TTextFile*>(&entry)) return ScanTextEntry(entry);
}

TScanJob TDictionaryUpdate::JobFor(TScanFile& entry, const std::string& file) {
  TScanJob job;
  job.Entry = &entry;
  job.FileName = file;
  job.Sink = this;
  job.ApplicationType = ApplicationType;
  return job;
}

// One file of an entry: its name in the log, then "OK" or the error; a failing file marks
// the update incomplete and the next file goes on.
void TDictionaryUpdate::ScanLogged(const std::string& file, TScanJob& job, TScannerKind kind, bool lineNumbers) {
  Log.Begin(RealFileName(file));
  try {
    RunScanner(kind, job);
    Log.Outcome(TranslateText("OK"));
  } catch (const EVxCancelled&) {
    throw;
  } catch (const std::exception& e) {
    complete_ = false;
    Log.Outcome(lineNumbers ? FormatText("ERROR at line %0:d: %1:s", {job.LineNumber, e.what()})
                            : FormatText("ERROR: %s", {e.what()}));
  }
  for (const auto& note : job.Notes) Log.Line(note);
}

void TDictionaryUpdate::ScanSourceEntry(TScanFile& entry) {
  const auto& source = static_cast<const TSourceFile&>(entry);
  for (const auto& file : entry.Expand()) {
    TScanJob job = JobFor(entry, file);
    ScanLogged(file, job, SourceScannerKind(source.SourceFileType), true);
  }
}

void TDictionaryUpdate::ScanFormEntry(TScanFile& entry) {
  auto& form = static_cast<TFormFile&>(entry);
  const int formKind = ApplicationScanKindOf(ApplicationType).FormKind;
  for (const auto& file : entry.Expand()) {
    FormMode = fmScan;
    CurrentTargets = &form.Targets;
    TScanJob job = JobFor(entry, file);
    job.FormMode = fmScan;
    job.Targets = &form.Targets;
    job.NoDetect = NoDetect;
    job.ClassLists = ClassLists;
    if (formKind == 0) {
      Log.Begin(RealFileName(file));
      complete_ = false;
      Log.Outcome(FormatText("ERROR: %s", {TranslateText("The application type has no forms")}));
      continue;
    }
    ScanLogged(file, job, FormScannerKind(formKind), false);
  }
  CurrentTargets = nullptr;
}

void TDictionaryUpdate::ScanExeEntry(TScanFile& entry) {
  for (const auto& file : entry.Expand()) {
    platform::PeResources image;
    if (!image.Open(file)) return;  // the rest of the entry's files are skipped
    Log.Line(TranslateText("Scanning application file"));
    for (const auto& resource : image.StringTables()) {
      for (const auto& text : platform::DecodeStringTable(resource.Data)) {
        if (text.empty()) continue;
        AddExeString(cp::FromWide(text, platform::CP_ACP));
      }
    }
  }
}

void TDictionaryUpdate::ScanResourceEntry(TScanFile& entry) {
  for (const auto& file : entry.Expand()) {
    TScanJob job = JobFor(entry, file);
    ScanLogged(file, job, skResourceScript, true);
  }
}

void TDictionaryUpdate::ScanTextEntry(TScanFile& entry) {
  const auto& text = static_cast<const TTextFile&>(entry);
  const char separator = text.SeparatorChar();
  for (const auto& file : entry.Expand()) {
    Log.Begin(RealFileName(file));
    int lineNumber = 0;
    try {
      TVxAnsiReader reader;
      reader.SetFileName(file);
      reader.Open();
      AnsiString line;
      while (!reader.Eof()) {
        reader.ReadLine(line);
        ++lineNumber;
        std::size_t start = 0;
        for (int field = 0;; ++field) {
          const auto end = line.find(separator, start);
          if (text.TakesField(field))
            AddSourceString(line.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start), file);
          if (end == AnsiString::npos) break;
          start = end + 1;
        }
      }
      Log.Outcome(TranslateText("OK"));
    } catch (const EVxCancelled&) {
      throw;
    } catch (const std::exception& e) {
      complete_ = false;
      Log.Outcome(FormatText("ERROR at line %0:d: %1:s", {lineNumber, e.what()}));
    }
  }
}

std::vector<std::string> TDictionaryUpdate::AddLanguageNames() {
  std::vector<std::string> lost;
  if (!Languages || Languages->empty()) return lost;
  // The names are UTF-8; the native column holds 8-bit text in its language's code page
  // (a Unicode table takes them from the system code page, as every added string).
  int codePage = main_.Unicode() ? platform::CP_ACP : (*Languages)[0].CodePage;
  if (!cp::IsAvailable(codePage)) codePage = platform::CP_ACP;
  const int shownCodePage = codePage == platform::CP_ACP ? cp::SystemAnsiCodePage() : codePage;
  auto add = [&](const std::string& name, const char* group) {
    const AnsiString text = cp::FromUtf8(name, codePage);
    if (cp::ToUtf8(text, codePage) != name) {
      lost.push_back(FormatText("%0:s cannot be written in code page %1:d and is left out", {name, shownCodePage}));
      return;
    }
    AddGroupString(text, group, "System");
  };
  std::size_t first = (*Languages)[0].PrimaryLanguage != 0 ? 0 : 1;
  for (std::size_t i = first; i < Languages->size(); ++i) {
    const TVxLanguage& language = (*Languages)[i];
    add(language.Name, "Dictionary Languages");
    if (language.PrimaryLanguage == 0) continue;
    // The locales of the language (of its sub-language, or of any when that is 1).
    for (const platform::LCID lcid : platform::Locale::SystemLocales()) {
      if (platform::PrimaryLangId(lcid) != language.PrimaryLanguage) continue;
      if (language.SubLanguage != 1 && platform::SubLangId(lcid) != language.SubLanguage) continue;
      if (const auto data = platform::Locale::Get(lcid)) add(data->englishCountryName, "Dictionary Countries");
    }
  }
  return lost;
}

void TDictionaryUpdate::Update(const std::string& logFileName) {
  if (ClearUndo) ClearUndo();
  main_.ResetScanMarks();
  // Look-ups halve the main table; a table sorted already stays as it is.
  main_.Sort();
  complete_ = true;
  Log.Open(logFileName);
  try {
    Log.Line(TranslateText("Start scanning..."));
    newCount_ = 0;
    if (ShowStatus) ShowStatus(TranslateText("Updating the dictionary..."), 0);
    for (int row = 0; row < main_.RowCount(); ++row) main_.RowInfo(row).SetFlag(rfUnused, true);
    // One step per scan file entry and per group of added strings.
    const int entries = ScanFiles ? ScanFiles->Count() : 0;
    const int sets = IncludeStrings && DictionaryType != dtBundleFiles ? IncludeStrings->Count() : 0;
    ProgressStart(TranslateText("Updating the dictionary"), entries + sets + 3);
    if (ScanFiles) {
      for (int i = 0; i < ScanFiles->Count(); ++i) {
        TScanFile& entry = ScanFiles->Items(i);
        SetCurrentExcludeChars(entry.ExcludeChars);
        ScanEntry(entry);
        ProgressStep();
      }
    }
    SetCurrentExcludeChars({});
    if (DictionaryType != dtBundleFiles) {
      if (IncludeStrings) {
        for (int i = 0; i < IncludeStrings->Count(); ++i) {
          const TIncludeStringFile& set = IncludeStrings->Items(i);
          Log.Begin(FormatText("%s strings", {set.Name}));
          TIncludeStrings::AddSetStrings(set, ApplicationType,
                                         [this](const AnsiString& text, const std::string& group,
                                                const std::string& setName) { AddGroupString(text, group, setName); });
          Log.Outcome(TranslateText("OK"));
          ProgressStep();
        }
      }
      Log.Begin(TranslateText("Language and country names"));
      const std::vector<std::string> lost = AddLanguageNames();
      Log.Outcome(TranslateText("OK"));
      for (const std::string& line : lost) Log.Line(line);
      ProgressStep();
      main_.Sort();
    }
    Log.Begin(TranslateText("Project strings"));
    for (const auto& s : ProjectStrings) AddGroupString(s, "Project Strings", "System");
    Log.Outcome(TranslateText("OK"));
    ProgressStep();
    Log.Begin(TranslateText("Excluding strings"));
    for (const auto& s : excludeList_) ExcludeString(s);
    Log.Outcome(TranslateText("OK"));
    ProgressEnd();
    const std::string added = FormatText("%d new strings added", {newCount_});
    if (ShowStatus) ShowStatus(TranslateText("Dictionary updated. ") + added, 3000);
    lastNewCount_ = newCount_;
    newCount_ = -1;
    Log.Line(TranslateText("Getting the glossary data."));
    if (InGlossary && Mode != pmGlossary) {
      for (int row = 0; row < main_.RowCount(); ++row)
        main_.RowInfo(row).SetFlag(rfInGlossary, InGlossary(main_.Native(row)));
    }
    Log.Line(complete_ ? FormatText("Scanning completed, %s.", {added})
                       : FormatText("Scanning completed, %s, Could not scan all files.", {added}));
  } catch (...) {
    newCount_ = -1;
    SetCurrentExcludeChars({});
    MovePending();
    if (RebuildPages) RebuildPages();
    try {
      Log.Close();
    } catch (...) {
    }
    throw;
  }
  MovePending();
  if (RebuildPages) RebuildPages();
  Log.Close();
}

}  // namespace pd
