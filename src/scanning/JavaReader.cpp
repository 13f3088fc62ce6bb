/*
 * Walks a Java serialization stream held in memory by recursive descent and passes its text
 * strings to the onString_ event with a field and class name. Content reads one code byte and
 * dispatches on it; ClassDescription, ClassData and Array read the parts of an item and call
 * Content again for what is nested. They share the read position pos_, the handle table, the owned
 * class descriptions and current_, the class that strings are reported under. Handles are numbered
 * by order of appearance, so the NewHandle calls must stay in stream order. The event has to be
 * set before ReadAll, or the strings are read and dropped.
 */
#include "scanning/JavaReader.h"

#include "model/Translate.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"

namespace pd {
namespace {

namespace cp = platform::CodePage;

// The stream numbers its handles from this value, so handle 0x7E0002 is handles_[2].
constexpr std::uint32_t kBaseHandle = 0x7E0000;
// Deep enough for the component trees of real forms, far from the end of the stack.
constexpr int kMaxDepth = 400;

enum : std::uint8_t {
  TC_NULL = 0x70,
  TC_REFERENCE = 0x71,
  TC_CLASSDESC = 0x72,
  TC_OBJECT = 0x73,
  TC_STRING = 0x74,
  TC_ARRAY = 0x75,
  TC_CLASS = 0x76,
  TC_BLOCKDATA = 0x77,
  TC_ENDBLOCKDATA = 0x78,
  TC_RESET = 0x79,
  TC_BLOCKDATALONG = 0x7A,
  TC_EXCEPTION = 0x7B,
  TC_LONGSTRING = 0x7C,
  TC_PROXYCLASSDESC = 0x7D,
  TC_ENUM = 0x7E,
};

// The flags combine: 0x03 is a serializable class whose field values are followed by data of its
// own, 0x0C an externalizable one that writes in block data.
enum : std::uint8_t { SC_WRITE_METHOD = 0x01, SC_BLOCK_DATA = 0x08, SC_SERIALIZABLE = 0x02, SC_EXTERNALIZABLE = 0x04 };

// The bytes of a primitive value; 0 for an object or array.
int PrimitiveSize(char type) {
  switch (type) {
    case 'B': case 'Z': return 1;
    case 'C': case 'S': return 2;
    case 'F': case 'I': return 4;
    case 'D': case 'J': return 8;
    default: return 0;
  }
}

bool KnownType(char type) { return PrimitiveSize(type) != 0 || type == 'L' || type == '['; }

}  // namespace

TJavaReader::TJavaReader(const std::string& fileName) : TJavaReader(platform::ReadFileBytes(fileName), fileName) {}

// The header is checked during construction, so a finished reader stands at byte 4, ready for
// ReadAll.
TJavaReader::TJavaReader(std::string bytes, std::string fileName)
    : fileName_(std::move(fileName)), bytes_(std::move(bytes)) {
  Header();
}

TJavaReader::~TJavaReader() = default;

// The byte named in the message is itemStart_, not pos_. Code that wants to point at a particular
// place sets itemStart_ before it fails.
void TJavaReader::Fail(const char* what) const {
  throw EJavaStreamError(
      FormatText(UiText("%0:s, byte %1:d: %2:s"), {fileName_, static_cast<long long>(itemStart_), TranslateText(what)}));
}

void TJavaReader::Need(std::uint64_t bytes) const {
  // Compared with the bytes left, not as pos_ + bytes, which could wrap for a 64-bit length taken
  // from the stream. pos_ never passes the end, so the subtraction cannot wrap.
  if (bytes > bytes_.size() - pos_) {
    const_cast<TJavaReader*>(this)->itemStart_ = pos_;
    Fail(UiText("The stream ends inside an item"));
  }
}

std::uint8_t TJavaReader::U8() {
  Need(1);
  return static_cast<std::uint8_t>(bytes_[pos_++]);
}

std::uint16_t TJavaReader::U16() {
  Need(2);
  // Numbers are big-endian: 01 2C gives 300. The unsigned view keeps bytes from 0x80 up from being
  // sign-extended.
  const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + pos_);
  pos_ += 2;
  return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

std::uint32_t TJavaReader::U32() {
  // The high half is read in a statement of its own, because two reads within one expression could
  // run in either order.
  const std::uint32_t high = U16();
  return high << 16 | U16();
}

std::uint64_t TJavaReader::U64() {
  const std::uint64_t high = U32();
  return high << 32 | U32();
}

void TJavaReader::Skip(std::uint64_t bytes) {
  Need(bytes);
  pos_ += static_cast<std::size_t>(bytes);
}

void TJavaReader::Header() {
  itemStart_ = 0;
  if (bytes_.size() < 4 || static_cast<unsigned char>(bytes_[0]) != 0xAC || static_cast<unsigned char>(bytes_[1]) != 0xED)
    Fail(UiText("Invalid magic"));
  pos_ = 4;  // the version is taken whatever it is
}

// Modified UTF-8: a zero byte and four-byte forms do not occur; characters beyond the
// 16-bit range come as two three-byte surrogates.
std::string TJavaReader::ModifiedUtf8(std::uint64_t length) {
  Need(length);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + pos_);
  const std::size_t n = static_cast<std::size_t>(length);
  WideString text;
  text.reserve(n);
  // Decodes to UTF-16 units, so both halves of a surrogate pair are together before the conversion
  // to UTF-8. C3 A9 gives 3 << 6 | 0x29, which is 0xE9; C0 80 gives the zero character. A lead
  // byte of a four-byte form, or a sequence cut off by the length, ends in the failure below.
  for (std::size_t i = 0; i < n;) {
    const unsigned c = p[i];
    if (c < 0x80) {
      text += static_cast<char16_t>(c);
      ++i;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
      text += static_cast<char16_t>((c & 0x1F) << 6 | (p[i + 1] & 0x3F));
      i += 2;
    } else if ((c & 0xF0) == 0xE0 && i + 2 < n && (p[i + 1] & 0xC0) == 0x80 && (p[i + 2] & 0xC0) == 0x80) {
      text += static_cast<char16_t>((c & 0x0F) << 12 | (p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F));
      i += 3;
    } else {
      itemStart_ = pos_ + i;
      Fail(UiText("Invalid UTF string"));
    }
  }
  pos_ += n;
  return cp::WideToUtf8(text);
}

