#pragma once
// What a dictionary row carries besides its strings: its context, flags, comment and the
// places where its native string was found. Owned by its row.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "editor/Location.h"
#include "model/Context.h"

namespace pd {

// Row flags.
inline constexpr std::uint8_t rfUnused = 1;          // not found by the last update
inline constexpr std::uint8_t rfNonAscii = 2;        // the native text holds characters above 127
inline constexpr std::uint8_t rfDoNotTranslate = 4;
inline constexpr std::uint8_t rfInGlossary = 8;      // the native text is in the custom glossary
inline constexpr std::uint8_t rfMessageString = 16;  // a message with format placeholders
inline constexpr std::uint8_t rfAllFlags = 31;

class TVxCustomStringList;

class TRowInfo {
 public:
  TRowInfo() = default;
  explicit TRowInfo(TVxContext context) : context_(std::move(context)) {}
  // Copies belong to no row.
  TRowInfo(const TRowInfo& other);
  TRowInfo& operator=(const TRowInfo& other);
  ~TRowInfo() = default;

  // Context, flags, comment and copies of the locations.
  void Assign(const TRowInfo& source);

  const TVxContext& Context() const { return context_; }
  void SetContext(const TVxContext& context);
  void SetContext(std::string context1, std::string context2);

  // Bits 0 to 4; higher bits are dropped.
  std::uint8_t Flags() const { return flags_; }
  void SetFlags(int flags) { flags_ = static_cast<std::uint8_t>(flags & rfAllFlags); }
  bool HasFlag(std::uint8_t flag) const { return (flags_ & flag) != 0; }
  void SetFlag(std::uint8_t flag, bool on);

  const std::string& Comment() const { return extra_ ? extra_->comment : NoComment(); }
  void SetComment(std::string comment);

  int LocationCount() const { return extra_ ? static_cast<int>(extra_->locations.size()) : 0; }
  const TLocation& Locations(int index) const;  // ERangeError outside the list
  const std::vector<TLocation>& LocationList() const { return extra_ ? extra_->locations : NoLocations(); }
  // An equal location (all five members) is not added twice; false then.
  bool AddLocation(TLocation location);
  bool AddLocation(std::uint8_t kind, std::string_view fileName, std::string_view detail1 = {},
                   std::string_view detail2 = {}, std::string_view detail3 = {});
  void ClearLocations() {
    if (!extra_) return;
    extra_->locations.clear();
    extra_->index.reset();
  }
  void ReserveLocations(std::size_t count) {
    if (count > 0) Extra().locations.reserve(count);
  }
  // Without the look for an equal one: for callers that know it is new.
  void AppendLocation(TLocation location);
  // The locations handed over; the row has none after.
  std::vector<TLocation> TakeLocations() {
    if (!extra_) return {};
    extra_->index.reset();
    return std::exchange(extra_->locations, {});
  }

  // Some location's file without its extension equals the name (case-insensitive).
  bool InFile(std::string_view name) const;
  // Some location is a source literal or a form property (kind 1 or 2).
  bool IsTranslationFile() const;

 private:
  friend class TVxCustomStringList;
  void ContextChanged();

  // Comment and locations, which most rows of a loaded dictionary lack: made when the
  // first is set, so that a table of millions of rows does not carry them empty.
  struct TExtra {
    std::string comment;
    std::vector<TLocation> locations;
    // A row found in many places (a string shared by thousands of files) looks for an
    // equal location by hash: the first location of each hash, made when the list grows
    // long.
    std::unique_ptr<std::unordered_map<std::uint64_t, std::uint32_t>> index;
  };
  TExtra& Extra() {
    if (!extra_) extra_ = std::make_unique<TExtra>();
    return *extra_;
  }
  void CopyExtra(const TRowInfo& source);
  static const std::string& NoComment();
  static const std::vector<TLocation>& NoLocations();

  TVxContext context_;
  std::uint8_t flags_ = 0;
  std::unique_ptr<TExtra> extra_;
  // The row whose keys include this context.
  TVxCustomStringList* owner_ = nullptr;
};

}  // namespace pd
