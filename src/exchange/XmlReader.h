#pragma once
// XML read by expat into a small tree. Documents that declare entities are refused (no
// external entities, no entity expansion), and the depth is bounded, so a hostile file
// ends fast with an error instead of exhausting memory.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pd::exchange {

struct TXmlNode {
  // Local name, without a namespace prefix; empty for a text node.
  std::string Name;
  std::string Text;  // of a text node
  std::vector<std::pair<std::string, std::string>> Attributes;  // names as written
  std::vector<TXmlNode> Children;
  int Line = 0;

  bool IsText() const { return Name.empty(); }
  // An attribute by its name as written, or by its local name; empty when missing.
  std::string Attribute(std::string_view name) const;
  bool HasAttribute(std::string_view name) const;
  // The first child element of this local name, or null.
  const TXmlNode* Child(std::string_view name) const;
  // The text of every text node below, in order.
  std::string InnerText() const;
};

// The root element. EVxUnknownFormat naming the file and the line for XML that is not
// well-formed, declares entities or nests too deep.
TXmlNode ReadXml(std::string_view bytes, const std::string& fileName);

}  // namespace pd::exchange
