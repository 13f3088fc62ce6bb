/*
 * Merges the strings found in a project's files into a translation table. Update sets the old
 * locations aside, indexes the rows of both tables and marks the main table's rows unused;
 * ScanEntry then runs a scanner per file, which reports back through the Add...String methods.
 * These end in AddString, which either gives a known row another location or creates a row in the
 * pending table. Scanner, index and run tracking share the state behind scanning_, so the index
 * must be built before the first string arrives and dropped before rows are deleted. Failed files
 * and directories are remembered, so that KeepIncompleteRows can give their rows the old locations
 * back.
 */
#include "scanning/DictionaryUpdate.h"

#include <algorithm>
#include <chrono>
#include <fstream>

#include "editor/ApplicationKinds.h"
#include "editor/FilePaths.h"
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

// Both tables are held by reference and not owned, so they must outlive this object.
TDictionaryUpdate::TDictionaryUpdate(TTranslationTable& main, TTranslationTable& pending)
    : main_(main), pending_(pending) {}

TDictionaryUpdate::~TDictionaryUpdate() = default;

// The strings are kept twice: the list keeps their order for the deletions at the end of Update,
// the set answers AddString's question for each string found without walking the list.
void TDictionaryUpdate::SetExcludeStrings(std::vector<std::string> strings) {
  excludeList_ = std::move(strings);
  excludeSet_ = std::unordered_set<std::string>(excludeList_.begin(), excludeList_.end());
}

void TDictionaryUpdate::SetCurrentExcludeChars(std::string chars) {
  currentExcludeChars_ = std::move(chars);
  // The old entries are wiped first, since the table is reused from one scan file entry to the
  // next.
  std::fill(std::begin(excludeChar_), std::end(excludeChar_), false);
  // The cast keeps the subscript in 0 to 255. Where char is signed, the byte 0xE9 would otherwise
  // index at -23 instead of 233.
  for (const char c : currentExcludeChars_) excludeChar_[static_cast<unsigned char>(c)] = true;
}

void TDictionaryUpdate::SetModified() {
  if (OnModified) OnModified();
}

// Returns a reference, so the case without any project needs a static empty string that outlives
// the call.
const std::string& TDictionaryUpdate::ProjectDir() const {
  static const std::string none;
  if (!ProjectDirectory.empty()) return ProjectDirectory;
  return ScanFiles ? ScanFiles->Project.Directory : none;
}

// A name below the project directory (compared without regard to case, as the stored
// forms come from systems that ignore it) keeps the directory as the project spells it,
// so that the map file stores it relative; only the rest is lower-cased.
const std::string& TDictionaryUpdate::RecordedName(const std::string& fileName, bool lowerCase) {
  // Scanners report many strings of one file in a row, so the last answer is reused. The returned
  // reference points to this one cached member and changes with the next call for another name.
  // The cache doesn't notice a changed project directory, which is why Update clears it.
  if (fileName == lastRawName_ && lowerCase == lastLowerCase_) return lastRecordedName_;
  lastRawName_ = fileName;
  lastLowerCase_ = lowerCase;
  std::string dir = UnifySeparators(ProjectDir());
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  const std::string name = UnifySeparators(fileName);
  // The position where the relative part starts: behind the directory and its slash, or at 1 for
  // the root, which is a slash itself.
  const std::size_t cut = dir == "/" ? 1 : dir.size() + 1;
  // The size test comes first because it keeps name[dir.size()] within the string. The slash test
  // stops "/work/app" from claiming "/work/apples/x.pas".
  if (!dir.empty() && name.size() > cut && (dir == "/" || name[dir.size()] == '/') &&
      SameFileName(std::string_view(name).substr(0, dir.size()), dir)) {
    const std::string rest = name.substr(cut);
    // With the project at "/Work/App/" and lower-casing on, "/work/app/Src/Main.PAS" is cut at 10
    // and recorded as "/Work/App/src/main.pas".
    lastRecordedName_ = (dir == "/" ? std::string("/") : dir + "/") + (lowerCase ? AsciiLowerCopy(rest) : rest);
  } else {
    // A name outside the project directory keeps the separators it came with; the unified copy
    // serves the comparison above.
    lastRecordedName_ = lowerCase ? AsciiLowerCopy(fileName) : fileName;
  }
  return lastRecordedName_;
}

