/*
 * Builds texts from a format string and typed arguments in the style of Delphi's Format, and
 * places currency strings. Format reads each specifier as index, minus sign, width, precision and
 * type, lets a helper produce the text without padding, and pads it at the end. The number helpers
 * take separators and currency rules from the process-wide FormatSettings, so the same call can
 * give different text after a locale change. A type that does not fit its argument, or an argument
 * that is not there, ends in EConvertError.
 */
#include "model/Format.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "model/FormatSettings.h"
#include "platform/Error.h"

namespace pd {
namespace {

[[noreturn]] void Invalid(std::string_view format) {
  throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

std::string Digits(unsigned long long v, int base) {
  static const char* const kDigits = "0123456789ABCDEF";
  std::string s;
  // The body runs at least once, so that 0 yields "0" and not an empty text.
  do {
    s.insert(s.begin(), kDigits[v % base]);
    v /= base;
  } while (v);
  return s;
}

std::string GroupThousands(const std::string& digits) {
  const std::string& sep = FormatSettings().ThousandSeparator;
  std::string out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    // For "1234567" the separator goes in at i = 1 and i = 4, where 6 and 3 digits remain:
    // "1,234,567". Excluding i = 0 keeps "123456" from starting with one.
    if (i && (n - i) % 3 == 0) out += sep;
    out += digits[i];
  }
  return out;
}

// Fixed notation with the process's decimal separator; optional thousand grouping.
std::string Fixed(double v, int precision, bool group) {
  char buf[512];
  // The sign is dropped here and added by the caller, since a currency format may put it
  // elsewhere. The largest double has 309 whole digits, so with 18 decimals it needs 328
  // characters.
  std::snprintf(buf, sizeof buf, "%.*f", precision, std::fabs(v));
  std::string s(buf);
  const auto dot = s.find('.');
  // Split at the C point before any separator goes in, because the thousand separator may itself
  // be a point, as in "1.234,50".
  std::string whole = s.substr(0, dot), frac = dot == std::string::npos ? "" : s.substr(dot + 1);
  if (group) whole = GroupThousands(whole);
  std::string out = whole;
  if (!frac.empty()) out += FormatSettings().DecimalSeparator + frac;
  return out;
}

std::string Scientific(double v, int precision) {
  char buf[512];
  // Precision counts significant digits, one of which stands before the point: 1500 with precision
  // 2 prints as "1.5E+03" and is then widened to "1.5E+003".
  std::snprintf(buf, sizeof buf, "%.*E", precision > 0 ? precision - 1 : 0, v);
  std::string s(buf);
  // Three exponent digits, as the stored texts expect ("1.5E+003").
  const auto e = s.find('E');
  if (e != std::string::npos && e + 2 < s.size()) {
    std::string exp = s.substr(e + 2);
    while (exp.size() < 3) exp.insert(exp.begin(), '0');
    s = s.substr(0, e + 2) + exp;
  }
  const auto dot = s.find('.');
  if (dot != std::string::npos) s.replace(dot, 1, FormatSettings().DecimalSeparator);
  return s;
}

std::string General(double v, int precision) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*G", precision, v);
  std::string s(buf);
  const auto dot = s.find('.');
  if (dot != std::string::npos) s.replace(dot, 1, FormatSettings().DecimalSeparator);
  return s;
}

std::string Money(double v, int precision) {
  const auto& fs = FormatSettings();
  return PlaceCurrency(Fixed(v, precision, true), fs.CurrencyString, v < 0, fs.CurrencyFormat, fs.NegCurrFormat);
}

size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The first count characters (not bytes) of a UTF-8 text.
std::string Utf8Prefix(const std::string& s, size_t count) {
  size_t chars = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      // Cuts where the next character starts, so no character is split: for "äbc" and count 2 that
      // is byte 3, giving "äb".
      if (chars == count) return s.substr(0, i);
      ++chars;
    }
  }
  return s;
}

}  // namespace

