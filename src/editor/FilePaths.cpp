#include "editor/FilePaths.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "platform/CodePage.h"
#include "platform/Strings.h"

namespace pd {
namespace {

// A path that starts with "/" is a name of this system: only "/" separates in it and "\"
// is a character of a file name. Other paths are stored forms, where "\" separates too.
bool IsLocalName(std::string_view path) { return !path.empty() && path[0] == '/'; }

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string_view StripTrailingSeparators(std::string_view s) {
  const bool local = IsLocalName(s);
  while (s.size() > 1 && (local ? s.back() == '/' : IsSeparator(s.back()))) s.remove_suffix(1);
  return s;
}

std::size_t LastSeparator(std::string_view path) {
  return IsLocalName(path) ? path.rfind('/') : path.find_last_of("/\\");
}

}  // namespace

std::string UnifySeparators(std::string_view path) {
  std::string out(path);
  if (IsLocalName(path)) return out;
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

bool IsRelativePath(std::string_view path) {
  return !path.empty() && !IsSeparator(path[0]) && !(path.size() > 1 && path[1] == ':');
}

std::string ExpandPath(std::string_view path, std::string_view directory) {
  if (!IsRelativePath(path) || directory.empty()) return UnifySeparators(path);
  std::string out = UnifySeparators(StripTrailingSeparators(directory));
  if (out != "/") out += '/';
  out += UnifySeparators(path);
  return out;
}

std::string RelativePath(std::string_view path, std::string_view directory) {
  std::string p = UnifySeparators(path);
  if (directory.empty() || IsRelativePath(p)) return p;
  std::string dir = UnifySeparators(StripTrailingSeparators(directory));
  if (dir != "/") dir += '/';
  // Names on this system are case-sensitive: only an exact prefix is inside the directory.
  if (p.size() > dir.size() && p.compare(0, dir.size(), dir) == 0) {
    // "dir//x" or "dir/C:x" would leave a rest that reads back as absolute, another file.
    std::string rest = p.substr(dir.size());
    // A "\" in a name of this system would read back as a separator: such a path stays whole.
    if (IsRelativePath(rest) && (!IsLocalName(path) || rest.find('\\') == std::string::npos)) return rest;
  }
  return p;
}

std::string ExtractFileDir(std::string_view path) {
  const auto sep = LastSeparator(path);
  if (sep == std::string_view::npos) return {};
  return std::string(path.substr(0, sep == 0 ? 1 : sep));
}

std::string ExtractFileName(std::string_view path) {
  const auto sep = LastSeparator(path);
  return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

std::string RemoveFileExt(std::string_view path) {
  const auto sep = LastSeparator(path);
  const auto dot = path.rfind('.');
  if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep)) return std::string(path);
  return std::string(path.substr(0, dot));
}

std::string FoldFileName(std::string_view name) {
  if (platform::CodePage::IsAscii(name)) return AsciiLowerCopy(name);
  const WideString wide = platform::CodePage::Utf8ToWide(name);
  WideString folded(wide.size() * 3 + 1, u'\0');
  UErrorCode err = U_ZERO_ERROR;
  const int32_t n = u_strFoldCase(folded.data(), static_cast<int32_t>(folded.size()), wide.data(),
                                  static_cast<int32_t>(wide.size()), U_FOLD_CASE_DEFAULT, &err);
  if (U_FAILURE(err)) return AsciiLowerCopy(name);
  folded.resize(static_cast<std::size_t>(n));
  return platform::CodePage::WideToUtf8(folded);
}

bool SameFileName(std::string_view a, std::string_view b) {
  if (platform::CodePage::IsAscii(a) && platform::CodePage::IsAscii(b)) return SameTextAscii(a, b);
  return FoldFileName(a) == FoldFileName(b);
}

}  // namespace pd
