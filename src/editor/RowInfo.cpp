/*
 * Keeps a row's context, flags, comment and locations, and tells the owning row when the context
 * may have changed. Comment and locations live in a block made on first need, so readers must cope
 * with its absence. Duplicate locations are found by a plain search in short lists and through a
 * hash index in long ones. That index holds positions in the list, so code that removes or
 * reorders locations must drop it.
 */
#include "editor/RowInfo.h"

#include <algorithm>

#include "editor/CustomStringList.h"
#include "editor/FilePaths.h"
#include "platform/Error.h"

namespace pd {

// owner_ is left null, so changes to the copy notify no row.
TRowInfo::TRowInfo(const TRowInfo& other) : context_(other.context_), flags_(other.flags_) { CopyExtra(other); }

void TRowInfo::CopyExtra(const TRowInfo& source) {
  if (!source.extra_) {
    extra_.reset();
    return;
  }
  TExtra& e = Extra();
  e.comment = source.extra_->comment;
  e.locations = source.extra_->locations;
  // The index is not copied; AddLocation builds a new one when it next needs it.
  e.index.reset();
}

const std::string& TRowInfo::NoComment() {
  static const std::string none;
  return none;
}

const std::vector<TLocation>& TRowInfo::NoLocations() {
  static const std::vector<TLocation> none;
  return none;
}

void TRowInfo::SetComment(std::string comment) {
  // Clearing a comment that was never set must not allocate the block.
  if (comment.empty() && !extra_) return;
  Extra().comment = std::move(comment);
}

TRowInfo& TRowInfo::operator=(const TRowInfo& other) {
  Assign(other);
  return *this;
}

// The target keeps its own owner_, which is told once context, flags and extras are all in place.
void TRowInfo::Assign(const TRowInfo& source) {
  if (&source == this) return;
  context_ = source.context_;
  flags_ = source.flags_;
  CopyExtra(source);
  ContextChanged();
}

void TRowInfo::SetContext(const TVxContext& context) {
  context_ = context;
  ContextChanged();
}

void TRowInfo::SetContext(std::string context1, std::string context2) {
  context_.Context1 = std::move(context1);
  context_.Context2 = std::move(context2);
  ContextChanged();
}

void TRowInfo::SetFlag(std::uint8_t flag, bool on) {
  SetFlags(on ? (flags_ | flag) : (flags_ & ~flag));
}

const TLocation& TRowInfo::Locations(int index) const {
  // With no block the count is 0, so every index throws before extra_ is dereferenced.
  if (index < 0 || index >= LocationCount()) throw ERangeError("Out of location range");
  return extra_->locations[static_cast<std::size_t>(index)];
}

namespace {

// The 33rd location is the first to go through the index.
constexpr std::size_t kIndexedFrom = 32;

std::uint64_t HashOf(const TLocation& l) {
  std::uint64_t h = std::hash<std::string>{}(l.FileName) ^ l.Kind;
  for (const std::string* detail : {&l.Detail1, &l.Detail2, &l.Detail3})
    h = (h ^ std::hash<std::string>{}(*detail)) * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
  // Mixing after each detail makes the order count: the same text in Detail1 and in Detail2
  // normally gives different hashes.
  return h;
}

}  // namespace

bool TRowInfo::AddLocation(TLocation location) {
  auto& locations = Extra().locations;
  auto& index = extra_->index;
  if (locations.size() < kIndexedFrom) {
    if (std::find(locations.begin(), locations.end(), location) != locations.end()) return false;
    locations.push_back(std::move(location));
    return true;
  }
  if (!index) {
    index = std::make_unique<std::unordered_map<std::uint64_t, std::uint32_t>>();
    index->reserve(locations.size() * 2);
    // try_emplace keeps the first position for a repeated hash.
    for (std::size_t i = 0; i < locations.size(); ++i)
      index->try_emplace(HashOf(locations[i]), static_cast<std::uint32_t>(i));
  }
  // The position is entered before the push, so it equals the current size. A new hash proves that
  // no equal location is listed, since equal ones hash alike.
  const auto [at, added] = index->try_emplace(HashOf(location), static_cast<std::uint32_t>(locations.size()));
  if (!added) {
    if (locations[at->second] == location) return false;
    // Another location with the same hash: the whole list decides.
    if (std::find(locations.begin(), locations.end(), location) != locations.end()) return false;
  }
  locations.push_back(std::move(location));
  return true;
}

void TRowInfo::AppendLocation(TLocation location) {
  auto& locations = Extra().locations;
  auto& index = extra_->index;
  // An existing index must learn of this location too, or a later AddLocation could take an equal
  // one for new.
  if (index) index->try_emplace(HashOf(location), static_cast<std::uint32_t>(locations.size()));
  locations.push_back(std::move(location));
}

bool TRowInfo::AddLocation(std::uint8_t kind, std::string_view fileName, std::string_view detail1,
                           std::string_view detail2, std::string_view detail3) {
  return AddLocation(TLocation{kind, std::string(fileName), std::string(detail1), std::string(detail2),
                               std::string(detail3)});
}

bool TRowInfo::InFile(std::string_view name) const {
  const auto& locations = LocationList();
  return std::any_of(locations.begin(), locations.end(),
                     [&](const TLocation& l) { return SameFileName(RemoveFileExt(l.FileName), name); });
}

bool TRowInfo::IsTranslationFile() const {
  const auto& locations = LocationList();
  return std::any_of(locations.begin(), locations.end(),
                     [](const TLocation& l) { return l.Kind == lkSource || l.Kind == lkForm; });
}

void TRowInfo::ContextChanged() {
  if (owner_) owner_->KeyChanged();
}

}  // namespace pd