void TJavaReader::NewHandle(THandle::Kind kind, TClassDescription* description) {
  if (handles_.size() >= 0xFFFFFFFFu - kBaseHandle) Fail(UiText("Too many objects in the stream"));
  handles_.push_back({kind, description});
}

const TJavaReader::THandle& TJavaReader::Handle(std::uint32_t handle) {
  // The result refers into handles_, and a later NewHandle may move that vector. Take what is
  // needed from it before reading on.
  if (handle < kBaseHandle || handle - kBaseHandle >= handles_.size()) Fail(UiText("Invalid object reference"));
  return handles_[handle - kBaseHandle];
}

void TJavaReader::Enter() {
  // Content, ClassData and the two description readers each count a level. An object in a field of
  // another takes two, one in Content and one in ClassData, so 400 levels hold roughly 200 objects
  // inside each other. Every normal exit must call Leave, or later items run into the limit.
  if (++depth_ > kMaxDepth) {
    itemStart_ = pos_;
    Fail(UiText("The stream nests its objects too deeply"));
  }
}

void TJavaReader::Report(const std::string& value) {
  if (!onString_) return;
  if (!current_) {
    onString_(value, {}, {});
    return;
  }
  std::string field;
  // CurrentField is -1 while annotations or a class's own data are read; strings found there go
  // under the first field's name. A class without fields gives an empty field name.
  if (!current_->Fields.empty()) {
    const int index = current_->CurrentField < 0 ? 0 : current_->CurrentField;
    field = current_->Fields[static_cast<std::size_t>(index)].Name;
  }
  onString_(value, field, current_->Name);
}

void TJavaReader::ReadAll() {
  while (pos_ < bytes_.size()) {
    const std::size_t start = pos_;
    if (!Content()) {
      itemStart_ = start;
      Fail(UiText("An end of block data outside any object"));
    }
  }
}

void TJavaReader::Contents() {
  // Stops at the end-of-block-data code, which Content consumes. If the stream runs out first,
  // Content throws, so the loop cannot spin at the end.
  while (Content()) {
  }
}

