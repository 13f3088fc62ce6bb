/*
 * Walks a binary VCL form and hands its strings to callbacks, along with the class, property, root
 * class and component they belong to. The constructor loads the file and leaves pos_ just behind
 * the signature; ReadForm then descends through the components, each with its properties first and
 * its children after. A value has to be consumed to its exact end even when nothing in it is
 * reported, because the next item is found only by where the last one stopped. className_,
 * propertyName_ and componentName_ hold the current place for Report, which stays silent while
 * quiet_ is above zero. Tree and list view blocks are decoded through a cursor of their own, so
 * damage inside one costs that property and not the form.
 */
#include "scanning/DFMReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "model/Exceptions.h"
#include "model/TargetProperties.h"
#include "model/Translate.h"
#include "platform/CodePage.h"
#include "platform/Error.h"

namespace pd {

namespace {

// Real forms nest a few dozen levels; a damaged one must not exhaust the stack.
constexpr int kMaxDepth = 256;

// Puts the number together byte by byte, so neither alignment nor the host's byte order matters:
// 01 02 00 00 gives 1 + 2 * 256 = 513. The caller must make sure that four bytes exist from at on.
std::uint32_t LittleEndian32(std::string_view bytes, std::size_t at) {
  const auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
  return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

bool Listed(const std::vector<AnsiString>& names, std::string_view className) {
  return std::any_of(names.begin(), names.end(), [&](const AnsiString& n) { return SameTextAscii(n, className); });
}

// Reads the whole file; forms are small and every length is then checked against one size.
std::string ReadWholeFile(const std::string& fileName) {
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EInOutError("Could not open the file " + fileName);
  std::string data;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // A signal that interrupts the read is no failure; the same read is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      throw EInOutError("Could not read the file " + fileName);
    }
    if (got == 0) break;
    data.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return data;
}

// Bounds-checked reads over the bytes of a tree or list view block.
class ByteCursor {
 public:
  explicit ByteCursor(std::string_view data) : data_(data) {}
  std::string_view Bytes(std::uint64_t count) {
    // pos_ stays within data_, so the subtraction cannot wrap, while pos_ + count could overflow
    // with a damaged count.
    if (count > data_.size() - pos_) throw EInOutError(TranslateText("Stream read error"));
    const std::string_view out = data_.substr(pos_, static_cast<std::size_t>(count));
    pos_ += static_cast<std::size_t>(count);
    return out;
  }
  std::uint32_t U32() { return LittleEndian32(Bytes(4), 0); }
  AnsiString ShortString() {
    const auto length = static_cast<unsigned char>(Bytes(1)[0]);
    return AnsiString(Bytes(length));
  }

