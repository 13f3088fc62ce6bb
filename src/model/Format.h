#pragma once
// Format with the directives of the stored message texts: %[index:][-][width][.precision]type
// with the types d u e f g n m p s x, "*" for width or precision from the arguments, and
// "%%". A directive that does not fit its argument raises EConvertError naming the format,
// never reads past the arguments.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace pd {

class FormatArg {
 public:
  FormatArg(int v) : value_(static_cast<long long>(v)) {}
  FormatArg(long v) : value_(static_cast<long long>(v)) {}
  FormatArg(long long v) : value_(v) {}
  FormatArg(unsigned v) : value_(static_cast<long long>(v)) {}
  FormatArg(unsigned long v) : value_(static_cast<long long>(v)) {}
  FormatArg(unsigned long long v) : value_(static_cast<long long>(v)) {}
  FormatArg(double v) : value_(v) {}
  FormatArg(const char* v) : value_(std::string(v)) {}
  FormatArg(std::string v) : value_(std::move(v)) {}
  FormatArg(std::string_view v) : value_(std::string(v)) {}
  FormatArg(const void* v) : value_(reinterpret_cast<std::uintptr_t>(v)) {}

  const std::variant<long long, double, std::string, std::uintptr_t>& Value() const { return value_; }

 private:
  std::variant<long long, double, std::string, std::uintptr_t> value_;
};

std::string Format(std::string_view format, std::initializer_list<FormatArg> args);

// An amount (without sign) placed beside its currency symbol by the locale's positive
// (0-3) or negative (0-15) currency format.
std::string PlaceCurrency(const std::string& amount, const std::string& symbol, bool negative, int positiveFormat,
                          int negativeFormat);

}  // namespace pd
