// XLIFF 1.2: a <file> per target language; the context in the unit's resname.
#include "exchange/XmlFormats.h"
#include "exchange/XmlReader.h"
#include "exchange/XmlWriter.h"
#include "model/Exceptions.h"
#include "model/Translate.h"

namespace pd::exchange {
namespace {

// Covers every text WriteXliff12 puts out for a unit, locations included, as this format writes
// them too. A single failing string rejects the unit.
bool UnitRepresentable(const TExchangeUnit& u) {
  if (!XmlRepresentable(u.Native) || !XmlRepresentable(u.Context1) || !XmlRepresentable(u.Context2) ||
      !XmlRepresentable(u.Comment))
    return false;
  for (const std::string& t : u.Targets)
    if (!XmlRepresentable(t)) return false;
  for (const std::string& l : u.Locations)
    if (!XmlRepresentable(l)) return false;
  return true;
}

// Walks a <body> and descends into <group> elements, so nested units land in the same flat
// collector. A negative language still collects sources, contexts and comments but no targets.
void CollectUnits(const TXmlNode& node, TUnitCollector& collector, int language, TExchangeReport& report) {
  for (const TXmlNode& c : node.Children) {
    if (c.Name == "group") {
      CollectUnits(c, collector, language, report);
      continue;
    }
    if (c.Name == "bin-unit") continue;
    // The gettext header entry carries file metadata rather than a phrase, so it does not become a
    // unit.
    if (c.Name != "trans-unit" || c.Attribute("restype") == "x-gettext-domain-header") continue;
    const TXmlNode* source = c.Child("source");
    if (!source) continue;
    std::string native = source->InnerText();
    if (native.empty()) continue;
    std::string context = c.Attribute("resname");
    // The context-group is consulted only when resname is absent. A resname that is present but
    // empty means no context and blocks this fallback; if several contexts match, the last one is
    // used.
    if (!c.HasAttribute("resname"))
      for (const TXmlNode& g : c.Children)
        if (g.Name == "context-group")
          for (const TXmlNode& ctx : g.Children)
            if (ctx.Name == "context" && (ctx.Attribute("context-type") == "x-po-msgctxt" || ctx.Attribute("context-type") == "x-gettext-msgctxt")) context = ctx.InnerText();
    auto [c1, c2] = SplitContext(context);
    TExchangeUnit& unit = collector.Unit(native, c1, c2);
    if (c.Attribute("translate") == "no") unit.DoNotTranslate = true;
    for (const TXmlNode& n : c.Children)
      if (n.Name == "note" && unit.Comment.empty() && n.Attribute("from") != "location") unit.Comment = n.InnerText();
    const TXmlNode* target = c.Child("target");
    if (!target || language < 0) continue;
    const std::string state = target->Attribute("state");
    // The unit itself is already collected at this point; only its target is withheld and counted.
    // A target without a state, or with another one, is taken as it stands.
    if (state == "new" || state == "needs-translation") {
      ++report.Unfinished;
      continue;
    }
    collector.SetTarget(unit, language, target->InnerText());
  }
}

}  // namespace

std::string WriteXliff12(const TExchangeDocument& document, const std::string& original, TExchangeReport& report) {
  std::vector<bool> keep;
  for (const TExchangeUnit& u : document.Units) {
    keep.push_back(UnitRepresentable(u));
    if (!keep.back()) report.LeftOut.push_back(LeftOutName(u));
  }
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n";
  const std::size_t files = std::max<std::size_t>(1, document.TargetTags.size());
  for (std::size_t f = 0; f < files; ++f) {
    const bool hasTarget = f < document.TargetTags.size();
    out += " <file original=\"" + XmlAttribute(original) + "\" source-language=\"" + XmlAttribute(document.SourceTag) +
           "\"";
    if (hasTarget) out += " target-language=\"" + XmlAttribute(document.TargetTags[f]) + "\"";
    out += " datatype=\"plaintext\">\n  <body>\n";
    for (std::size_t i = 0; i < document.Units.size(); ++i) {
      if (!keep[i]) continue;
      const TExchangeUnit& u = document.Units[i];
      out += "   <trans-unit id=\"" + UnitId(u.Native, u.Context1, u.Context2) + "\"";
      const std::string context = JoinContext(u.Context1, u.Context2);
      if (!context.empty()) out += " resname=\"" + XmlAttribute(context) + "\"";
      if (u.DoNotTranslate) out += " translate=\"no\"";
      // Falls back to an empty string when this language has no entry, which leaves out both the
      // approved attribute and the <target>.
      const std::string& target = hasTarget && f < u.Targets.size() ? u.Targets[f] : std::string();
      if (!target.empty()) out += " approved=\"yes\"";
      out += " xml:space=\"preserve\">\n";
      out += "    <source>" + XmlText(u.Native) + "</source>\n";
      if (!target.empty()) out += "    <target state=\"translated\">" + XmlText(target) + "</target>\n";
      if (!u.Locations.empty()) {
        out += "    <context-group purpose=\"location\">\n";
        for (const std::string& l : u.Locations)
          out += "     <context context-type=\"sourcefile\">" + XmlText(l) + "</context>\n";
        out += "    </context-group>\n";
      }
      if (!u.Comment.empty()) out += "    <note from=\"developer\">" + XmlText(u.Comment) + "</note>\n";
      out += "   </trans-unit>\n";
    }
    out += "  </body>\n </file>\n";
  }
  out += "</xliff>\n";
  return out;
}

TExchangeDocument ReadXliff12(std::string_view bytes, const std::string& fileName, TExchangeReport& report) {
  const TXmlNode root = ReadXml(bytes, fileName);
  if (root.Name != "xliff")
    throw EVxUnknownFormat(FormatText(UiText("%s, line %d: %s"), {fileName, root.Line, TranslateText("not an XLIFF file")}));
  TExchangeDocument document;
  TUnitCollector collector(document);
  bool first = true;
  for (const TXmlNode& file : root.Children) {
    if (file.Name != "file") continue;
    const std::string source = file.Attribute("source-language");
    if (first && !source.empty()) document.SourceTag = source;
    first = false;
    const std::string target = file.Attribute("target-language");
    // A file without target-language (as po2xliff writes) takes its tag from the name.
    const int language = collector.Language(target);
    if (const TXmlNode* body = file.Child("body")) CollectUnits(*body, collector, language, report);
  }
  return document;
}

}  // namespace pd::exchange
