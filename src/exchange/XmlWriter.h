#pragma once
// The XML that the exchange formats write: escaping exact enough that a parser gives back
// every character. A CR is written "&#13;" (parsers turn CR LF into LF), TAB and LF in
// attribute values as references (parsers turn them into blanks).
#include <string>
#include <string_view>

namespace pd::exchange {

// Whether XML 1.0 can hold every character of the UTF-8 text: no control below 32 other
// than TAB, LF and CR, no U+FFFE or U+FFFF, and well-formed UTF-8.
bool XmlRepresentable(std::string_view text);

// Element content. With cp, what XML cannot hold becomes <cp hex="..."/> (XLIFF 2.0);
// without it such characters must have been refused before (XmlRepresentable).
std::string XmlText(std::string_view text, bool cp = false);
// Characters XML cannot hold are dropped from attribute values.
std::string XmlAttribute(std::string_view text);

// The hex value of a code point as XLIFF 2.0's <cp> writes it (at least 4 digits).
std::string CodePointHex(char32_t c);

}  // namespace pd::exchange
