// XLIFF 2.0: one target language per file; the context in the unit's name, characters XML
// cannot hold as <cp>.
#include <cstdlib>

#include "exchange/XmlFormats.h"
#include "exchange/XmlReader.h"
#include "exchange/XmlWriter.h"
#include "model/Exceptions.h"
#include "model/Translate.h"

namespace pd::exchange {
namespace {

// Only the contexts are tested, as they go into the name attribute. Native text, targets, comments
// and locations are element content, which WriteXliff20 passes to XmlText with its second argument
// true.
bool AttributesRepresentable(const TExchangeUnit& u) {
  for (const std::string* s : {&u.Context1, &u.Context2})
    if (!XmlRepresentable(*s)) return false;
  return true;
}

// Appends one code point as one to four bytes, six bits per trailing byte. U+20AC takes the
// three-byte branch: 0xE0|2, 0x80|2, 0x80|0x2C, giving E2 82 AC. Values from 0x110000 up append
// nothing; surrogates are not tested here, so the caller has to exclude them.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x110000) {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Text with <cp> decoded; other inline codes give their text (placeholders none).
std::string SegmentText(const TXmlNode& node) {
  std::string text;
  for (const TXmlNode& c : node.Children) {
    if (c.IsText()) {
      text += c.Text;
    } else if (c.Name == "cp") {
      const std::string hex = c.Attribute("hex");
      char* end = nullptr;
      const unsigned long value = std::strtoul(hex.c_str(), &end, 16);
      // The whole attribute must be a hex number naming a code point outside the surrogate range.
      // "001F" gives the single byte 0x1F; "D800", "12G" and an empty value add nothing, and the
      // text around them is kept.
      if (!hex.empty() && end && *end == 0 && value < 0x110000 && (value < 0xD800 || value > 0xDFFF))
        AppendUtf8(text, static_cast<char32_t>(value));
    } else if (c.Name == "pc" || c.Name == "mrk") {
      text += SegmentText(c);
    }
  }
  return text;
}

// Joins the segments of each <unit> into one text, since a tool may have split it, and descends
// into <group>. As a target counts only when the whole unit is finished, the decision waits until
// all segments are read.
void CollectUnits(const TXmlNode& node, TUnitCollector& collector, int language, TExchangeReport& report) {
  for (const TXmlNode& c : node.Children) {
    if (c.Name == "group") {
      CollectUnits(c, collector, language, report);
      continue;
    }
    if (c.Name != "unit") continue;
    std::string native, target;
    bool unfinished = false, hasTarget = false;
    for (const TXmlNode& seg : c.Children) {
      // An <ignorable> holds text between segments, such as spaces, and is needed to rebuild the
      // full source.
      if (seg.Name != "segment" && seg.Name != "ignorable") continue;
      if (const TXmlNode* s = seg.Child("source")) native += SegmentText(*s);
      if (const TXmlNode* t = seg.Child("target")) {
        target += SegmentText(*t);
        hasTarget = true;
      }
      const std::string state = seg.Attribute("state");
      // One open segment makes the unit unfinished. With "Hello " translated and "world" lacking a
      // target, the source becomes "Hello world", while the partial target is dropped and counted.
      // An <ignorable> does not count as open.
      if (seg.Name == "segment" && (state == "initial" || (state.empty() && !seg.Child("target")))) unfinished = true;
    }
    if (native.empty()) continue;
    auto [c1, c2] = SplitContext(c.Attribute("name"));
    TExchangeUnit& unit = collector.Unit(native, c1, c2);
    if (c.Attribute("translate") == "no") unit.DoNotTranslate = true;
    if (const TXmlNode* notes = c.Child("notes"))
      for (const TXmlNode& n : notes->Children)
        if (n.Name == "note" && n.Attribute("category") != "location" && unit.Comment.empty())
          unit.Comment = SegmentText(n);
    // A unit without any <target> is plainly untranslated and is not counted as unfinished.
    if (language < 0 || !hasTarget) continue;
    if (unfinished) {
      ++report.Unfinished;
      continue;
    }
    collector.SetTarget(unit, language, target);
  }
}

}  // namespace

std::string WriteXliff20(const TExchangeDocument& document, const std::string& original, TExchangeReport& report) {
  if (document.TargetTags.size() > 1) throw EVxInvalidParameter("XLIFF 2.0: one target language");
  const bool hasTarget = !document.TargetTags.empty();
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<xliff xmlns=\"urn:oasis:names:tc:xliff:document:2.0\" version=\"2.0\" srcLang=\"" +
         XmlAttribute(document.SourceTag) + "\"";
  if (hasTarget) out += " trgLang=\"" + XmlAttribute(document.TargetTags[0]) + "\"";
  out += ">\n <file id=\"f1\" original=\"" + XmlAttribute(original) + "\">\n";
  for (const TExchangeUnit& u : document.Units) {
    // Attribute values have no <cp>: a context XML cannot hold leaves the row out.
    if (!AttributesRepresentable(u)) {
      report.LeftOut.push_back(LeftOutName(u));
      continue;
    }
    out += "  <unit id=\"" + UnitId(u.Native, u.Context1, u.Context2) + "\"";
    const std::string context = JoinContext(u.Context1, u.Context2);
    if (!context.empty()) out += " name=\"" + XmlAttribute(context) + "\"";
    if (u.DoNotTranslate) out += " translate=\"no\"";
    out += ">\n";
    if (!u.Comment.empty() || !u.Locations.empty()) {
      out += "   <notes>\n";
      for (const std::string& l : u.Locations) out += "    <note category=\"location\">" + XmlText(l, true) + "</note>\n";
      if (!u.Comment.empty()) out += "    <note>" + XmlText(u.Comment, true) + "</note>\n";
      out += "   </notes>\n";
    }
    const std::string& target = hasTarget && !u.Targets.empty() ? u.Targets[0] : std::string();
    // The state mirrors what CollectUnits tests: "initial" for a missing or empty target,
    // "translated" otherwise.
    out += target.empty() ? "   <segment state=\"initial\">\n" : "   <segment state=\"translated\">\n";
    out += "    <source xml:space=\"preserve\">" + XmlText(u.Native, true) + "</source>\n";
    if (!target.empty()) out += "    <target xml:space=\"preserve\">" + XmlText(target, true) + "</target>\n";
    out += "   </segment>\n  </unit>\n";
  }
  out += " </file>\n</xliff>\n";
  return out;
}

TExchangeDocument ReadXliff20(std::string_view bytes, const std::string& fileName, TExchangeReport& report) {
  const TXmlNode root = ReadXml(bytes, fileName);
  if (root.Name != "xliff")
    throw EVxUnknownFormat(FormatText(UiText("%s, line %d: %s"), {fileName, root.Line, TranslateText("not an XLIFF file")}));
  TExchangeDocument document;
  TUnitCollector collector(document);
  if (!root.Attribute("srcLang").empty()) document.SourceTag = root.Attribute("srcLang");
  const std::string target = root.Attribute("trgLang");
  // Without trgLang the index is -1, which makes CollectUnits gather the units and pass over their
  // targets.
  const int language = target.empty() ? -1 : collector.Language(target);
  for (const TXmlNode& file : root.Children)
    if (file.Name == "file") CollectUnits(file, collector, language, report);
  return document;
}

}  // namespace pd::exchange
