// TMX 1.4: every language in one file; the context in a <prop type="x-context">.
#include "exchange/XmlFormats.h"
#include "exchange/XmlReader.h"
#include "exchange/XmlWriter.h"
#include "model/Exceptions.h"
#include "model/Translate.h"

namespace pd::exchange {

// Writes one <tu> per unit, holding the source variant first and then a variant for each non-empty
// target. A unit with text XML cannot hold is dropped whole and its name goes into report.LeftOut;
// the other units are still written.
std::string WriteTmx(const TExchangeDocument& document, TExchangeReport& report) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<tmx version=\"1.4\">\n";
  out += " <header creationtool=\"Phrasedesk\" creationtoolversion=\"1\" segtype=\"block\" o-tmf=\"Phrasedesk\" "
         "adminlang=\"en\" srclang=\"" +
         XmlAttribute(document.SourceTag) + "\" datatype=\"plaintext\"/>\n <body>\n";
  for (const TExchangeUnit& u : document.Units) {
    // Locations are not checked because they are not written here. One bad target is enough to
    // leave out the unit in every language.
    bool representable = XmlRepresentable(u.Native) && XmlRepresentable(u.Context1) && XmlRepresentable(u.Context2) &&
                         XmlRepresentable(u.Comment);
    for (const std::string& t : u.Targets) representable = representable && XmlRepresentable(t);
    if (!representable) {
      report.LeftOut.push_back(LeftOutName(u));
      continue;
    }
    out += "  <tu tuid=\"" + UnitId(u.Native, u.Context1, u.Context2) + "\">\n";
    if (!u.Comment.empty()) out += "   <note>" + XmlText(u.Comment) + "</note>\n";
    const std::string context = JoinContext(u.Context1, u.Context2);
    if (!context.empty()) out += "   <prop type=\"x-context\">" + XmlText(context) + "</prop>\n";
    if (u.DoNotTranslate) out += "   <prop type=\"x-translate\">no</prop>\n";
    out += "   <tuv xml:lang=\"" + XmlAttribute(document.SourceTag) + "\"><seg>" + XmlText(u.Native) + "</seg></tuv>\n";
    // Targets runs parallel to TargetTags but may be shorter; missing and empty entries both yield
    // no <tuv>, so an untranslated language simply has no variant.
    for (std::size_t i = 0; i < document.TargetTags.size() && i < u.Targets.size(); ++i)
      if (!u.Targets[i].empty())
        out += "   <tuv xml:lang=\"" + XmlAttribute(document.TargetTags[i]) + "\"><seg>" + XmlText(u.Targets[i]) +
               "</seg></tuv>\n";
    out += "  </tu>\n";
  }
  out += " </body>\n</tmx>\n";
  return out;
}

// Gathers the variants of each <tu> first and picks the source among them afterwards, since the
// source may stand anywhere in the unit. A root other than <tmx> throws; a missing <body> gives a
// document without units.
TExchangeDocument ReadTmx(std::string_view bytes, const std::string& fileName, TExchangeReport& report) {
  const TXmlNode root = ReadXml(bytes, fileName);
  if (root.Name != "tmx")
    throw EVxUnknownFormat(FormatText(UiText("%s, line %d: %s"), {fileName, root.Line, TranslateText("not a TMX file")}));
  TExchangeDocument document;
  TUnitCollector collector(document);
  const TXmlNode* header = root.Child("header");
  std::string source = header ? header->Attribute("srclang") : std::string();
  if (!source.empty() && source != "*all*") document.SourceTag = source;
  const TXmlNode* body = root.Child("body");
  if (!body) return document;
  for (const TXmlNode& tu : body->Children) {
    if (tu.Name != "tu") continue;
    std::string context, comment;
    bool dnt = false;
    std::vector<std::pair<std::string, std::string>> variants;
    for (const TXmlNode& c : tu.Children) {
      if (c.Name == "prop" && c.Attribute("type") == "x-context") context = c.InnerText();
      if (c.Name == "prop" && c.Attribute("type") == "x-translate") dnt = c.InnerText() == "no";
      if (c.Name == "note" && comment.empty()) comment = c.InnerText();
      if (c.Name == "tuv") {
        std::string lang = c.Attribute("xml:lang");
        if (lang.empty()) lang = c.Attribute("lang");
        const TXmlNode* seg = c.Child("seg");
        variants.emplace_back(lang, seg ? seg->InnerText() : std::string());
      }
    }
    // The source variant: the header's language, else the first.
    std::size_t sourceIndex = 0;
    // With no match the index stays 0, the first variant. For a source of "en" and variants de,
    // en, fr it becomes 1, and de and fr are stored as targets. If a language occurs twice, the
    // last one wins.
    for (std::size_t i = 0; i < variants.size(); ++i)
      if (variants[i].first == document.SourceTag) sourceIndex = i;
    if (variants.empty() || variants[sourceIndex].second.empty()) continue;
    // Without a definite header language the chosen variant names the source, and the next <tu> is
    // matched against that tag.
    if (source.empty() || source == "*all*") document.SourceTag = variants[sourceIndex].first;
    auto [c1, c2] = SplitContext(context);
    TExchangeUnit& unit = collector.Unit(variants[sourceIndex].second, c1, c2);
    // The collector may hand back a unit met before, so the flag is only ever raised and the first
    // non-empty comment stays.
    unit.DoNotTranslate = unit.DoNotTranslate || dnt;
    if (unit.Comment.empty()) unit.Comment = comment;
    for (std::size_t i = 0; i < variants.size(); ++i) {
      if (i == sourceIndex || variants[i].first.empty()) continue;
      collector.SetTarget(unit, collector.Language(variants[i].first), variants[i].second);
    }
  }
  (void)report;
  return document;
}

}  // namespace pd::exchange
