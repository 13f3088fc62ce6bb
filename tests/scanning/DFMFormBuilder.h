#pragma once
// Binary form streams written by hand, piece by piece, and what the form readers report.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "scanning/DFMReader.h"

namespace pd::testing::dfm {

inline std::string U32(std::uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i) & 0xFF);
  return s;
}
inline std::string Short(const std::string& s) { return static_cast<char>(s.size()) + s; }

// Values, each with its type byte.
inline std::string Str(const std::string& s) { return "\x06" + Short(s); }
inline std::string LStr(const std::string& s) { return "\x0C" + U32(static_cast<std::uint32_t>(s.size())) + s; }
inline std::string WStr(const std::u16string& s) {
  std::string out = "\x12" + U32(static_cast<std::uint32_t>(s.size()));
  for (const char16_t c : s) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}
inline std::string Utf8Str(const std::string& s) { return "\x14" + U32(static_cast<std::uint32_t>(s.size())) + s; }
inline std::string Ident(const std::string& s) { return "\x07" + Short(s); }
inline std::string Int8(int v) { return std::string("\x02") + static_cast<char>(v); }
inline std::string Int16(int v) { return std::string("\x03") + static_cast<char>(v & 0xFF) + static_cast<char>(v >> 8 & 0xFF); }
inline std::string Int32(std::uint32_t v) { return "\x04" + U32(v); }
inline const std::string kNull(1, '\0');
inline std::string List(const std::string& items) { return "\x01" + items + kNull; }
inline std::string Binary(const std::string& data) { return "\x0A" + U32(static_cast<std::uint32_t>(data.size())) + data; }
// A collection of items made with Item.
inline std::string Collection(const std::string& items) { return "\x0E" + items + kNull; }
inline std::string Item(const std::string& properties) { return "\x01" + properties + kNull; }

inline std::string Prop(const std::string& name, const std::string& value) { return Short(name) + value; }

// prefix: "" or a filer prefix byte (F1 inherited, F4 inline, F2/F3 with a child position).
inline std::string Object(const std::string& className, const std::string& name, const std::string& properties,
                          const std::string& children = "", const std::string& prefix = "") {
  return prefix + Short(className) + Short(name) + properties + kNull + children + kNull;
}

// The resource header a form file carries before the signature.
inline std::string Form(const std::string& root, bool resourceHeader = true) {
  const std::string stream = "TPF0" + root;
  if (!resourceHeader) return stream;
  return std::string("\xFF\x0A\x00", 3) + "TFORM1" + kNull + std::string("\x30\x10", 2) +
         U32(static_cast<std::uint32_t>(stream.size())) + stream;
}

// Tree view "Items.Data": a node is its record size, the record and then its children.
struct Node {
  std::string text;
  std::vector<Node> children;
};
inline std::string NodeBytes(const Node& n) {
  std::string record = U32(1) + U32(2) + U32(static_cast<std::uint32_t>(-1)) + U32(static_cast<std::uint32_t>(-1)) +
                       U32(0) + U32(static_cast<std::uint32_t>(n.children.size())) + Short(n.text);
  std::string out = U32(static_cast<std::uint32_t>(record.size())) + record;
  for (const Node& c : n.children) out += NodeBytes(c);
  return out;
}
inline std::string TreeData(const std::vector<Node>& roots) {
  std::string out = U32(static_cast<std::uint32_t>(roots.size()));
  for (const Node& r : roots) out += NodeBytes(r);
  return out;
}

// Tree view "Items.NodeData": a version byte, the root count, then each node as its record
// size and a record of image indexes, data, child count (the later layout adds an expanded
// image index and an enabled flag), the text's length and the text in UTF-16.
inline std::string NodeDataBytes(const Node& n, bool later) {
  std::string record = U32(0) + U32(0) + U32(static_cast<std::uint32_t>(-1)) + U32(static_cast<std::uint32_t>(-1));
  if (later) record += U32(0);
  record += U32(0) + U32(static_cast<std::uint32_t>(n.children.size()));
  if (later) record += '\x01';
  record += static_cast<char>(n.text.size());
  for (const char c : n.text) record += std::string{c, '\0'};
  std::string out = U32(static_cast<std::uint32_t>(record.size())) + record;
  for (const Node& c : n.children) out += NodeDataBytes(c, later);
  return out;
}
inline std::string NodeData(const std::vector<Node>& roots, bool later = true) {
  std::string out = std::string(1, later ? '\x03' : '\x01') + U32(static_cast<std::uint32_t>(roots.size()));
  for (const Node& r : roots) out += NodeDataBytes(r, later);
  return out;
}

// List view "Items.Data": total size, item count, then per item its captions.
inline std::string ListData(const std::vector<std::vector<std::string>>& items) {
  std::string body = U32(static_cast<std::uint32_t>(items.size()));
  for (const auto& item : items) {
    body += U32(0) + U32(static_cast<std::uint32_t>(-1)) + U32(static_cast<std::uint32_t>(-1)) +
            U32(static_cast<std::uint32_t>(item.size() - 1)) + U32(0);
    for (const auto& s : item) body += Short(s);
  }
  return U32(static_cast<std::uint32_t>(body.size() + 4)) + body;
}

inline std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

inline std::string Unhex(std::string_view hex) {
  const auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(digit(hex[i]) << 4 | digit(hex[i + 1]));
  return out;
}

// One report of a form reader, file name left out.
struct Report {
  AnsiString value, className, propertyName, rootClass, componentName;
  bool operator==(const Report&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Report& r) {
  return os << '{' << r.className << ' ' << r.componentName << '.' << r.propertyName << " in " << r.rootClass << ": \""
            << r.value << "\"}";
}

inline TFormStringEvent Collect(std::vector<Report>& into) {
  return [&into](const AnsiString& value, const std::string&, const AnsiString& className,
                 const AnsiString& propertyName, const AnsiString& rootClass, const AnsiString& componentName) {
    into.push_back({value, className, propertyName, rootClass, componentName});
  };
}

}  // namespace pd::testing::dfm