bool TJavaReader::Content(bool report) {
  Enter();
  itemStart_ = pos_;
  const std::uint8_t code = U8();
  switch (code) {
    case TC_NULL: break;
    // The handle is checked and nothing is reported: a string that several fields share is
    // reported where it is first written.
    case TC_REFERENCE: Handle(U32()); break;
    case TC_CLASSDESC:
      // ClassDescription reads the code byte itself, so it is given back.
      --pos_;
      ClassDescription();
      break;
    case TC_PROXYCLASSDESC:
      --pos_;
      ClassDescription();
      break;
    case TC_OBJECT: {
      ++objectDepth_;
      TClassDescription* description = ClassDescription();
      if (!description) Fail(UiText("Invalid class description"));
      // The object gets its handle after its class and before its data, because fields may refer
      // back to the object that holds them.
      NewHandle(THandle::Object, description);
      ClassData(*description);
      --objectDepth_;
      break;
    }
    case TC_STRING:
    case TC_LONGSTRING: {
      NewHandle(THandle::String);
      const std::uint64_t length = code == TC_STRING ? U16() : U64();
      const std::string value = ModifiedUtf8(length);
      if (report) Report(value);
      break;
    }
    case TC_ARRAY:
      ++objectDepth_;
      Array();
      --objectDepth_;
      break;
    case TC_CLASS:
      if (!ClassDescription()) Fail(UiText("Invalid class description"));
      NewHandle(THandle::Object);
      break;
    case TC_ENUM: {
      ++objectDepth_;
      TClassDescription* description = ClassDescription();
      if (!description) Fail(UiText("Invalid class description"));
      NewHandle(THandle::Object, description);
      // The constant's name is an identifier, not a text.
      const std::size_t at = pos_;
      // At the end of the stream 0 stands in; it is none of the three accepted codes, so the check
      // fails there too.
      const std::uint8_t next = pos_ < bytes_.size() ? static_cast<std::uint8_t>(bytes_[pos_]) : 0;
      if (next != TC_STRING && next != TC_LONGSTRING && next != TC_REFERENCE) {
        itemStart_ = at;
        Fail(UiText("Invalid enum constant"));
      }
      Content(false);
      --objectDepth_;
      break;
    }
    // Block data holds raw bytes written by a class, without any type information, so it is passed
    // over by its length.
    case TC_BLOCKDATA: Skip(U8()); break;
    case TC_BLOCKDATALONG: Skip(U32()); break;
    case TC_ENDBLOCKDATA: Leave(); return false;
    case TC_RESET:
      // Descriptions still being read would lose their handles.
      if (objectDepth_ > 0) Fail(UiText("A reset inside an object"));
      handles_.clear();
      break;
    case TC_EXCEPTION: Fail(UiText("Stream contained an exception"));
    default: Fail(UiText("Invalid content code"));
  }
  Leave();
  return true;
}

TJavaReader::TClassDescription* TJavaReader::ClassDescription() {
  itemStart_ = pos_;
  const std::uint8_t code = U8();
  switch (code) {
    // A null description ends a chain of superclasses. Callers that need a class test for it and
    // fail.
    case TC_NULL: return nullptr;
    case TC_REFERENCE: {
      const THandle& handle = Handle(U32());
      if (handle.What != THandle::Class) Fail(UiText("Invalid class description"));
      return handle.Description;
    }
    case TC_CLASSDESC: return NewClassDescription();
    case TC_PROXYCLASSDESC: return NewProxyDescription();
    default: Fail(UiText("Invalid class description"));
  }
}

void TJavaReader::SetSuper(TClassDescription& description) {
  TClassDescription* super = ClassDescription();
  // The superclass may be a reference to a description still being read, this one included. A loop
  // in the chain would keep ClassData walking forever, so the whole chain is followed before it is
  // linked.
  for (const TClassDescription* s = super; s; s = s->Super)
    if (s == &description) Fail(UiText("The class is its own superclass"));
  description.Super = super;
}

TJavaReader::TClassDescription* TJavaReader::NewClassDescription() {
  Enter();
  ++objectDepth_;
  auto owned = std::make_unique<TClassDescription>();
  TClassDescription& d = *owned;
  // classes_ owns the description for the reader's lifetime. The plain pointers in handles_, Super
  // and current_ rely on that, also after a reset has emptied handles_.
  classes_.push_back(std::move(owned));
  d.Name = ModifiedUtf8(U16());
  Skip(8);  // serial version identifier
  // The class takes its handle before its fields are read, since the field type names below take
  // the handles that follow.
  NewHandle(THandle::Class, &d);
  d.Flags = U8();
  const std::uint16_t count = U16();
  // A count of 65535 needs 196605 bytes to be left, so a short stream fails before memory is
  // reserved for its fields.
  Need(std::uint64_t{count} * 3);  // a type code and a name length each, at least
  d.Fields.reserve(count);
  for (int i = 0; i < count; ++i) {
    itemStart_ = pos_;
    TField field;
    field.Type = static_cast<char>(U8());
    if (!KnownType(field.Type)) Fail(UiText("Invalid field code"));
    field.Name = ModifiedUtf8(U16());
    if (field.Type == 'L' || field.Type == '[') {
      // The type name: a new string, or a reference to one written before.
      itemStart_ = pos_;
      const std::uint8_t code = U8();
      if (code == TC_STRING || code == TC_LONGSTRING) {
        // The type name is not kept, but it must take a handle, or later references would point
        // one entry off.
        NewHandle(THandle::String);
        ModifiedUtf8(code == TC_STRING ? U16() : U64());
      } else if (code == TC_REFERENCE) {
        if (Handle(U32()).What != THandle::String) Fail(UiText("Invalid field"));
      } else {
        Fail(UiText("Invalid field"));
      }
    }
    d.Fields.push_back(std::move(field));
  }
  TClassDescription* outer = current_;
  current_ = &d;
  d.CurrentField = -1;
  Contents();  // class annotation
  current_ = outer;
  SetSuper(d);
  --objectDepth_;
  Leave();
  return &d;
}