// A run is a stretch of strings with the same kind and file. When it changes, the finished run
// goes into doneRuns_, and the new one counts as repeated if it is there already. For files in the
// order A, B, A, the second A is repeated, because its earlier locations may no longer be the last
// ones of a row.
void TDictionaryUpdate::NoteRun(std::uint8_t kind, const std::string& fileName) {
  if (!scanning_ || (kind == runKind_ && fileName == runFile_)) return;
  // The kind goes in front as one byte, so the same file name under two kinds gives two separate
  // runs. A runKind_ of -1 means that no run has started.
  if (runKind_ >= 0) doneRuns_.insert(static_cast<char>(runKind_) + runFile_);
  runKind_ = kind;
  runFile_ = fileName;
  runRepeated_ = doneRuns_.count(static_cast<char>(kind) + fileName) > 0;
}

// Adds a place to a row unless the row has it already. Within a first run it compares backwards
// from the end of the list and stops at the first location of another kind or file, which spares
// rows with thousands of places a full search. This is right only if NoteRun was called for the
// same kind and file before.
void TDictionaryUpdate::AddLocation(TRowInfo& info, std::uint8_t kind, const std::string& fileName, std::string_view d1,
                                    std::string_view d2, std::string_view d3) {
  if (!scanning_ || runRepeated_) {
    info.AddLocation(kind, fileName, d1, d2, d3);
    return;
  }
  const auto& list = info.LocationList();
  for (auto it = list.rbegin(); it != list.rend() && it->Kind == kind && it->FileName == fileName; ++it)
    if (it->Detail1 == d1 && it->Detail2 == d2 && it->Detail3 == d3) return;
  // The loop above has ruled out a duplicate, so the location is appended without another check.
  info.AppendLocation(TLocation{kind, fileName, std::string(d1), std::string(d2), std::string(d3)});
}

// The key as the tables compare keys: the native text, then the whole key text, in UTF-16,
// or the bytes themselves when every part is ASCII (they widen to the same text, and no
// other text widens to it).
void TDictionaryUpdate::MakeKey(std::string_view native8, std::u16string_view native16, std::string_view context1,
                                std::string_view context2, bool utf8Contexts) {
  const int flags = main_.KeyFlags();
  // A context that the table doesn't count as part of its key is emptied, so that strings
  // differing in nothing else share one row. Bit 1 stands for the first context, bit 2 for the
  // second.
  if (!(flags & 1)) context1 = {};
  if (!(flags & 2)) context2 = {};
  key_.clear();
  const bool wide = main_.Unicode();
  if (!wide && cp::IsAscii(native8) && cp::IsAscii(context1) && cp::IsAscii(context2)) {
    // The leading letter keeps the two forms of key apart, so bytes of a narrow key can't be taken
    // for a wide one.
    key_ += 'A';
    key_.append(native8);
    // The byte 0xFF can't occur in ASCII, so it marks where the native text ends. Native "ab" with
    // context "c" gives "Aab", 0xFF, "c", and native "a" with context "bc" gives "Aa", 0xFF, "bc".
    // The two contexts have no mark between them: "x" with "yz" equals "xy" with "z".
    key_ += '\xFF';
    key_.append(context1);
    key_.append(context2);
    return;
  }
  WideString native = wide ? WideString(native16) : cp::ToWide(native8, platform::CP_ACP);
  WideString full;
  if (wide) {
    // A row of a UTF-16 table holds its contexts in UTF-8, a found string in the system
    // code page.
    full = native;
    full += utf8Contexts ? cp::Utf8ToWide(context1) : cp::ToWide(context1, platform::CP_ACP);
    full += utf8Contexts ? cp::Utf8ToWide(context2) : cp::ToWide(context2, platform::CP_ACP);
  } else {
    // The parts are joined before the conversion, so the key text is converted as one string
    // rather than piece by piece.
    full = cp::ToWide(std::string(native8) + std::string(context1) + std::string(context2), platform::CP_ACP);
  }
  key_ += 'W';
  // The UTF-16 units are copied as raw bytes, two for each unit, hence the doubled size.
  key_.append(reinterpret_cast<const char*>(native.data()), native.size() * 2);
  key_ += "\xFF\xFF";
  key_.append(reinterpret_cast<const char*>(full.data()), full.size() * 2);
}

