/*
 * Runs expat over one complete buffer and turns its callbacks into a tree of TXmlNode. ReadXml
 * registers the handlers with a TBuilder as their shared state: a start tag pushes a node, an end
 * tag pops it, and text goes to the innermost open element. A handler that refuses the input
 * records a reason and ends the parse, and ReadXml throws with that reason once the parser is
 * freed. The lookups on TXmlNode work on the finished tree.
 */
#include "exchange/XmlReader.h"

#include <expat.h>

#include "model/Exceptions.h"
#include "model/Translate.h"

namespace pd::exchange {
namespace {

constexpr int kMaxDepth = 256;

std::string_view LocalName(std::string_view name) {
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

struct TBuilder {
  XML_Parser parser = nullptr;
  TXmlNode root;
  std::vector<TXmlNode*> stack;
  bool haveRoot = false;
  std::string error;

  void Stop(std::string message) {
    // The first reason is kept. XML_FALSE makes the stop final, though expat may still deliver a
    // few callbacks after it.
    if (error.empty()) error = std::move(message);
    XML_StopParser(parser, XML_FALSE);
  }
};

void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto& b = *static_cast<TBuilder*>(data);
  // The root is tested with an empty stack, so 256 nested elements pass and the 257th is refused.
  if (static_cast<int>(b.stack.size()) >= kMaxDepth) return b.Stop(UiText("the elements nest too deep"));
  TXmlNode* node;
  if (b.stack.empty()) {
    node = &b.root;
    b.haveRoot = true;
  } else {
    b.stack.back()->Children.emplace_back();
    // Pointers on the stack survive this growth: only the innermost open element's Children gets
    // longer, and its earlier entries are already closed and popped.
    node = &b.stack.back()->Children.back();
  }
  node->Name = std::string(LocalName(name));
  node->Line = static_cast<int>(XML_GetCurrentLineNumber(b.parser));
  for (int i = 0; attributes[i]; i += 2) node->Attributes.emplace_back(attributes[i], attributes[i + 1]);
  b.stack.push_back(node);
}

void OnEnd(void* data, const XML_Char*) {
  auto& b = *static_cast<TBuilder*>(data);
  if (!b.stack.empty()) b.stack.pop_back();
}

void OnText(void* data, const XML_Char* s, int len) {
  auto& b = *static_cast<TBuilder*>(data);
  if (b.stack.empty()) return;
  auto& children = b.stack.back()->Children;
  // expat may deliver one run of text in several pieces; they join the same text node until a
  // child element comes between.
  if (children.empty() || !children.back().IsText()) {
    children.emplace_back();
    children.back().Line = static_cast<int>(XML_GetCurrentLineNumber(b.parser));
  }
  children.back().Text.append(s, static_cast<std::size_t>(len));
}

void OnEntityDecl(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                  const XML_Char*, const XML_Char*) {
  static_cast<TBuilder*>(data)->Stop(UiText("entity declarations are not accepted"));
}

int OnExternalEntity(XML_Parser parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
  auto& b = *static_cast<TBuilder*>(XML_GetUserData(parser));
  if (b.error.empty()) b.error = UiText("external entities are not accepted");
  return XML_STATUS_ERROR;
}

}  // namespace

std::string TXmlNode::Attribute(std::string_view name) const {
  for (const auto& [n, v] : Attributes)
    if (n == name) return v;
  // The second pass finds "a:id" for "id", but not "xml:lang" for "lang": that one must be asked
  // for in full.
  for (const auto& [n, v] : Attributes)
    if (LocalName(n) == name && n.find(':') != std::string::npos && n.compare(0, 4, "xml:") != 0) return v;
  return {};
}

bool TXmlNode::HasAttribute(std::string_view name) const {
  for (const auto& [n, v] : Attributes)
    if (n == name) return true;
  return false;
}

const TXmlNode* TXmlNode::Child(std::string_view name) const {
  for (const TXmlNode& c : Children)
    if (c.Name == name) return &c;
  return nullptr;
}

std::string TXmlNode::InnerText() const {
  if (IsText()) return Text;
  std::string text;
  for (const TXmlNode& c : Children) text += c.InnerText();
  return text;
}

TXmlNode ReadXml(std::string_view bytes, const std::string& fileName) {
  TBuilder b;
  // Naming the encoding here overrides the one in the XML declaration.
  b.parser = XML_ParserCreate("UTF-8");
  if (!b.parser) throw EVxError(UiText("Out of memory"));
  XML_SetUserData(b.parser, &b);
  XML_SetElementHandler(b.parser, OnStart, OnEnd);
  XML_SetCharacterDataHandler(b.parser, OnText);
  XML_SetEntityDeclHandler(b.parser, OnEntityDecl);
  XML_SetExternalEntityRefHandler(b.parser, OnExternalEntity);
  XML_SetParamEntityParsing(b.parser, XML_PARAM_ENTITY_PARSING_NEVER);
  const bool ok = bytes.size() <= static_cast<std::size_t>(INT32_MAX) &&
                  XML_Parse(b.parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) == XML_STATUS_OK;
  const int line = static_cast<int>(XML_GetCurrentLineNumber(b.parser));
  // A handler's reason goes first, since expat itself would only say that parsing was aborted.
  std::string reason = b.error.empty() ? std::string() : TranslateText(b.error);
  if (!ok && reason.empty()) reason = XML_ErrorString(XML_GetErrorCode(b.parser));
  XML_ParserFree(b.parser);
  if (!ok || !b.haveRoot)
    throw EVxUnknownFormat(FormatText(UiText("%s, line %d: %s"),
                                      {fileName, line, reason.empty() ? std::string("no element") : reason}));
  // A member is not moved implicitly on return; without std::move the whole tree would be copied.
  return std::move(b.root);
}

}  // namespace pd::exchange