TJavaReader::TClassDescription* TJavaReader::NewProxyDescription() {
  Enter();
  ++objectDepth_;
  auto owned = std::make_unique<TClassDescription>();
  TClassDescription& d = *owned;
  classes_.push_back(std::move(owned));
  // A proxy class takes its handle before its interface names. It has no fields of its own and is
  // reported under the name of its first interface.
  NewHandle(THandle::Class, &d);
  d.Flags = SC_SERIALIZABLE;
  const std::uint32_t count = U32();
  Need(std::uint64_t{count} * 2);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::string name = ModifiedUtf8(U16());
    if (i == 0) d.Name = name;
  }
  TClassDescription* outer = current_;
  current_ = &d;
  Contents();
  current_ = outer;
  SetSuper(d);
  --objectDepth_;
  Leave();
  return &d;
}

void TJavaReader::ClassData(TClassDescription& description) {
  Enter();
  TClassDescription* outer = current_;
  if (description.Flags & SC_EXTERNALIZABLE) {
    // The class writes itself: without block data (protocol 1) its length is unknown.
    if (!(description.Flags & SC_BLOCK_DATA)) Fail(UiText("Externalizable data of stream protocol 1 cannot be read"));
    current_ = &description;
    description.CurrentField = -1;
    Contents();
    current_ = outer;
    Leave();
    return;
  }
  // The topmost class first.
  std::vector<TClassDescription*> chain;
  // For C extending B extending A the chain is C, B, A, and it is read backwards, as the stream
  // holds A's values first.
  for (TClassDescription* d = &description; d; d = d->Super) chain.push_back(d);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    TClassDescription& d = **it;
    // A class in the chain without this flag has no values in the stream; reading its fields would
    // take bytes of the next class.
    if (!(d.Flags & SC_SERIALIZABLE)) continue;
    current_ = &d;
    for (std::size_t i = 0; i < d.Fields.size(); ++i) {
      d.CurrentField = static_cast<int>(i);
      const int size = PrimitiveSize(d.Fields[i].Type);
      if (size > 0) {
        Skip(static_cast<std::uint64_t>(size));
      } else if (!Content()) {
        Fail(UiText("An end of block data in place of a field"));
      }
      current_ = &d;
    }
    // The class's own data comes after its declared fields and runs up to an end-of-block-data
    // code.
    if (d.Flags & SC_WRITE_METHOD) {
      d.CurrentField = -1;
      Contents();
    }
    current_ = outer;
  }
  current_ = outer;
  Leave();
}

void TJavaReader::Array() {
  // Reading the class description moves itemStart_; the start is kept so that a bad length is
  // reported at the array.
  const std::size_t start = itemStart_;
  TClassDescription* description = ClassDescription();
  if (!description) Fail(UiText("Invalid class description"));
  NewHandle(THandle::Object, description);
  const std::uint32_t count = U32();
  itemStart_ = start;
  if (count > 0x7FFFFFFF) Fail(UiText("Invalid array length"));
  const std::string& name = description->Name;
  // The element type follows the first bracket: "[I" holds ints, "[Ljava.lang.String;" objects and
  // "[[I" further arrays.
  const char type = name.size() >= 2 && name[0] == '[' ? name[1] : 0;
  const int size = PrimitiveSize(type);
  if (size > 0) {
    Skip(std::uint64_t{count} * static_cast<std::uint64_t>(size));
    return;
  }
  if (type != 'L' && type != '[') Fail(UiText("Invalid array class"));
  Need(count);  // one code byte per element at least
  // current_ is left alone, so strings in an array are reported under the field that holds the
  // array.
  for (std::uint32_t i = 0; i < count; ++i)
    if (!Content()) Fail(UiText("An end of block data in place of an array element"));
}

}  // namespace pd