// Open addressing over one buffer of keys: no allocation per row.
TRowInfo* TDictionaryUpdate::FindIndexed(std::uint64_t hash) const {
  // The size of the index is a power of two, so the mask replaces a division: 1024 slots give the
  // mask 1023. The index must not be empty here, as BuildIndex ensures with its least size of
  // 1024.
  const std::size_t mask = index_.size() - 1;
  // Probing goes on to the next slot and wraps at the end. It stops because AddIndexed leaves at
  // least half of the slots free, so an empty one is met in the end.
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const TIndexSlot& slot = index_[at];
    if (!slot.Info) return nullptr;
    // The hash is compared first as a cheap filter; two different keys may share it, so the key
    // bytes decide.
    if (slot.Hash == hash && std::string_view(indexKeys_).substr(slot.Offset, slot.Size) == key_) return slot.Info;
  }
}

// The key is key_; the caller knows it is not in the index yet.
void TDictionaryUpdate::AddIndexed(std::uint64_t hash, TRowInfo* info) {
  // Grows before the index is more than half full. In 1024 slots the 512th key still fits, as 512
  // * 2 is not above 1024; the 513th doubles the index to 2048.
  if ((indexed_ + 1) * 2 > index_.size()) {
    std::vector<TIndexSlot> larger(std::max<std::size_t>(1024, index_.size() * 2));
    const std::size_t mask = larger.size() - 1;
    for (const TIndexSlot& slot : index_) {
      if (!slot.Info) continue;
      // The place depends on the mask, so each used slot is placed anew from its stored hash. The
      // key bytes in indexKeys_ stay where they are, and so the offsets remain valid.
      std::size_t at = slot.Hash & mask;
      while (larger[at].Info) at = (at + 1) & mask;
      larger[at] = slot;
    }
    index_.swap(larger);
  }
  const std::size_t mask = index_.size() - 1;
  std::size_t at = hash & mask;
  while (index_[at].Info) at = (at + 1) & mask;
  // The offset is taken before the key is appended, so it points to the key's first byte. The slot
  // stores an offset and no pointer, because indexKeys_ may move its buffer as it grows.
  index_[at] = {hash, static_cast<std::uint32_t>(indexKeys_.size()), static_cast<std::uint32_t>(key_.size()), info};
  indexKeys_ += key_;
  ++indexed_;
}

// The first row of a key in the sorted table is the one its look-up finds.
void TDictionaryUpdate::BuildIndex() {
  index_.clear();
  indexed_ = 0;
  indexKeys_.clear();
  // Sized for twice the rows from the start, to spare the regrowth while filling: 700 rows need
  // 1400 slots and get 2048.
  std::size_t size = 1024;
  while (size < static_cast<std::size_t>(main_.RowCount() + pending_.RowCount()) * 2) size *= 2;
  index_.resize(size);
  // The main table goes first, so that when both tables hold a key, the main table's row is the
  // one found.
  for (TTranslationTable* table : {&main_, &pending_}) {
    const bool wide = table->Unicode();
    for (int row = 0; row < table->RowCount(); ++row) {
      const TVxContext& context = table->RowInfo(row).Context();
      if (wide) {
        const auto& list = table->WideRow(row);
        MakeKey({}, list.Empty() ? std::u16string_view() : std::u16string_view(list.Strings(0)), context.Context1,
                context.Context2, /*utf8Contexts=*/true);
      } else {
        const auto& list = table->AnsiRow(row);
        MakeKey(list.Empty() ? std::string_view() : std::string_view(list.Strings(0)), {}, context.Context1,
                context.Context2);
      }
      const std::uint64_t hash = std::hash<std::string_view>{}(key_);
      // A later row with the same key is left out of the index.
      if (!FindIndexed(hash)) AddIndexed(hash, &table->RowInfo(row));
    }
  }
}

// Both tables key their rows alike, and new rows take the main table's kind.
void TDictionaryUpdate::PrepareTables() {
  // The kind is switched only while no row is waiting, since rows already collected have the form
  // of the old kind.
  if (pending_.RowCount() == 0) {
    pending_.Clear();
    pending_.SetUnicode(main_.Unicode());
  }
  pending_.SetContextFlags(main_.ContextFlags());
  pending_.SetUseContext(main_.UseContext());
  pending_.SetComparisonLocale(main_.ComparisonLocale());
}

