#pragma once
// A scan file entry of source files: the language scanners with their function names,
// tags and, for the custom type, the comment markers and string delimiter.
#include "scanning/ScanFile.h"

namespace pd {

enum TSourceFileType : std::uint8_t {
  sftCustom = 0,
  sftHtml = 1,
  sftDelphi = 2,
  sftCpp = 3,
  sftJava = 4,
  sftVisualBasic = 5,
  sftResourceBundle = 6,
};
inline constexpr int kSourceFileTypes = 7;

// "Custom file", "Delphi unit", ...; untranslated.
const char* SourceFileTypeName(int type);
// The type an extension (without dot, any case) selects; custom for any other.
TSourceFileType SourceFileTypeOf(std::string_view extension);
// "Translate", "translate" for Java, none for resource bundles.
const char* DefaultFunctionName(int type);

enum TTagType : std::uint8_t { ttIncludeTagged = 0, ttExcludeTagged = 1 };

class TSourceFile : public TScanFile {
 public:
  explicit TSourceFile(TScanProject project) : TScanFile(std::move(project)) {}

  std::uint8_t SourceFileType = sftDelphi;
  std::vector<std::string> Functions;
  std::vector<std::string> Tags{"vxpd"};
  std::uint8_t TagType = ttIncludeTagged;
  std::string LineComment = "//", StartComment = "/*", EndComment = "*/";
  char StringChar = '"';

  void SetDefaults() override;
  std::unique_ptr<TScanFile> Clone() const override;
  int ExtensionCount() const override;
  std::string Extension(int index) const override;
  std::string Description() const override;
  void SaveTo(TIniSection& section) const override;
  void LoadFrom(const TIniSection& section) override;
  const char* TypeName() const override { return "SourceFile"; }
  virtual bool IsCaseSensitive() const { return SourceFileType == sftCpp || SourceFileType == sftJava; }

  // SourceFileType and Functions from the mask's extension.
  void SetTypeFromMask();

  std::string FunctionsText() const { return JoinList(Functions); }
  void SetFunctionsText(std::string_view text) { Functions = SplitList(text); }
  std::string TagsText() const { return JoinList(Tags); }
  void SetTagsText(std::string_view text) { Tags = SplitList(text); }
};

}  // namespace pd
