/*
 * Gives a test its own directory and builds the bytes of the files in it. A ScanTempDir owns the
 * directory from constructor to destructor, so a path from File or Put is good only while the
 * object lives.
 */
#pragma once
// Temporary directories and byte helpers for the scanning tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/Strings.h"

namespace pd::testing {

class ScanTempDir {
 public:
  ScanTempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("pd_scanning_") + info->test_suite_name() + "_" + info->name();
    // A parameterized test has a slash in its name, which would otherwise split the directory name
    // into two levels.
    for (char& c : name)
      if (c == '/') c = '_';
    path_ = std::filesystem::temp_directory_path() / name;
    // A run that broke off can leave its files behind. Two objects alive in one test would share
    // the directory, and the second would empty it.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScanTempDir() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  std::string Put(const std::string& name, const std::string& bytes) const {
    const std::string file = File(name);
    platform::WriteFileAtomic(file, bytes);
    return file;
  }

 private:
  std::filesystem::path path_;
};

// UTF-16 bytes of ASCII text, with or without a byte order mark.
inline std::string Utf16Bytes(const std::u16string& text, bool littleEndian, bool mark = true) {
  std::string out;
  auto put = [&](char16_t u) {
    const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
    out += littleEndian ? lo : hi;
    out += littleEndian ? hi : lo;
  };
  if (mark) put(0xFEFF);
  for (const char16_t u : text) put(u);
  return out;
}

// Widens byte by byte, so it holds for ASCII only: where char is signed, 0xE9 would become 0xFFE9.
inline std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace pd::testing
