#pragma once
// Test generators: turn a native text into a generated translation that shows, in the
// running application, which strings are translated and how the user interface copes with
// other lengths and scripts. Generators are values: every holder keeps its own Clone.
//
// They work on characters. Format specifiers (printf, Delphi and brace syntax), the
// accelerator marker "&", "&&", apostrophes, braces and a closing "..." are copied as they
// are, so a generated text formats with the native's arguments and keeps its hotkey.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Strings.h"

namespace pd {

class TVxLanguage;

// Test types, as the project file stores them.
inline constexpr int vxttNone = 0;
inline constexpr int vxttCover = 1;
inline constexpr int vxttMinimum = 2;
inline constexpr int vxttSinglebyte = 3;
inline constexpr int vxttMultibyte = 4;
inline constexpr int vxttBidirectional = 5;

class TVxTest {
 public:
  virtual ~TVxTest() = default;
  virtual int PrimaryLanguage() const { return 9; }
  virtual int SubLanguage() const { return 0; }
  virtual int TestType() const { return vxttNone; }
  virtual std::string GetName() const { return {}; }
  virtual int CodePage() const { return 0; }
  virtual void SetCodePage(int) {}
  // The output needs no particular code page.
  virtual bool IsCodePageIndependent() const { return true; }
  virtual std::unique_ptr<TVxTest> Clone() const { return std::make_unique<TVxTest>(*this); }
  virtual WideString Transform(std::u16string_view text) const {
    WideString out;
    TransformTo(text, out);
    return out;
  }
  // The same into a caller's buffer, whose storage is reused (for fills of many rows); text
  // must not be that buffer.
  virtual void TransformTo(std::u16string_view text, WideString& out) const { out.assign(text); }
  // Where all the generator does to a text of ASCII characters is map each plain character
  // through one table and copy the rest: that table (0: the character itself), so that a
  // fill of many rows can encode in the same pass. Null otherwise.
  virtual const std::array<char16_t, 128>* PlainAsciiMap() const { return nullptr; }
};

// Characters a generator may not add: they would make format specifiers, accelerators or
// message-format quotes of their own.
bool IsReservedTestChar(char16_t c);

class TVxCoverTest : public TVxTest {
 public:
  explicit TVxCoverTest(char16_t cover = u'.') : Cover(cover) {}
  char16_t Cover;
  int TestType() const override { return vxttCover; }
  std::string GetName() const override { return "Test (Cover)"; }
  std::unique_ptr<TVxTest> Clone() const override { return std::make_unique<TVxCoverTest>(*this); }
  void TransformTo(std::u16string_view text, WideString& out) const override;
  const std::array<char16_t, 128>* PlainAsciiMap() const override;

 private:
  mutable std::array<char16_t, 128> coverMap_{};
};

class TVxMinimumTest : public TVxTest {
 public:
  explicit TVxMinimumTest(WideString fixed = {}) : FixedText(std::move(fixed)) {}
  WideString FixedText;  // empty: the text's first character
  int TestType() const override { return vxttMinimum; }
  std::string GetName() const override { return "Test (Minimum)"; }
  std::unique_ptr<TVxTest> Clone() const override { return std::make_unique<TVxMinimumTest>(*this); }
  void TransformTo(std::u16string_view text, WideString& out) const override;
};

class TVxCodePageTest : public TVxTest {
 public:
  explicit TVxCodePageTest(int codePage = 0) : codePage_(codePage) {}
  int CodePage() const override { return codePage_; }
  void SetCodePage(int codePage) override {
    codePage_ = codePage;
    table_ = nullptr;
  }
  std::unique_ptr<TVxTest> Clone() const override { return std::make_unique<TVxCodePageTest>(*this); }

 protected:
  using TCharTable = std::array<char16_t, 128>;
  // The generator's table of the printable ASCII characters for its code page, made once
  // per kind and code page and remembered here.
  const TCharTable& Table(int kind, TCharTable (*make)(int)) const;

 private:
  int codePage_;
  mutable const TCharTable* table_ = nullptr;
};

// Single-byte options.
inline constexpr std::uint8_t vxsoExpand = 1;
inline constexpr std::uint8_t vxsoBraces = 2;
inline constexpr std::uint8_t vxsoAlternateCase = 4;
inline constexpr std::uint8_t vxsoUpperCase = 8;
inline constexpr std::uint8_t vxsoDiacritics = 16;

inline constexpr int kMaxExpandPercent = 1000;
inline constexpr std::array<int, 6> kDefaultExpandPercents = {200, 100, 70, 50, 30, 20};

class TVxSinglebyteTest : public TVxCodePageTest {
 public:
  explicit TVxSinglebyteTest(int codePage = 1252, std::uint8_t options = vxsoExpand)
      : TVxCodePageTest(codePage), Options(options) {}
  std::uint8_t Options;
  // For the lengths 1..5, 6..10, 11..20, 21..30, 31..50 and over 50; kept within
  // 0..kMaxExpandPercent.
  std::array<int, 6> ExpandPercents = kDefaultExpandPercents;
  char16_t ExpandChar = u'_';
  char16_t LastChar = u'X';