// Finds the row for a string or creates it. The order matters: empty and excluded strings leave
// before they touch a table, PrepareTables makes both tables comparable before the look-up, and
// NoteRun must precede AddLocation. During an update one index covers both tables; otherwise the
// sorted main table is searched, then the pending one.
void TDictionaryUpdate::AddString(std::uint8_t kind, const AnsiString& scanned, const std::string& fileName,
                                  std::string_view detail1, std::string_view detail2, std::string_view detail3,
                                  std::string_view context1, std::string_view context2) {
  if (scanned.empty()) return;
  // The scanner's text is in the file's code page; an 8-bit dictionary holds the system's.
  const int textCodePage = TextCodePage();
  // ASCII text is the same in both code pages and skips the conversion. A UTF-16 table skips it
  // too, since it converts straight from the file's code page below.
  const bool foreign = !main_.Unicode() && textCodePage != platform::CP_ACP &&
                       textCodePage != cp::SystemAnsiCodePage() && !cp::IsAscii(scanned);
  const AnsiString text = foreign ? cp::FromWide(cp::ToWide(scanned, textCodePage), platform::CP_ACP) : scanned;
  // The exclude strings are compared with the converted text, in the form in which it would be
  // stored.
  if (!excludeSet_.empty() && excludeSet_.count(text)) return;
  // The string is left out if it consists entirely of excluded characters: with "-" and "="
  // excluded, "-=-" is dropped and "-a" stays. The test goes byte by byte.
  if (!currentExcludeChars_.empty() &&
      std::all_of(text.begin(), text.end(), [&](char c) { return excludeChar_[static_cast<unsigned char>(c)]; }))
    return;
  PrepareTables();
  NoteRun(kind, fileName);
  const bool wide = main_.Unicode();
  WideString wideText;
  if (wide) wideText = cp::ToWide(text, textCodePage);
  WideString c1, c2;
  auto find = [&](const TTranslationTable& table) {
    if (!wide) return table.Find(std::string_view(text), context1, context2);
    c1 = cp::ToWide(context1, textCodePage);
    c2 = cp::ToWide(context2, textCodePage);
    return table.Find(std::u16string_view(wideText), std::u16string_view(c1), std::u16string_view(c2));
  };
  int row = -1;
  std::uint64_t hash = 0;
  if (scanning_) {
    MakeKey(text, wideText, context1, context2, textCodePage == platform::CP_UTF8);
    hash = std::hash<std::string_view>{}(key_);
    if (TRowInfo* info = FindIndexed(hash)) {
      // Update marked the row unused before scanning; finding its string once is enough to take
      // the mark away.
      info->SetFlag(rfUnused, false);
      AddLocation(*info, kind, fileName, detail1, detail2, detail3);
      return;
    }
  } else {
    row = find(main_);
    if (row >= 0) {
      main_.RowInfo(row).SetFlag(rfUnused, false);
      AddLocation(main_.RowInfo(row), kind, fileName, detail1, detail2, detail3);
      return;
    }
    row = find(pending_);
    if (row >= 0) {
      AddLocation(pending_.RowInfo(row), kind, fileName, detail1, detail2, detail3);
      return;
    }
  }
  // Every row gets its native text plus empty strings for the other columns. With ColumnCount 0
  // and a main table of 3 columns, two empty strings follow the native one; the 1 covers tables
  // without columns.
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
  info.AppendLocation(TLocation{kind, fileName, std::string(detail1), std::string(detail2), std::string(detail3)});
  // key_ still holds this string's key from MakeKey above, and AddIndexed relies on that. Without
  // the entry, the next find of the same string would create a second row.
  if (scanning_) AddIndexed(hash, &info);
  // An update marks the project once and shows its count a few times a second, not for
  // each of thousands of new rows.
  if (!scanning_ || !modifiedShown_) SetModified();
  if (scanning_) modifiedShown_ = true;
  // The count is -1 outside an update, which turns counting and the status text off.
  if (newCount_ >= 0) {
    ++newCount_;
    const auto now = std::chrono::steady_clock::now();
    if (ShowStatus && (!scanning_ || now - statusShown_ >= std::chrono::milliseconds(100))) {
      statusShown_ = now;
      ShowStatus(FormatText("%d new strings added.", {newCount_}), 0);
    }
  }
  // While an update runs, look-ups go by the index: the main table is sorted once, when
  // the scanning is done, instead of after every move.
  if (pending_.RowCount() >= kPendingRows) {
    if (scanning_)
      MoveRows();
    else
      MovePending();
  }
}