std::string Format(std::string_view format, std::initializer_list<FormatArg> argList) {
  const std::vector<const FormatArg*> args = [&] {
    std::vector<const FormatArg*> v;
    for (const auto& a : argList) v.push_back(&a);
    return v;
  }();
  std::string out;
  size_t argIndex = 0;
  size_t i = 0;
  const size_t n = format.size();
  auto nextInt = [&]() -> long long {
    if (argIndex >= args.size()) Invalid(format);
    const auto* p = std::get_if<long long>(&args[argIndex++]->Value());
    if (!p) Invalid(format);
    return *p;
  };
  // Returns false and leaves value alone when there is no number, so the caller's -1 goes on
  // meaning "not given". A star takes its number from the next argument.
  auto number = [&](long long& value) -> bool {
    if (i < n && format[i] == '*') {
      ++i;
      value = nextInt();
      return true;
    }
    if (i >= n || format[i] < '0' || format[i] > '9') return false;
    value = 0;
    while (i < n && format[i] >= '0' && format[i] <= '9') {
      value = value * 10 + (format[i] - '0');
      if (value > 100000) Invalid(format);  // no width can be meant that wide
      ++i;
    }
    return true;
  };

  while (i < n) {
    const char ch = format[i++];
    if (ch != '%') {
      out += ch;
      continue;
    }
    if (i < n && format[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    bool left = false;
    // An argument index: digits followed by ":".
    size_t j = i;
    while (j < n && format[j] >= '0' && format[j] <= '9') ++j;
    // The look-ahead is needed because digits without a colon are a width, as in "%5d".
    if (j > i && j < n && format[j] == ':') {
      long long first = 0;
      number(first);
      ++i;
      // Later specifiers count on from here: "%1:s %s" with a, b, c gives "b c". An index beyond
      // the arguments is caught when the value is fetched.
      argIndex = static_cast<size_t>(first);
    }
    if (i < n && format[i] == '-') {
      left = true;
      ++i;
    }
    long long width = -1, precision = -1;
    number(width);
    if (i < n && format[i] == '.') {
      ++i;
      if (!number(precision)) precision = 0;
    }
    if (i >= n) Invalid(format);
    // Setting this bit lower-cases an ASCII letter, so "%D" works like "%d".
    const char type = static_cast<char>(format[i++] | 0x20);
    if (argIndex >= args.size()) Invalid(format);
    const auto& value = args[argIndex++]->Value();
    std::string text;
    switch (type) {
      case 'd':
      case 'u':
      case 'x': {
        const auto* p = std::get_if<long long>(&value);
        if (!p) Invalid(format);
        const bool negative = type == 'd' && *p < 0;
        // Negating as unsigned also works for the smallest long long, whose positive value does
        // not fit the signed type.
        unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(*p)
                                                : static_cast<unsigned long long>(*p);
        // A negative value is cut to 32 bits, so -1 prints as 4294967295, whereas "%x" shows it
        // with 16 digits.
        if (type == 'u' && *p < 0) magnitude = static_cast<std::uint32_t>(*p);
        std::string digits = Digits(magnitude, type == 'x' ? 16 : 10);
        // Zeros are added before the sign, so "%.4d" turns -42 into "-0042".
        if (precision > 0 && static_cast<size_t>(precision) > digits.size())
          digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
        text = (negative ? "-" : "") + digits;
        break;
      }
      case 'e':
      case 'f':
      case 'g':
      case 'n':
      case 'm': {
        double v;
        if (const auto* d = std::get_if<double>(&value)) {
          v = *d;
        } else {
          Invalid(format);
        }
        if (std::isnan(v) || std::isinf(v)) {
          text = std::isnan(v) ? "NAN" : (v > 0 ? "INF" : "-INF");
          break;
        }
        const int prec = static_cast<int>(precision);
        if (type == 'e') text = Scientific(v, precision < 0 ? 15 : std::min(prec, 18));
        if (type == 'g') text = General(v, precision < 0 ? 15 : std::max(1, std::min(prec, 18)));
        if (type == 'f' || type == 'n') {
          text = Fixed(v, precision < 0 ? 2 : std::min(prec, 18), type == 'n');
          // A value that rounds to zero loses its sign: -0.001 with two decimals is "0.00". The
          // test looks for a character that is neither a zero nor part of a separator.
          if (v < 0 && text.find_first_not_of("0" + FormatSettings().DecimalSeparator +
                                              FormatSettings().ThousandSeparator) != std::string::npos)
            text.insert(0, "-");
        }
        if (type == 'm') text = Money(v, precision < 0 ? FormatSettings().CurrencyDecimals : std::min(prec, 18));
        break;
      }
      case 'p': {
        const auto* p = std::get_if<std::uintptr_t>(&value);
        if (!p) Invalid(format);
        text = Digits(*p, 16);
        // Fills up to two digits per byte, so an address has 16 digits in a 64-bit build.
        text.insert(0, sizeof(void*) * 2 - text.size(), '0');
        break;
      }
      case 's': {
        const auto* p = std::get_if<std::string>(&value);
        if (!p) Invalid(format);
        // For strings the precision is a maximum length in characters; a shorter text is left as
        // it is.
        text = precision >= 0 ? Utf8Prefix(*p, static_cast<size_t>(precision)) : *p;
        break;
      }
      default:
        Invalid(format);
    }
    const size_t length = Utf8Length(text);
    // A width of -1, or a negative one passed through a star, adds no padding, and a text longer
    // than the width is not cut.
    if (width > 0 && static_cast<size_t>(width) > length) {
      const std::string pad(static_cast<size_t>(width) - length, ' ');
      text = left ? text + pad : pad + text;
    }
    out += text;
  }
  return out;
}

// Expects the amount without a sign. With "5.00" and "$", format 0 gives "$5.00" or "($5.00)" and
// negative format 8 gives "-5.00 $"; numbers outside the tables fall back to format 0.
std::string PlaceCurrency(const std::string& amount, const std::string& c, bool negative, int positiveFormat,
                          int negativeFormat) {
  if (!negative) {
    switch (positiveFormat) {
      case 1: return amount + c;
      case 2: return c + " " + amount;
      case 3: return amount + " " + c;
      default: return c + amount;
    }
  }
  switch (negativeFormat) {
    case 1: return "-" + c + amount;
    case 2: return c + "-" + amount;
    case 3: return c + amount + "-";
    case 4: return "(" + amount + c + ")";
    case 5: return "-" + amount + c;
    case 6: return amount + "-" + c;
    case 7: return amount + c + "-";
    case 8: return "-" + amount + " " + c;
    case 9: return "-" + c + " " + amount;
    case 10: return amount + " " + c + "-";
    case 11: return c + " " + amount + "-";
    case 12: return c + " -" + amount;
    case 13: return amount + "- " + c;
    case 14: return "(" + c + " " + amount + ")";
    case 15: return "(" + amount + " " + c + ")";
    default: return "(" + c + amount + ")";
  }
}

}  // namespace pd
