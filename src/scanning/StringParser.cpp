/*
 * Converts the next field to an int or a bool. Every reader takes its field through ReadString, so
 * the position is already past the field when a conversion fails. Both character types go through
 * UTF-8 text, so one set of comparisons serves them.
 */
#include "scanning/StringParser.h"

#include <cstdint>

#include "platform/CodePage.h"
#include "platform/Error.h"

namespace pd {

namespace {

std::string Utf8Of(const AnsiString& s) { return s; }
std::string Utf8Of(const WideString& s) { return platform::CodePage::WideToUtf8(s); }

bool SameWord(const std::string& field, const char* word) { return SameTextAscii(field, word); }

}  // namespace


template <class S>
int TVxBasicParser<S>::ReadInteger() {
  const std::string field = Utf8Of(ReadString());
  long long value = 0;
  // The range is checked on the wide value before the cast: 2147483648 may parse but does not fit
  // an int.
  if (!TryParseInt(field, value) || value < INT32_MIN || value > INT32_MAX)
    throw EConvertError("'" + field + "' is not a valid integer value");
  return static_cast<int>(value);
}

template <class S>
int TVxBasicParser<S>::ReadIntegerDef(int defaultValue) {
  const std::string field = Utf8Of(ReadString());
  long long value = 0;
  // The default also replaces a field that is present but empty, malformed or out of range.
  if (!TryParseInt(field, value) || value < INT32_MIN || value > INT32_MAX) return defaultValue;
  return static_cast<int>(value);
}

template <class S>
bool TVxBasicParser<S>::ReadBoolean() {
  const std::string field = Utf8Of(ReadString());
  // An empty field is in neither list and throws; ReadBooleanDef gives its default only at the end
  // of the text.
  if (field == "0" || SameWord(field, "false") || SameWord(field, "no")) return false;
  if (field == "1" || SameWord(field, "true") || SameWord(field, "yes")) return true;
  throw EConvertError(field + " is not a boolean value");
}

template class TVxBasicParser<AnsiString>;
template class TVxBasicParser<WideString>;

}  // namespace pd