// Appended rows break the order that look-ups in the main table depend on outside an update, so
// the sort has to follow the move.
void TDictionaryUpdate::MovePending() {
  MoveRows();
  main_.Sort();
}

// Hands the row objects themselves over without copying them, so that the row pointers in the
// index can go on serving after a move during an update.
void TDictionaryUpdate::MoveRows() {
  if (pending_.RowCount() == 0) return;
  const int count = pending_.RowCount();
  std::vector<std::unique_ptr<TVxCustomStringList>> rows;
  rows.reserve(static_cast<std::size_t>(count));
  // Taking rows from the end leaves the indexes of the remaining ones unchanged. Rows a, b, c come
  // out as c, b, a and are reversed below to their old order.
  for (int i = count - 1; i >= 0; --i) rows.push_back(pending_.ExtractRow(i));
  std::reverse(rows.begin(), rows.end());
  for (auto& r : rows) {
    // IsWide tells which class the object really has, and so which cast is right. The release
    // passes ownership directly to the new pointer.
    if (r->IsWide())
      main_.AddWideRow(std::unique_ptr<TVxWideStringList>(static_cast<TVxWideStringList*>(r.release())));
    else
      main_.AddAnsiRow(std::unique_ptr<TVxStringList>(static_cast<TVxStringList*>(r.release())));
  }
}

void TDictionaryUpdate::AddGroupString(const AnsiString& text, const std::string& group, const std::string& setName) {
  // The set name takes the place of the file name and the group becomes the first detail. Strings
  // of one set thus form one run in NoteRun.
  AddString(lkInclude, text, setName, group, {}, {}, {}, {});
}

void TDictionaryUpdate::AddSourceString(const AnsiString& text, const std::string& fileName) {
  const std::string& name = RecordedName(fileName, !ApplicationKindOf(ApplicationType).CaseSensitiveNames);
  // For application type 9 the recorded name is also the first context, so the same text in two
  // files gets two rows if the table counts that context in its key.
  AddString(lkSource, text, name, {}, {}, {}, ApplicationType == 9 ? std::string_view(name) : std::string_view(), {});
}

void TDictionaryUpdate::AddFormString(const AnsiString& value, const std::string& fileName, const AnsiString& className,
                                      const AnsiString& propertyName, const AnsiString& rootClass,
                                      const AnsiString& componentName) {
  // The details tell where the string was seen, while the root class and component name are passed
  // as contexts and can separate rows with equal text.
  AddString(lkForm, value, RecordedName(fileName, !ApplicationKindOf(ApplicationType).CaseSensitiveNames), className, componentName, propertyName, rootClass, componentName);
}

void TDictionaryUpdate::AddResourceString(const AnsiString& text, int blockKind, const AnsiString& resourceName,
                                          const std::string& fileName) {
  // Resource file names are lower-cased for every application type. The block kind is stored as
  // decimal text in the third detail.
  AddString(lkResource, text, RecordedName(fileName, true), resourceName, {}, std::to_string(blockKind), {}, {});
}

void TDictionaryUpdate::AddHtmlString(const AnsiString& text, const std::string& fileName, const AnsiString& tagName) {
  // The file name is recorded just as the caller gives it, without RecordedName.
  AddString(lkHtml, text, fileName, {}, {}, tagName, {}, {});
}

// No file name is recorded, so all executables share one location, and a row can't tell which of
// them it came from.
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

// Goes through the main table alone; rows still pending are not looked at. The project is marked
// modified only if a row was deleted.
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
      // The kept rows pile up in reverse, so they are put back from the end of the list. Of rows 0
      // to 3 with 1 unused, kept holds 3, 2, 0 and the table gets 0, 2, 3.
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

void TDictionaryUpdate::FileFailed(const std::string& file) {
  complete_ = false;
  // The name is folded in the same way as in InIncompletePlace; a difference between the two would
  // make the look-up miss.
  incompleteFiles_.insert(FoldFileName(UnifySeparators(file)));
}

