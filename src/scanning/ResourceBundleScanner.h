#pragma once
// Java property resource bundles: the scanner that reports each entry's key with its
// bundle name, and the naming of a bundle's files. A bundle is the base file
// "Name.properties" and one file per language, "Name_ll", "Name_ll_CC" or
// "Name_ll_CC_variant" + ".properties"; the suffix is taken from the end of the name, so
// that "error_messages_de" is the bundle "error_messages" in German.
#include <string>

#include "model/Language.h"
#include "scanning/ScannerKinds.h"

namespace pd {

struct TBundleFile {
  std::string Bundle;    // path and name without the language suffix and extension
  std::string Language;  // ISO 639, as the name spells it; empty for the base file
  std::string Country;   // ISO 3166, may be empty
  std::string Variant;
};

class TResourceBundleScanner {
 public:
  static TBundleFile SplitFileName(const std::string& fileName);
  static std::string BundleName(const std::string& fileName) { return SplitFileName(fileName).Bundle; }
  // The language of the name's suffix: its ISO codes kept as spelled, the Windows primary
  // and sub-language from the locale converter (0 when unknown). A base file gives
  // primary language 0.
  static void LanguageFromFileName(const std::string& fileName, TVxLanguage& language);
  // "_ll", "_ll_CC", "_ll_CC_variant" (or "_ll__variant") of a column's language; empty
  // when it has no ISO language code.
  static std::string LanguageSuffix(const TVxLanguage& language);
  // The bundle's file of the language; the base file when language is null.
  static std::string BundleFileName(const std::string& bundleName, const TVxLanguage* language);
  // Whether a column's language is the file's, by ISO codes: two languages that share a
  // Windows primary language (hr and sr, nb and nn) are different columns.
  static bool SameBundleLanguage(const TVxLanguage& a, const TVxLanguage& b);

  // Reports each entry's key (UTF-8) with the bundle name through the sink's source
  // strings. EConvertError naming the line for a malformed escape.
  static void Scan(TScanJob& job);
};

// A text longer than this many UTF-16 units does not fit the dictionary's stored forms.
inline constexpr std::size_t kMaxStoredText = 65535;

}  // namespace pd
