#include "editor/TestStrings.h"

#include <map>
#include <memory>
#include <mutex>

#include "editor/DictionaryGrid.h"
#include "editor/Progress.h"
#include "platform/CodePage.h"

namespace pd {
namespace {

namespace cp = platform::CodePage;

// ASCII text needs no converter where the code page's lower half is ASCII.
bool AsciiBytes(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

void ToWide(std::string_view s, int codePage, bool asciiCompatible, WideString& out) {
  if (asciiCompatible && AsciiBytes(s)) {
    out.assign(s.begin(), s.end());
    return;
  }
  cp::ToWide(s, codePage, out);
}

// The bytes of each character of the basic plane a code page holds exactly, read once from
// its converter: a fill of a million cells would otherwise convert each one twice.
class TEncodeTable {
 public:
  explicit TEncodeTable(int codePage) : map_(0x10000, 0) {
    std::vector<int> leads;
    for (int b = 1; b < 256; ++b) {
      const std::string bytes(1, static_cast<char>(b));
      if (!Add(bytes, codePage)) leads.push_back(b);
    }
    for (int lead : leads)
      for (int trail = 0x40; trail < 0xFF; ++trail)
        Add(std::string{static_cast<char>(lead), static_cast<char>(trail)}, codePage);
  }
  // False when a character is not in the table (the slow way then decides).
  bool Encode(std::u16string_view w, AnsiString& out) const {
    out.resize(w.size() * 2);
    std::size_t n = 0;
    for (const char16_t c : w) {
      const std::uint32_t v = map_[c];
      if (!v) return false;
      if (v & kDouble) out[n++] = static_cast<char>((v >> 8) & 0xFF);
      out[n++] = static_cast<char>(v & 0xFF);
    }
    out.resize(n);
    return true;
  }
  static const TEncodeTable& Of(int codePage) {
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<TEncodeTable>> tables;
    std::lock_guard lock(mutex);
    auto& table = tables[codePage];
    if (!table) table = std::make_unique<TEncodeTable>(codePage);
    return *table;
  }

 private:
  static constexpr std::uint32_t kSingle = 0x10000, kDouble = 0x20000;
  bool Add(const std::string& bytes, int codePage) {
    const WideString w = cp::ToWide(bytes, codePage);
    if (w.size() != 1 || w[0] == 0xFFFD || w[0] == 0 || (w[0] >= 0xD800 && w[0] <= 0xDFFF)) return false;
    // Only mappings that go both ways: a one-way decoding encodes to other bytes.
    if (cp::FromWide(w, codePage) != bytes) return false;
    std::uint32_t& v = map_[w[0]];
    if (!v) {
      const std::uint32_t first = static_cast<unsigned char>(bytes[0]);
      v = bytes.size() == 1 ? (kSingle | first) : (kDouble | first << 8 | static_cast<unsigned char>(bytes[1]));
    }
    return true;
  }
  std::vector<std::uint32_t> map_;
};

// False when the code page cannot hold the text exactly.
bool FromWide(std::u16string_view w, int codePage, const TEncodeTable* table, AnsiString& out, WideString& back) {
  if (table && table->Encode(w, out)) return true;
  out = cp::FromWide(w, codePage);
  cp::ToWide(out, codePage, back);
  return back == w;
}

std::vector<int> ColumnsOf(const TVxDictionaryGrid& grid, int column) {
  std::vector<int> columns;
  if (column >= 0) {
    if (column > 0 && column < grid.LanguageCount()) columns.push_back(column);
    return columns;
  }
  for (int c = 1; c < grid.LanguageCount(); ++c) columns.push_back(c);
  return columns;
}

// Progress by percent, as a row count would show it, without a message per row.
class TPercentSteps {
 public:
  TPercentSteps(TProgress* progress, long long total) : progress_(progress), total_(total) {
    if (progress_) progress_->Start(100);
  }
  void Step() {
    if (!progress_ || total_ <= 0) return;
    const long long percent = ++done_ * 100 / total_;
    while (shown_ < percent) {
      progress_->Step();
      ++shown_;
    }
  }
  void End() {
    if (progress_) progress_->End();
  }

 private:
  TProgress* progress_;
  long long total_, done_ = 0, shown_ = 0;
};

template <typename Action>
TTestStringsCount ForEachCell(TVxDictionaryGrid& grid, int column, TProgress* progress, Action&& action) {
  TTestStringsCount count;
  count.Cells.assign(static_cast<std::size_t>(grid.LanguageCount()), 0);
  count.Unencodable = count.Cells;
  const std::vector<int> columns = ColumnsOf(grid, column);
  TTranslationTable& table = grid.Table();
  TPercentSteps steps(progress, static_cast<long long>(table.RowCount()) * static_cast<long long>(columns.size()));
  grid.BeginUpdate();
  try {
    for (int c : columns) action(c, count, steps);
  } catch (...) {
    grid.EndUpdate();
    throw;
  }
  grid.EndUpdate();
  grid.ClearUndo();
  steps.End();
  return count;
}

}  // namespace

TTestStringsCount FillTestStrings(TVxDictionaryGrid& grid, int column, TProgress* progress) {
  return ForEachCell(grid, column, progress, [&grid](int c, TTestStringsCount& count, TPercentSteps& steps) {
    TVxEditLanguage& language = grid.Languages(c);
    language.FilledTest = language.FillTest;
    TTranslationTable& table = grid.Table();
    const int rows = table.RowCount();
    if (language.FillTest.Type() == vxttNone) {
      for (int row = 0; row < rows; ++row) steps.Step();
      return;
    }
    const TVxTest& test = *language.FillTest;
    const bool unicode = table.Unicode();
    const int nativeCodePage = grid.CodePageOf(0), codePage = grid.CodePageOf(c);
    const bool nativeAscii = cp::IsAsciiCompatible(nativeCodePage);
    const TEncodeTable* columnTable = cp::IsAvailable(codePage) ? &TEncodeTable::Of(codePage) : nullptr;
    WideString native, back, text;
    for (int row = 0; row < rows; ++row) {
      steps.Step();
      if (table.RowInfo(row).Flags() & rfDoNotTranslate) continue;
      if (unicode) {
        const TVxWideStringList& strings = table.WideRow(row);
        if (!strings.Strings(c).empty()) continue;
        test.TransformTo(strings.Strings(0), text);
        // A generated text equal to the native would look like a translation.
        if (text == strings.Strings(0)) continue;
        table.WideRow(row).Put(c, text);
      } else {
        const TVxStringList& strings = table.AnsiRow(row);
        if (!strings.Strings(c).empty()) continue;
        ToWide(strings.Strings(0), nativeCodePage, nativeAscii, native);
        test.TransformTo(native, text);
        if (text == native) continue;
        AnsiString bytes;
        // Never a "?" for a character the column's code page lacks.
        if (!FromWide(text, codePage, columnTable, bytes, back)) {
          ++count.Unencodable[static_cast<std::size_t>(c)];
          continue;
        }
        table.AnsiRow(row).Put(c, std::move(bytes));
      }
      grid.UpdateCellCodes(c, row);
      ++count.Cells[static_cast<std::size_t>(c)];
    }
  });
}

TTestStringsCount RemoveTestStrings(TVxDictionaryGrid& grid, int column, TProgress* progress) {
  return ForEachCell(grid, column, progress, [&grid](int c, TTestStringsCount& count, TPercentSteps& steps) {
    TVxEditLanguage& language = grid.Languages(c);
    TTranslationTable& table = grid.Table();
    const int rows = table.RowCount();
    if (language.FilledTest.Type() == vxttNone) {
      for (int row = 0; row < rows; ++row) steps.Step();
      return;
    }
    const TVxTest& test = *language.FilledTest;
    const bool unicode = table.Unicode();
    const int nativeCodePage = grid.CodePageOf(0), codePage = grid.CodePageOf(c);
    const bool nativeAscii = cp::IsAsciiCompatible(nativeCodePage);
    const TEncodeTable* columnTable = cp::IsAvailable(codePage) ? &TEncodeTable::Of(codePage) : nullptr;
    WideString native, back, text;
    AnsiString bytes;
    for (int row = 0; row < rows; ++row) {
      steps.Step();
      if (table.RowInfo(row).Flags() & rfDoNotTranslate) continue;
      if (unicode) {
        const TVxWideStringList& strings = table.WideRow(row);
        const WideString& cell = strings.Strings(c);
        if (cell.empty()) continue;
        test.TransformTo(strings.Strings(0), text);
        if (text == strings.Strings(0) || cell != text) continue;
        table.WideRow(row).Put(c, WideString());
      } else {
        const TVxStringList& strings = table.AnsiRow(row);
        const AnsiString& cell = strings.Strings(c);
        if (cell.empty()) continue;
        ToWide(strings.Strings(0), nativeCodePage, nativeAscii, native);
        test.TransformTo(native, text);
        if (text == native || !FromWide(text, codePage, columnTable, bytes, back) || cell != bytes) continue;
        table.AnsiRow(row).Put(c, AnsiString());
      }
      grid.UpdateCellCodes(c, row);
      ++count.Cells[static_cast<std::size_t>(c)];
    }
    language.FilledTest.Reset();
  });
}

TTestMenuRules TestMenuRules(const ProjectState& state, const TVxDictionaryGrid& grid, int column, bool popup) {
  TTestMenuRules r;
  r.TestsVisible = state.Mode != pmGlossary;
  r.TestsProperties = !grid.TranslateOnly;
  for (int c = 1; c < grid.LanguageCount(); ++c) {
    r.TestsFill = r.TestsFill || grid.Languages(c).FillTest.Type() != vxttNone;
    r.TestsRemove = r.TestsRemove || grid.Languages(c).FilledTest.Type() != vxttNone;
  }
  r.TestAvailable =
      state.Opened && !state.ReadOnly() && state.Mode != pmGlossary && (!popup || state.Mode == pmProject);
  if (r.TestAvailable && column >= 0 && column < grid.LanguageCount()) {
    const TVxEditLanguage& language = grid.Languages(column);
    r.TestProperties = language.PrimaryLanguage != 0;
    r.TestFill = language.FillTest.Type() != vxttNone;
    r.TestRemove = language.FilledTest.Type() != vxttNone;
  }
  return r;
}

}  // namespace pd