// The entry's files; what could not be listed is an error that makes the update
// incomplete, a link left out is only told.
const std::vector<std::string>& TDictionaryUpdate::ExpandLogged(TScanFile& entry) {
  // The notes are read after Expand, as they tell what happened while the entry's files were
  // listed.
  const auto& files = entry.Expand();
  for (const TExpandNote& note : entry.Notes) {
    Log.Begin(note.Path);
    switch (note.What) {
      case TExpandNote::MissingDirectory:
        Log.Outcome(FormatText("ERROR: %s", {TranslateText("The directory does not exist")}));
        break;
      case TExpandNote::MissingFile:
        Log.Outcome(FormatText("ERROR: %s", {TranslateText("The file does not exist")}));
        break;
      case TExpandNote::UnreadableDirectory:
        Log.Outcome(FormatText("ERROR: %s", {TranslateText("The directory cannot be read")}));
        break;
      case TExpandNote::LinkLoop:
        Log.Outcome(TranslateText("skipped: a link to a directory scanned already"));
        break;
      case TExpandNote::LinkOutside:
        Log.Outcome(TranslateText("skipped: a link out of the scanned directory"));
        break;
    }
    // A skipped link is logged but doesn't make the update incomplete.
    if (!note.Incomplete()) continue;
    complete_ = false;
    if (note.What == TExpandNote::MissingFile) {
      incompleteFiles_.insert(FoldFileName(UnifySeparators(note.Path)));
    } else {
      std::string dir = FoldFileName(UnifySeparators(note.Path));
      // The closing slash makes the prefix test stop at a whole directory name: "/app/src/" covers
      // "/app/src/sub/a.pas" but not "/app/srcold/a.pas".
      if (dir.empty() || dir.back() != '/') dir += '/';
      incompleteDirectories_.push_back(std::move(dir));
    }
    // Strings of executables carry no file name to match against a missing path, so a flag for the
    // whole kind takes its place.
    if (dynamic_cast<TEXEFile*>(&entry)) executablesIncomplete_ = true;
  }
  return files;
}

// Tells whether an old location may still hold although this update didn't see it. Kinds that
// don't come from source files, such as include strings, are added anew by the update and give
// false.
bool TDictionaryUpdate::InIncompletePlace(const TLocation& location) const {
  if (location.Kind == lkExecutable) return executablesIncomplete_;
  if (!location.IsSourceKind() || location.FileName.empty()) return false;
  const std::string name = FoldFileName(UnifySeparators(location.FileName));
  if (incompleteFiles_.count(name)) return true;
  return std::any_of(incompleteDirectories_.begin(), incompleteDirectories_.end(),
                     [&](const std::string& dir) { return name.compare(0, dir.size(), dir) == 0; });
}

// Every row starts the update without locations; the old ones wait until it is known
// which files could not be read.
void TDictionaryUpdate::StashLocations() {
  oldLocations_.clear();
  oldLocations_.reserve(static_cast<std::size_t>(main_.RowCount()));
  for (int row = 0; row < main_.RowCount(); ++row) {
    TRowInfo& info = main_.RowInfo(row);
    info.SetFlag(rfUnused, false);
    if (info.LocationCount() == 0) continue;
    // Keeps a plain pointer to the row's info. No row may be destroyed until KeepIncompleteRows or
    // the error path in Update has used and dropped these pointers.
    oldLocations_.emplace_back(&info, info.TakeLocations());
    // An unchanged tree gives the row as many places again.
    info.ReserveLocations(oldLocations_.back().second.size());
  }
}

// Must run after the last scan file entry, when all failures are known, and before any row is
// deleted. After a complete scan the old locations are simply dropped.
void TDictionaryUpdate::KeepIncompleteRows() {
  if (!complete_) {
    for (auto& [info, locations] : oldLocations_) {
      bool kept = false;
      for (TLocation& location : locations) {
        if (!InIncompletePlace(location)) continue;
        // A restored location may now stand behind newer ones, so its file is noted as done. A
        // later run over it then checks the row's whole list for duplicates.
        doneRuns_.insert(static_cast<char>(location.Kind) + location.FileName);
        info->AddLocation(std::move(location));
        kept = true;
      }
      if (kept) info->SetFlag(rfUnused, false);
    }
  }
  oldLocations_.clear();
  oldLocations_.shrink_to_fit();
}

