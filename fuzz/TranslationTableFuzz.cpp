// The string table loaders on arbitrary input: the first byte picks the loader and the
// column, the rest is the stream or the file. A loaded table is sorted and searched, and
// every row must be found by its own native string, before and after sorting and after
// rows were added to the sorted table.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "editor/TranslationTable.h"
#include "platform/Error.h"
#include "platform/Stream.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void Search(const pd::TTranslationTable& table) {
  const int rows = table.RowCount() < 64 ? table.RowCount() : 64;
  for (int i = 0; i < rows; ++i) {
    const std::u16string native = table.WideCell(0, i);
    const int found = table.Find(std::u16string_view(native));
    Check(found >= 0 && table.WideCell(0, found) == native);
    if (!table.Sorted()) Check(found <= i);
    if (!table.Unicode()) Check(table.Find(std::string_view(table.AnsiCell(0, i))) >= 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool stream = data[0] & 1;
  const int column = (data[0] >> 1) & 3;
  pd::TTranslationTable table;
  try {
    if (stream) {
      pd::platform::MemoryStream input(data + 1, size - 1);
      table.LoadFromStream(input, column);
    } else {
      table.LoadFromText(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), column);
    }
  } catch (const pd::EVxError&) {
    Check(table.RowCount() == 0);  // a failed load leaves the table as it was
    return 0;
  }
  Check(table.RowCount() == 0 || table.ColumnCount() == 2);
  Search(table);
  table.Sort();
  Search(table);
  // Rows added after the sort are sorted in.
  if (table.RowCount() > 0) {
    const int first = table.RowCount();
    for (int i = 0; i < 2 && i < first; ++i) {
      if (table.Unicode()) {
        table.AddWideRow(std::make_unique<pd::TVxWideStringList>(
            std::initializer_list<std::u16string_view>{table.WideCell(0, i * (first - 1)), u"added"}));
      } else {
        table.AddAnsiRow(std::make_unique<pd::TVxStringList>(
            std::initializer_list<std::string_view>{table.AnsiCell(0, i * (first - 1)), "added"}));
      }
    }
    table.Sort();
    Search(table);
  }
  return 0;
}
