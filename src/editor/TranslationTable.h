#pragma once
// A string table sorted and searched by its keys: the native string and, as ContextFlags
// selects, the context parts, compared case-sensitively in the comparison locale.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/StringTable.h"
#include "platform/Collator.h"
#include "platform/Locale.h"
#include "platform/Stream.h"

namespace pd {

class TTranslationTable : public TStringTable {
 public:
  TTranslationTable();
  ~TTranslationTable() override;

  platform::LCID ComparisonLocale() const { return comparisonLocale_; }
  void SetComparisonLocale(platform::LCID lcid) { comparisonLocale_ = lcid; }
  // Off: the keys are the native strings alone, whatever ContextFlags says.
  bool UseContext() const { return useContext_; }
  void SetUseContext(bool use) { useContext_ = use; }
  int KeyFlags() const override { return useContext_ ? ContextFlags() : 0; }

  // By native string, then each run of equal native strings by the full key.
  void Sort();
  // This table's rows were made from the source's one for one, in its order, with the
  // same native texts (a change of the languages): when the source is sorted as it
  // stands, its order and key hashes are taken and true returned; otherwise nothing
  // changes and false is returned.
  bool TakeOrderOf(const TTranslationTable& source);
  // The row with the key, or -1. 8-bit text is in the system code page (a UTF-16 table
  // keeps its rows' contexts in UTF-8, but these are searched by the 8-bit form).
  int Find(std::string_view native, std::string_view context1 = {}, std::string_view context2 = {}) const;
  int Find(std::u16string_view native, std::u16string_view context1 = {}, std::u16string_view context2 = {}) const;
  AnsiString Native(int row, int codePage = 0) const;

  // Two columns from a tab-separated text file: field 0 and field `column` of every line.
  // A UTF-16 file (with a byte order mark of either order) gives a UTF-16 table.
  void LoadFromFile(const std::string& fileName, int column);
  void LoadFromText(std::string_view bytes, int column);
  // Two columns, 0 and `column`, of a binary string table: u16 column count, u16 row
  // count, a Unicode byte, then per row and column a u16 length and its characters.
  void LoadFromStream(platform::Stream& stream, int column);

 private:
  struct Query;
  struct Params {
    platform::LCID lcid = 0;
    int flags = -1;
    bool unicode = false;
    int codePage = 0;
    bool operator==(const Params&) const = default;
  };
  // A slot of the look-up that Sort builds: the hash of a key's text and the first row
  // with that text.
  struct Slot {
    std::uint64_t hash;
    std::uint32_t row;
  };

  void Refresh() const;
  const platform::Collator& Comparer() const;
  const std::string& NativeKey(const TVxCustomStringList& row) const;
  const std::string& QueryNativeKey(const Query& q) const;
  bool SameFullKey(const TVxCustomStringList& row, const Query& q) const;
  void KeyText(const TVxCustomStringList& row, WideString& native, WideString& full) const;
  void MergeAppended();
  bool KeepOrder();
  void RecordSortState();
  void BuildLookup() const;
  int FindQuery(Query& q) const;
  int FindLinear(const Query& q) const;
  int FindBinary(const Query& q) const;
  int FindHashed(const Query& q) const;
  void Commit(bool unicode, std::vector<std::unique_ptr<TVxCustomStringList>> rows);

  platform::LCID comparisonLocale_ = platform::LOCALE_USER_DEFAULT;
  bool useContext_ = true;
  mutable std::optional<platform::Collator> collator_;
  mutable Params params_;
  mutable std::uint64_t epoch_ = 0;
  // What the last sort or merge left: hashes_ holds the hash of every row by position, and
  // while only rows were appended since (mergeWrites_, mergeAppends_) the rows after
  // sortedRows_ can be merged in.
  std::vector<std::uint64_t> hashes_;
  std::uint64_t mergeWrites_ = 0;
  std::uint64_t mergeAppends_ = 0;
  std::size_t sortedRows_ = 0;
  bool hasSortState_ = false;
  // The hashed look-up, valid while KeyWrites() equals lookupWrites_. A full sort builds
  // it; after a merge it waits until the binary searches have cost about as much.
  mutable std::vector<Slot> lookup_;
  mutable std::uint64_t lookupWrites_ = 0;
  mutable bool hasLookup_ = false;
  mutable std::size_t binaryFinds_ = 0;
};

}  // namespace pd