void TDictionaryUpdate::ScanEntry(TScanFile& entry) {
  // The types are tried in this order and the first that fits decides. An entry of none of them is
  // passed over without a message.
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
  // The scanner reports its strings to this object, which is how they reach AddSourceString,
  // AddFormString and the others. The job only borrows the entry.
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
    // Strings reported before the error stay in the tables; the old locations of this file are
    // added back to them later by KeepIncompleteRows.
    FileFailed(file);
    Log.Outcome(lineNumbers ? FormatText("ERROR at line %0:d: %1:s", {job.LineNumber, e.what()})
                            : FormatText("ERROR: %s", {e.what()}));
  }
  for (const auto& note : job.Notes) Log.Line(note);
}

void TDictionaryUpdate::ScanSourceEntry(TScanFile& entry) {
  const auto& source = static_cast<const TSourceFile&>(entry);
  for (const auto& file : ExpandLogged(entry)) {
    TScanJob job = JobFor(entry, file);
    ScanLogged(file, job, SourceScannerKind(source.SourceFileType), true);
  }
}

void TDictionaryUpdate::ScanFormEntry(TScanFile& entry) {
  auto& form = static_cast<TFormFile&>(entry);
  const int formKind = ApplicationScanKindOf(ApplicationType).FormKind;
  for (const auto& file : ExpandLogged(entry)) {
    FormMode = fmScan;
    // Points into the entry, so it is reset after the loop, when the entry's files are done.
    CurrentTargets = &form.Targets;
    TScanJob job = JobFor(entry, file);
    job.FormMode = fmScan;
    job.Targets = &form.Targets;
    job.NoDetect = NoDetect;
    job.ClassLists = ClassLists;
    // Each file counts as failed, not merely skipped, so that rows from its earlier scan keep
    // their locations and stay used.
    if (formKind == 0) {
      Log.Begin(RealFileName(file));
      FileFailed(file);
      Log.Outcome(FormatText("ERROR: %s", {TranslateText("The application type has no forms")}));
      continue;
    }
    ScanLogged(file, job, FormScannerKind(formKind), false);
  }
  CurrentTargets = nullptr;
}

void TDictionaryUpdate::ScanExeEntry(TScanFile& entry) {
  for (const auto& file : ExpandLogged(entry)) {
    platform::PeResources image;
    // The entry's other files are still read. Their strings record no file, so every
    // string of an executable stays used when one could not be read.
    if (!image.Open(file)) {
      Log.Begin(RealFileName(file));
      complete_ = false;
      executablesIncomplete_ = true;
      Log.Outcome(FormatText("ERROR: %s", {TranslateText("Not an executable file with resources")}));
      continue;
    }
    Log.Line(TranslateText("Scanning application file"));
    for (const auto& resource : image.StringTables()) {
      for (const auto& text : platform::DecodeStringTable(resource.Data)) {
        if (text.empty()) continue;
        // String tables hold UTF-16, while AddExeString takes 8-bit text, so the text is converted
        // to the system code page first.
        AddExeString(cp::FromWide(text, platform::CP_ACP));
      }
    }
  }
}

void TDictionaryUpdate::ScanResourceEntry(TScanFile& entry) {
  for (const auto& file : ExpandLogged(entry)) {
    TScanJob job = JobFor(entry, file);
    ScanLogged(file, job, skResourceScript, true);
  }
}

// Splits each line at the separator and adds the chosen fields as source strings. Quotes have no
// meaning here, so a separator between quotes splits too.
void TDictionaryUpdate::ScanTextEntry(TScanFile& entry) {
  const auto& text = static_cast<const TTextFile&>(entry);
  const char separator = text.SeparatorChar();
  for (const auto& file : ExpandLogged(entry)) {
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
        // For "a;b;c" and ";" the fields start at 0, 2 and 4, and the last one runs to the end of
        // the line. A separator at the end of the line yields one more, empty field, which
        // AddString ignores.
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
      FileFailed(file);
      Log.Outcome(FormatText("ERROR at line %0:d: %1:s", {lineNumber, e.what()}));
    }
  }
}