  bool Has(std::uint8_t option) const { return (Options & option) != 0; }
  // The percentage for a text of the length.
  int ExpandPercent(std::size_t length) const;
  int PrimaryLanguage() const override { return Has(vxsoDiacritics) ? 11 : 9; }
  int TestType() const override { return vxttSinglebyte; }
  std::string GetName() const override { return "Test (Singlebyte)"; }
  bool IsCodePageIndependent() const override;
  std::unique_ptr<TVxTest> Clone() const override { return std::make_unique<TVxSinglebyteTest>(*this); }
  void TransformTo(std::u16string_view text, WideString& out) const override;

  // For a text of plain ASCII characters only (none that starts a piece of its own, no
  // closing "..."), the output is "[" with braces, each character as AsciiMap has it at its
  // position (the first is odd), ExpandFill(length) expand characters and the last
  // character with expand, and "]" with braces.
  // What the case and letter options make of each ASCII character at an odd (first half)
  // and an even (second half) position.
  const std::array<char16_t, 256>& AsciiMap() const;
  std::size_t ExpandFill(std::size_t length) const;

 private:
  mutable std::array<char16_t, 256> asciiMap_{};
  mutable std::uint8_t asciiMapOptions_ = 0;
  mutable int asciiMapCodePage_ = -1;
};

class TVxMultibyteTest : public TVxCodePageTest {
 public:
  explicit TVxMultibyteTest(int codePage = 932, bool doubleByte = true)
      : TVxCodePageTest(codePage), DoubleByte(doubleByte) {}
  bool DoubleByte;
  int PrimaryLanguage() const override;
  int SubLanguage() const override;
  int TestType() const override { return vxttMultibyte; }
  std::string GetName() const override;
  bool IsCodePageIndependent() const override { return !DoubleByte; }
  std::unique_ptr<TVxTest> Clone() const override { return std::make_unique<TVxMultibyteTest>(*this); }
  void TransformTo(std::u16string_view text, WideString& out) const override;
  const std::array<char16_t, 128>* PlainAsciiMap() const override;
};

class TVxBidirectionalTest : public TVxCodePageTest {
 public:
  explicit TVxBidirectionalTest(int codePage = 1256) : TVxCodePageTest(codePage) {}
  int TestType() const override { return vxttBidirectional; }
  std::string GetName() const override { return "Test (Bidirectional)"; }
  bool IsCodePageIndependent() const override { return false; }
  std::unique_ptr<TVxTest> Clone() const override { return std::make_unique<TVxBidirectionalTest>(*this); }
  void TransformTo(std::u16string_view text, WideString& out) const override;
  const std::array<char16_t, 128>* PlainAsciiMap() const override;
};

// A generator held as a value: a copy clones it, and it is never empty (the none
// generator stands for no test).
class TVxTestValue {
 public:
  TVxTestValue() : test_(std::make_unique<TVxTest>()) {}
  TVxTestValue(std::unique_ptr<TVxTest> test) : test_(test ? std::move(test) : std::make_unique<TVxTest>()) {}
  TVxTestValue(const TVxTest& test) : test_(test.Clone()) {}
  TVxTestValue(const TVxTestValue& other) : test_(other.test_->Clone()) {}
  TVxTestValue& operator=(const TVxTestValue& other) {
    if (this != &other) test_ = other.test_->Clone();
    return *this;
  }
  TVxTestValue(TVxTestValue&&) noexcept = default;
  TVxTestValue& operator=(TVxTestValue&& other) noexcept {
    std::swap(test_, other.test_);
    return *this;
  }
  const TVxTest& operator*() const { return *test_; }
  const TVxTest* operator->() const { return test_.get(); }
  TVxTest& Get() { return *test_; }
  int Type() const { return test_->TestType(); }
  void Reset() { test_ = std::make_unique<TVxTest>(); }

 private:
  std::unique_ptr<TVxTest> test_;
};

// A generator of the type from its parameter string (UTF-8). A string that cannot be read
// completely keeps what was read and defaults for the rest; a type outside 1..5 gives the
// none generator.
std::unique_ptr<TVxTest> TestFromParameters(int type, std::string_view parameters);
std::string TestToParameters(const TVxTest& test);
// The language a project test adds to a dictionary: its names, identifiers, the test flag,
// code-page independence, and the generator's code page (the language's default when the
// generator has none).
void LanguageFromTest(const TVxTest& test, TVxLanguage& language);

}  // namespace pd