 private:
  std::string_view data_;
  std::size_t pos_ = 0;
};

// Node record: four image indexes, data pointer, child count, then the text.
constexpr std::size_t kNodeChildCount = 20;
constexpr std::size_t kNodeText = 24;

// Reads a node and then its subtree: the children's records follow their parent's in the stream,
// each with its own size in front. A damaged child count cannot loop for long, since every child
// consumes bytes and the cursor throws when they run out.
void DecodeNode(ByteCursor& cursor, const std::function<void(const AnsiString&)>& report, int depth) {
  if (depth > kMaxDepth) throw EInOutError(TranslateText("Tree nodes nested too deeply"));
  const std::string_view record = cursor.Bytes(cursor.U32());
  if (record.size() <= kNodeText) throw EInOutError(TranslateText("Stream read error"));
  const std::size_t length = static_cast<unsigned char>(record[kNodeText]);
  // The size test above keeps this subtraction from wrapping. A record of 30 bytes leaves 30 - 24
  // - 1 = 5 for the text; a shorter text is accepted and the bytes after it are ignored.
  if (length > record.size() - kNodeText - 1) throw EInOutError(TranslateText("Stream read error"));
  report(AnsiString(record.substr(kNodeText + 1, length)));
  const std::uint32_t children = LittleEndian32(record, kNodeChildCount);
  for (std::uint32_t i = 0; i < children; ++i) DecodeNode(cursor, report, depth + 1);
}

}  // namespace

bool TVclClassLists::IsTreeView(std::string_view className) const { return Listed(TreeViews, className); }
bool TVclClassLists::IsListView(std::string_view className) const { return Listed(ListViews, className); }

bool IsTextForm(const std::string& fileName) {
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  // A file that cannot be opened counts as text, so the caller learns of the failure only when it
  // opens the file itself.
  if (fd < 0) return true;
  char head[4] = {};
  std::size_t have = 0;
  // One read may deliver fewer bytes than asked for. A file shorter than four bytes ends the loop
  // early and counts as text unless it starts with 0xFF.
  while (have < sizeof head) {
    const ssize_t got = ::read(fd, head + have, sizeof head - have);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    have += static_cast<std::size_t>(got);
  }
  ::close(fd);
  if (have >= 1 && static_cast<unsigned char>(head[0]) == 0xFF) return false;
  // Forms saved without the resource header start with the signature itself.
  return !(have == 4 && std::string_view(head, 4) == "TPF0");
}

// The class has to be known first, because tree and list views both use the name "Items.Data" for
// different layouts. A class found in both lists is treated as a tree view. Property names must
// match exactly, including case.
TViewItemsLayout ViewItemsLayout(const TVclClassLists& lists, std::string_view className,
                                 std::string_view propertyName) {
  if (lists.IsTreeView(className)) {
    if (propertyName == "Items.Data") return TViewItemsLayout::TreeData;
    if (propertyName == "Items.NodeData") return TViewItemsLayout::TreeNodeData;
  } else if (lists.IsListView(className)) {
    if (propertyName == "Items.Data") return TViewItemsLayout::ListData;
    if (propertyName == "Items.ItemData") return TViewItemsLayout::ListItemData;
  }
  return TViewItemsLayout::None;
}

namespace form_rules {

bool JoinsListItems(std::string_view className) { return className == "TMemo"; }

bool StripsLevelTabs(std::string_view className, std::string_view propertyName) {
  return className == "TOutline" && propertyName == "Lines.Nodes";
}

// For a string of tabs alone the search gives npos, which min turns into the full size, so
// everything is erased; "\t\tab" becomes "ab".
void StripLeadingTabs(AnsiString& s) { s.erase(0, std::min(s.find_first_not_of('\t'), s.size())); }

// "TargetsData" is accepted on any class and has the newer layout. Plain "Data" is too common a
// name, so it counts only when the class name contains "translator" in any case, and then has the
// old layout. oldForm is set on every path.
bool IsTargetsData(std::string_view className, std::string_view propertyName, bool& oldForm) {
  oldForm = false;
  if (propertyName == "TargetsData") return true;
  if (propertyName != "Data") return false;
  const std::string lower = AsciiLowerCopy(className);
  oldForm = lower.find("translator") != std::string::npos;
  return oldForm;
}

}  // namespace form_rules

// Newer data is a version, a count and then one list of class, property and kind per target; old
// data is a count followed by a flat run of class and property strings. Two old targets thus take
// 1 + 2 * 2 = 5 items. On an exception targets may already hold some entries, so the caller should
// drop it.
void ReadTargetsData(const std::vector<TFormValue>& items, bool oldForm, TVxTargetProperties& targets) {
  std::size_t next = 0;
  // Hands out the next item only if it has the expected kind. A count larger than the data
  // therefore ends in the exception and not in a read past the end.
  const auto take = [&](TFormValue::TKind kind) -> const TFormValue& {
    if (next >= items.size() || items[next].Kind != kind) throw EInOutError(TranslateText("Damaged target properties data"));
    return items[next++];
  };
  if (!oldForm) CheckTargetsDataVersion(take(TFormValue::fvInteger).Integer);
  const std::int64_t count = take(TFormValue::fvInteger).Integer;
  for (std::int64_t i = 0; i < count; ++i) {
    if (oldForm) {
      AnsiString className = take(TFormValue::fvString).Text;
      AnsiString propertyName = take(TFormValue::fvString).Text;
      // The old layout stores no kind, so each of its entries becomes an include.
      targets.AddUnique({std::move(className), std::move(propertyName), vxtkInclude});
      continue;
    }
    const auto& entry = take(TFormValue::fvList).Items;
    // The kind is checked against the two known values before the cast below, so no other number
    // can get into the enum.
    if (entry.size() != 3 || entry[0].Kind != TFormValue::fvString || entry[1].Kind != TFormValue::fvString ||
        entry[2].Kind != TFormValue::fvInteger || (entry[2].Integer != vxtkInclude && entry[2].Integer != vxtkExclude))
      throw EInOutError(TranslateText("Damaged target properties data"));
    targets.AddUnique({entry[0].Text, entry[1].Text, static_cast<TVxTargetKind>(entry[2].Integer)});
  }
}

// Texts are reported while the tree is still being read, so some may be out before a damaged node
// throws. DecodeViewItems collects them first for that reason.
void TDFMReader::DecodeTreeView(std::string_view data, const std::function<void(const AnsiString&)>& report) {
  ByteCursor cursor(data);
  const std::uint32_t roots = cursor.U32();
  for (std::uint32_t i = 0; i < roots; ++i) DecodeNode(cursor, report, 0);
}

namespace {

// Node records of "Items.NodeData", told apart by their size: the image indexes, the data
// pointer and the child count, then (in the later one) an expanded image index and an
// enabled flag, then the text's length in characters and the text in UTF-16.
struct NodeDataLayout {
  std::size_t childCount;
  std::size_t textLength;  // the byte holding it; the text follows
};
// The exact record size decides, and the two cannot be confused: with n characters the first
// layout takes 30 + 2n bytes, always even, and the second 25 + 2n, always odd. Three characters
// give 36 or 31.
constexpr NodeDataLayout kNodeDataLayouts[] = {{24, 29}, {20, 24}};

void DecodeNodeData(ByteCursor& cursor, const std::function<void(const AnsiString&)>& report, int depth) {
  if (depth > kMaxDepth) throw EInOutError(TranslateText("Tree nodes nested too deeply"));
  const std::string_view record = cursor.Bytes(cursor.U32());
  for (const NodeDataLayout& layout : kNodeDataLayouts) {
    if (record.size() <= layout.textLength) continue;
    const std::size_t length = static_cast<unsigned char>(record[layout.textLength]);
    // The size must match to the byte, unlike in DecodeNode, since it is the only sign of which
    // layout the record has.
    if (record.size() != layout.textLength + 1 + 2 * length) continue;
    WideString text(length, u'\0');
    const std::size_t at = layout.textLength + 1;
    for (std::size_t i = 0; i < length; ++i)
      text[i] = static_cast<char16_t>(static_cast<unsigned char>(record[at + 2 * i]) |
                                      static_cast<unsigned char>(record[at + 2 * i + 1]) << 8);
    report(platform::CodePage::FromWide(text, platform::CP_ACP));
    const std::uint32_t children = LittleEndian32(record, layout.childCount);
    for (std::uint32_t i = 0; i < children; ++i) DecodeNodeData(cursor, report, depth + 1);
    return;
  }
  throw EInOutError(TranslateText("Stream read error"));
}

}  // namespace

void TDFMReader::DecodeTreeNodeData(std::string_view data, const std::function<void(const AnsiString&)>& report) {
  ByteCursor cursor(data);
  // The version is passed over unchecked; DecodeNodeData tells the layouts apart by record size.
  cursor.Bytes(1);  // the layout's version
  const std::uint32_t roots = cursor.U32();
  for (std::uint32_t i = 0; i < roots; ++i) DecodeNodeData(cursor, report, 0);
}

// All or nothing: a block that fails halfway leaves texts empty and gives false. ListItemData is
// recognised but not decoded, so it gives false as well and the caller can report it as skipped.
bool TDFMReader::DecodeViewItems(TViewItemsLayout layout, std::string_view data, std::vector<AnsiString>& texts) {
  texts.clear();
  const auto collect = [&texts](const AnsiString& s) { texts.push_back(s); };
  try {
    switch (layout) {
      case TViewItemsLayout::TreeData: DecodeTreeView(data, collect); return true;
      case TViewItemsLayout::TreeNodeData: DecodeTreeNodeData(data, collect); return true;
      case TViewItemsLayout::ListData: DecodeListView(data, collect); return true;
      case TViewItemsLayout::None:
      case TViewItemsLayout::ListItemData: break;
    }
  } catch (const EInOutError&) {
  }
  texts.clear();
  return false;
}

void TDFMReader::DecodeListView(std::string_view data, const std::function<void(const AnsiString&)>& report) {
  ByteCursor outer(data);
  const std::uint32_t total = outer.U32();  // counts itself
  if (total < 4) throw EInOutError(TranslateText("Stream read error"));
  // The inner cursor ends where the block says it ends, so damaged item counts cannot run into
  // bytes behind it. A total of 40 leaves 36 bytes for the items.
  ByteCursor cursor(outer.Bytes(total - 4));
  const std::uint32_t items = cursor.U32();
  for (std::uint32_t i = 0; i < items; ++i) {
    cursor.Bytes(12);  // image, state and overlay indexes
    const std::uint32_t subItems = cursor.U32();
    cursor.Bytes(4);  // data pointer
    report(cursor.ShortString());
    // Sub-items follow their item's caption in the same flat sequence; the receiver gets no mark
    // of where one item ends.
    for (std::uint32_t j = 0; j < subItems; ++j) report(cursor.ShortString());
  }
}

TDFMReader::TDFMReader(std::string fileName) : fileName_(std::move(fileName)) {
  data_ = ReadWholeFile(fileName_);
  // A byte that breaks the sequence restarts the search after it.
  static constexpr char kSignature[] = "TPF0";
  // Whatever stands before the signature, such as a resource header, is passed over. After a match
  // pos_ is at the root component, where ReadForm begins.
  std::size_t matched = 0;
  while (matched < 4 && pos_ < data_.size()) matched = data_[pos_++] == kSignature[matched] ? matched + 1 : 0;
  if (matched < 4) {
    data_.clear();
    throw EVxUnknownFormat(fileName_ + TranslateText(" is not a VCL form file"));
  }
}

void TDFMReader::Fail(std::string_view what) const { Fail(what, pos_); }

// Always throws; callers such as ReadInteger have no return after it. They pass the position saved
// before the read, because pos_ has moved past the offending byte by then.
void TDFMReader::Fail(std::string_view what, std::size_t at, std::string_view detail) const {
  // The update log names the file before the message.
  throw EInOutError(FormatText("%s at byte %d", {what, at}) + std::string(detail));
}

void TDFMReader::Enter(int depth) const {
  if (depth > kMaxDepth) Fail(TranslateText("Components or values nested too deeply"));
}

// The view points into data_, so it holds only as long as data_ is unchanged. count has 64 bits so
// that a doubled 32-bit length arrives whole and is refused here.
std::string_view TDFMReader::ReadBytes(std::uint64_t count) {
  if (count > data_.size() - pos_)
    Fail(TranslateText("Stream read error"), pos_,
         FormatText(" (%d bytes wanted, %d left)", {count, data_.size() - pos_}));
  const std::string_view out = std::string_view(data_).substr(pos_, static_cast<std::size_t>(count));
  pos_ += static_cast<std::size_t>(count);
  return out;
}

std::uint8_t TDFMReader::ReadByte() { return static_cast<std::uint8_t>(ReadBytes(1)[0]); }

// Throws at the end of the data, which is also what ends the EndOfList loops on a truncated file.
std::uint8_t TDFMReader::PeekByte() {
  if (pos_ >= data_.size()) Fail(TranslateText("Stream read error"));
  return static_cast<std::uint8_t>(data_[pos_]);
}

std::uint32_t TDFMReader::ReadU32() { return LittleEndian32(ReadBytes(4), 0); }

AnsiString TDFMReader::ReadShortString() { return AnsiString(ReadBytes(ReadByte())); }

// The casts to signed types extend the sign: a vaInt8 byte of 0xFF gives -1, not 255.
std::int64_t TDFMReader::ReadInteger() {
  const std::size_t at = pos_;
  switch (ReadByte()) {
    case vaInt8: return static_cast<std::int8_t>(ReadByte());
    case vaInt16: {
      const std::string_view b = ReadBytes(2);
      return static_cast<std::int16_t>(static_cast<unsigned char>(b[0]) | static_cast<unsigned char>(b[1]) << 8);
    }
    case vaInt32: return static_cast<std::int32_t>(ReadU32());
    default: Fail(TranslateText("Integer value expected"), at);
  }
}

// Only looks at the terminator; ReadListEnd has to follow to consume it.
bool TDFMReader::EndOfList() { return PeekByte() == vaNull; }

void TDFMReader::ReadListEnd() {
  const std::size_t at = pos_;
  if (ReadByte() != vaNull) Fail(TranslateText("End of list expected"), at);
}

void TDFMReader::ReadForm() {
  ReadComponent(0);
}

void TDFMReader::ReadComponent(int depth) {
  Enter(depth);
  // Filer prefix: inherited, child position and inline flags.
  if ((PeekByte() & 0xF0) == 0xF0) {
    const std::uint8_t flags = ReadByte() & 0x0F;
    // The child position comes before the class name and is stored only with this flag: prefix
    // 0xF2 has it, 0xF1 and 0xF4 do not. Its value is not needed, but its bytes must be consumed.
    if (flags & 0x02) ReadInteger();
  }
  AnsiString className = ReadShortString();
  AnsiString name = ReadShortString();
  if (onComponent_) onComponent_(className, name);
  if (depth == 0) {
    // The root is known by its class and has an empty componentName_, which ReadBinary relies on
    // to name it.
    rootClass_ = className;
    componentName_.clear();
  } else {
    componentName_ = name;
  }
  // Children overwrite these members and nobody restores them. That works because all properties
  // of a component stand before its first child.
  className_ = std::move(className);
  while (!EndOfList()) ReadProperty(depth);
  ReadListEnd();
  while (!EndOfList()) ReadComponent(depth + 1);
  ReadListEnd();
}

void TDFMReader::ReadProperty(int depth) {
  propertyName_ = ReadShortString();
  bool oldForm = false;
  // The type is peeked at, not read, so that the value is still whole for ReadValue if this is not
  // targets data.
  if (onTargets_ && quiet_ == 0 && PeekByte() == vaList && form_rules::IsTargetsData(className_, propertyName_, oldForm)) {
    ReadTargets(oldForm, depth + 1);
    return;
  }
  AnsiString value;
  if (ReadValue(&value, depth + 1)) Report(value);
}

void TDFMReader::Report(const AnsiString& value) {
  if (quiet_ == 0 && onString_) onString_(value, fileName_, className_, propertyName_, rootClass_, componentName_);
}

// Gives true only for a string, which the caller then reports; lists, collections and binary data
// report their own strings on the way. With a null text the value is consumed without being kept.
// Short and long strings keep their bytes, while UTF-8 and UTF-16 ones are converted to the system
// code page.
bool TDFMReader::ReadValue(AnsiString* text, int depth) {
  Enter(depth);
  const std::size_t at = pos_;
  const std::uint8_t type = ReadByte();
  auto take = [&](std::string_view bytes) {
    if (text) text->assign(bytes);
    return true;
  };
  switch (type) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil: return false;
    case vaList: ReadList(depth); return false;
    case vaInt8: ReadBytes(1); return false;
    case vaInt16: ReadBytes(2); return false;
    case vaInt32:
    case vaSingle: ReadBytes(4); return false;
    case vaExtended: ReadBytes(10); return false;
    case vaCurrency:
    case vaDate:
    case vaInt64:
    case vaDouble: ReadBytes(8); return false;
    case vaString: return take(ReadBytes(ReadByte()));
    case vaIdent: ReadBytes(ReadByte()); return false;
    case vaLString: return take(ReadBytes(ReadU32()));
    case vaUTF8String: {
      const std::string_view bytes = ReadBytes(ReadU32());
      if (text) *text = platform::CodePage::FromUtf8(bytes, platform::CP_ACP);
      return true;
    }
    case vaWString: {
      // The length counts characters of two bytes. It is widened before doubling, as 0x80000000 *
      // 2 would be 0 in 32 bits and the text would be read as properties.
      const std::string_view bytes = ReadBytes(std::uint64_t{ReadU32()} * 2);
      if (text) {
        WideString wide(bytes.size() / 2, u'\0');
        for (std::size_t i = 0; i < wide.size(); ++i)
          wide[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                          static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
        *text = platform::CodePage::FromWide(wide, platform::CP_ACP);
      }
      return true;
    }
    case vaBinary: ReadBinary(); return false;
    case vaSet:
      // A set is a run of short strings closed by an empty one, so the zero length byte is its end
      // and is consumed here.
      for (std::uint8_t length = ReadByte(); length != 0; length = ReadByte()) ReadBytes(length);
      return false;
    case vaCollection: ReadCollection(depth); return false;
    default: Fail(FormatText("Invalid property value type %d", {type}), at);
  }
}

void TDFMReader::ReadList(int depth) {
  const bool join = form_rules::JoinsListItems(className_);
  const bool strip = form_rules::StripsLevelTabs(className_, propertyName_);
  AnsiString joined;
  bool any = false;
  while (!EndOfList()) {
    const std::uint8_t type = PeekByte();
    const bool isString = type == vaString || type == vaLString || type == vaWString || type == vaUTF8String;
    AnsiString item;
    if (!isString) {
      // What a list holds beside strings (numbers, nested lists) is walked, not reported.
      ++quiet_;
      ReadValue(nullptr, depth + 1);
      --quiet_;
      continue;
    }
    ReadValue(&item, depth + 1);
    if (join) {
      // The flag is used, not joined.empty(), because the first line may be empty: "" and "b" must
      // give "\r\nb". An empty list leaves it false and reports nothing.
      if (any) joined += "\r\n";
      joined += item;
      any = true;
      continue;
    }
    if (strip) form_rules::StripLeadingTabs(item);
    Report(item);
  }
  ReadListEnd();
  if (any) Report(joined);
}

// Expects the vaList byte to be consumed already and consumes the closing vaNull itself.
TFormValue TDFMReader::ReadListValue(int depth) {
  Enter(depth);
  TFormValue list;
  list.Kind = TFormValue::fvList;
  while (!EndOfList()) {
    // Counts across all nested lists of one property, since ReadTargets resets it only once; this
    // bounds the memory that damaged data can claim.
    if (++targetValues_ > kMaxTargetsDataValues) Fail(TranslateText("Damaged target properties data"));
    TFormValue& item = list.Items.emplace_back();
    switch (PeekByte()) {
      case vaInt8:
      case vaInt16:
      case vaInt32:
        item.Kind = TFormValue::fvInteger;
        item.Integer = ReadInteger();
        break;
      case vaList:
        ReadByte();
        item = ReadListValue(depth + 1);
        break;
      default:
        // Collections and binary data can end up here and would report their strings as form texts
        // if not silenced.
        ++quiet_;
        if (ReadValue(&item.Text, depth + 1)) item.Kind = TFormValue::fvString;
        --quiet_;
        break;
    }
  }
  ReadListEnd();
  return list;
}

void TDFMReader::ReadTargets(bool oldForm, int depth) {
  ReadByte();
  const std::size_t at = pos_;
  targetValues_ = 0;
  const TFormValue list = ReadListValue(depth);
  TVxTargetProperties targets;
  try {
    ReadTargetsData(list.Items, oldForm, targets);
  } catch (const EInOutError& e) {
    // The decoder knows nothing of file positions, so its message is thrown again with the offset
    // of the list. As Fail does not return, the handler below gets complete targets only.
    Fail(e.what(), at);
  }
  onTargets_(className_, componentName_, targets);
}

void TDFMReader::ReadCollection(int depth) {
  while (!EndOfList()) {
    const std::uint8_t type = PeekByte();
    // The order number is optional and is dropped; what must follow is a vaList byte, the item's
    // properties and a vaNull.
    if (type == vaInt8 || type == vaInt16 || type == vaInt32) ReadInteger();  // the item's order
    const std::size_t at = pos_;
    if (ReadByte() != vaList) Fail(TranslateText("Collection item expected"), at);
    while (!EndOfList()) ReadProperty(depth);
    ReadListEnd();
  }
  ReadListEnd();
}

void TDFMReader::ReadBinary() {
  // The data is consumed before the quiet_ test, otherwise a silenced block would leave pos_ in
  // front of its bytes.
  const std::string_view data = ReadBytes(ReadU32());
  if (quiet_ != 0) return;
  const TVclClassLists defaults;
  const TVclClassLists& lists = lists_ ? *lists_ : defaults;
  const TViewItemsLayout layout = ViewItemsLayout(lists, className_, propertyName_);
  // Pictures and other data are only passed over.
  if (layout == TViewItemsLayout::None) return;
  std::vector<AnsiString> texts;
  if (!DecodeViewItems(layout, data, texts)) {
    // The rest of the form still reads: the value's length is known.
    if (onSkipped_) onSkipped_(componentName_.empty() ? rootClass_ : componentName_, propertyName_);
    return;
  }
  // Reached only after the whole block has been decoded, so a damaged block reports none of its
  // texts.
  for (const AnsiString& text : texts) Report(text);
}

}  // namespace pd