// Adds the project's language names and the countries where those languages are spoken, as listed
// by the system's locales. Several locales may give the same country; AddString merges them into
// one row.
std::vector<std::string> TDictionaryUpdate::AddLanguageNames() {
  std::vector<std::string> lost;
  if (!Languages || Languages->empty()) return lost;
  // The names are UTF-8; the native column holds 8-bit text in its language's code page
  // (a Unicode table takes them from the system code page, as every added string).
  int codePage = main_.Unicode() ? platform::CP_ACP : (*Languages)[0].CodePage;
  if (!cp::IsAvailable(codePage)) codePage = platform::CP_ACP;
  // CP_ACP is a placeholder rather than a real code page number, so the message shows the number
  // it stands for.
  const int shownCodePage = codePage == platform::CP_ACP ? cp::SystemAnsiCodePage() : codePage;
  auto add = [&](const std::string& name, const char* group) {
    const AnsiString text = cp::FromUtf8(name, codePage);
    // Converting there and back shows whether the code page can hold the name. If a character was
    // replaced on the way, the result differs and the name is reported instead of added damaged.
    if (cp::ToUtf8(text, codePage) != name) {
      lost.push_back(FormatText("%0:s cannot be written in code page %1:d and is left out", {name, shownCodePage}));
      return;
    }
    AddGroupString(text, group, "System");
  };
  // A first entry without a primary language is skipped. A later entry without one still adds its
  // name, but no countries.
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

// Runs the steps in a fixed order: set old locations aside, sort, index, scan, restore what
// couldn't be read, add the group strings, exclude, then merge and sort. An exception that gets
// past the handling of single files leaves through the catch block, which brings the tables back
// into a usable state and throws it on.
void TDictionaryUpdate::Update(const std::string& logFileName) {
  if (ClearUndo) ClearUndo();
  StashLocations();
  // Look-ups halve the main table; a table sorted already stays as it is.
  main_.Sort();
  complete_ = true;
  incompleteFiles_.clear();
  incompleteDirectories_.clear();
  executablesIncomplete_ = false;
  scanning_ = true;
  modifiedShown_ = false;
  statusShown_ = {};
  // Follows the sort, because of several rows with one key the index keeps the first in table
  // order.
  BuildIndex();
  runKind_ = -1;
  runFile_.clear();
  doneRuns_.clear();
  // Both cached names are emptied together, since the project directory may have changed since the
  // last update.
  lastRawName_.clear();
  lastRecordedName_.clear();
  Log.Open(logFileName);
  try {
    Log.Line(TranslateText("Start scanning..."));
    newCount_ = 0;
    if (ShowStatus) ShowStatus(TranslateText("Updating the dictionary..."), 0);
    // Every row is presumed unused until AddString meets its string or KeepIncompleteRows restores
    // one of its locations.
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
    // Without this reset the excluded characters of the last entry would also filter the include
    // strings, language names and project strings.
    SetCurrentExcludeChars({});
    KeepIncompleteRows();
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
    // Deleting rows ends the look-up by key.
    scanning_ = false;
    // The index holds plain pointers to rows, and those of deleted rows would dangle, so it goes
    // before the first ExcludeString.
    index_.clear();
    indexKeys_.clear();
    Log.Begin(TranslateText("Excluding strings"));
    for (const auto& s : excludeList_) ExcludeString(s);
    Log.Outcome(TranslateText("OK"));
    ProgressEnd();
    const std::string added = FormatText("%d new strings added", {newCount_});
    if (ShowStatus) ShowStatus(TranslateText("Dictionary updated. ") + added, 3000);
    // Saved first, because -1 switches the counting off again.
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
    scanning_ = false;
    index_.clear();
    // An update cut short has not scanned what it did not reach: nothing is unused.
    complete_ = false;
    for (int row = 0; row < main_.RowCount(); ++row) main_.RowInfo(row).SetFlag(rfUnused, false);
    // Locations go back through the checking AddLocation, since the scan may already have found
    // the same place again. If KeepIncompleteRows has run, the list is empty and nothing happens
    // here.
    for (auto& [info, locations] : oldLocations_)
      for (TLocation& location : locations) info->AddLocation(std::move(location));
    oldLocations_.clear();
    SetCurrentExcludeChars({});
    // The rows found before the interruption are kept and sorted in, as scanning_ is off and
    // look-ups go by the sorted table again.
    MovePending();
    if (RebuildPages) RebuildPages();
    Log.Close();
    throw;
  }
  scanning_ = false;
  index_ = {};
  indexKeys_ = {};
  // Brings over the last rows that didn't fill a batch of kPendingRows and does the sort that was
  // put off during scanning. The pages are rebuilt afterwards, so they show the final order.
  MovePending();
  if (RebuildPages) RebuildPages();
  Log.Close();
}

}  // namespace pd
