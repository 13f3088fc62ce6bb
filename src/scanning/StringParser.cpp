#include "scanning/StringParser.h"

#include <cstdint>

#include "platform/CodePage.h"
#include "platform/Error.h"

namespace pd {

namespace {

template <class S>
S Encode(const S& s) {
  using C = typename S::value_type;
  S out;
  out.reserve(s.size());
  for (const C c : s) {
    if (c == C('\t')) out += {C('#'), C('T')};
    else if (c == C('\n')) out += {C('#'), C('C')};
    else if (c == C('\r')) out += {C('#'), C('L')};
    else out += c;
  }
  return out;
}

template <class S>
S Decode(const S& s) {
  using C = typename S::value_type;
  S out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != C('#') || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const C next = s[i + 1];
    if (next == C('C')) out += C('\n');
    else if (next == C('L')) out += C('\r');
    else if (next == C('T')) out += C('\t');
    else if (next == C('#')) out += C('#');
    else out += {C('#'), next};
    ++i;
  }
  return out;
}

std::string Utf8Of(const AnsiString& s) { return s; }
std::string Utf8Of(const WideString& s) { return platform::CodePage::WideToUtf8(s); }

bool SameWord(const std::string& field, const char* word) { return SameTextAscii(field, word); }

}  // namespace

AnsiString EncodeControls(const AnsiString& s) { return Encode(s); }
AnsiString DecodeControls(const AnsiString& s) { return Decode(s); }
WideString EncodeControls(const WideString& s) { return Encode(s); }
WideString DecodeControls(const WideString& s) { return Decode(s); }

template <class S>
int TVxBasicParser<S>::ReadInteger() {
  const std::string field = Utf8Of(ReadString());
  long long value = 0;
  if (!TryParseInt(field, value) || value < INT32_MIN || value > INT32_MAX)
    throw EConvertError("'" + field + "' is not a valid integer value");
  return static_cast<int>(value);
}

template <class S>
int TVxBasicParser<S>::ReadIntegerDef(int defaultValue) {
  const std::string field = Utf8Of(ReadString());
  long long value = 0;
  if (!TryParseInt(field, value) || value < INT32_MIN || value > INT32_MAX) return defaultValue;
  return static_cast<int>(value);
}

template <class S>
bool TVxBasicParser<S>::ReadBoolean() {
  const std::string field = Utf8Of(ReadString());
  if (field == "0" || SameWord(field, "false") || SameWord(field, "no")) return false;
  if (field == "1" || SameWord(field, "true") || SameWord(field, "yes")) return true;
  throw EConvertError(field + " is not a boolean value");
}

template class TVxBasicParser<AnsiString>;
template class TVxBasicParser<WideString>;

}  // namespace pd
