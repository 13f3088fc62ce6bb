/*
 * Implements the source file entry around kTypes, whose row number is the source file type. The
 * extension of the mask selects the type, and the type supplies the display name and default
 * function. SetTypeFromMask replaces Functions, so FileName has to be set before it and a caller's
 * own functions after it. SaveTo and LoadFrom use the same keys, with the lists joined into one
 * text each.
 */
#include "scanning/SourceFile.h"

#include "editor/ApplicationKinds.h"
#include "editor/FilePaths.h"
#include "platform/Strings.h"

namespace pd {

namespace {

struct TypeRow {
  const char* Name;
  const char* Extensions;
  const char* Function;
};
// The rows must follow the order of TSourceFileType. Resource bundles have an empty function name,
// which means no default function.
constexpr TypeRow kTypes[kSourceFileTypes] = {
    {"Custom file", "", "Translate"},          {"HTML file", "html;htm;asp", "Translate"},
    {"Delphi unit", "pas;dpr;inc", "Translate"}, {"C/C++ file", "cpp;c;hpp;h", "Translate"},
    {"Java class", "java", "translate"},       {"Visual Basic file", "bas;cls;frm", "Translate"},
    {"Resource Bundle file", "properties", ""},
};

std::string ExtensionOf(std::string_view mask) {
  const std::string name = ExtractFileName(mask);
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// The first matching key wins. The result points into the section, so it is valid only while the
// section is unchanged.
const std::string* Find(const TIniSection& section, std::string_view key) {
  for (const auto& [k, v] : section.Values)
    if (SameTextAscii(k, key)) return &v;
  return nullptr;
}

}  // namespace

const char* SourceFileTypeName(int type) {
  return type >= 0 && type < kSourceFileTypes ? kTypes[type].Name : kTypes[0].Name;
}

TSourceFileType SourceFileTypeOf(std::string_view extension) {
  // Starts at 1 because the custom type has no extensions and is the fallback.
  for (int t = 1; t < kSourceFileTypes; ++t)
    for (const auto& e : SplitList(kTypes[t].Extensions))
      if (SameTextAscii(e, extension)) return static_cast<TSourceFileType>(t);
  return sftCustom;
}

const char* DefaultFunctionName(int type) {
  return type >= 0 && type < kSourceFileTypes ? kTypes[type].Function : kTypes[0].Function;
}

void TSourceFile::SetDefaults() {
  TScanFile::SetDefaults();
  Tags = {"vxpd"};
  TagType = ttIncludeTagged;
  LineComment = "//";
  StartComment = "/*";
  EndComment = "*/";
  StringChar = '"';
  // The type follows the FileName of this moment; a caller that changes the mask later has to call
  // SetTypeFromMask again.
  SetTypeFromMask();
}

void TSourceFile::SetTypeFromMask() {
  SourceFileType = SourceFileTypeOf(ExtensionOf(FileName));
  Functions.clear();
  // An empty name is left out, so the list is empty rather than holding one blank function.
  if (*DefaultFunctionName(SourceFileType)) Functions.emplace_back(DefaultFunctionName(SourceFileType));
}

std::unique_ptr<TScanFile> TSourceFile::Clone() const { return std::make_unique<TSourceFile>(*this); }

int TSourceFile::ExtensionCount() const {
  return static_cast<int>(SplitList(ApplicationKindOf(Project().ApplicationType).SourceExtensions).size());
}

std::string TSourceFile::Extension(int index) const {
  // Splits the same list as ExtensionCount; an index outside it throws std::out_of_range.
  return SplitList(ApplicationKindOf(Project().ApplicationType).SourceExtensions).at(static_cast<size_t>(index));
}

std::string TSourceFile::Description() const {
  return std::string(TagType == ttExcludeTagged ? "Exclude Tagged" : "Include Tagged") + " " +
         SourceFileTypeName(SourceFileType);
}

void TSourceFile::SaveTo(TIniSection& section) const {
  section.Values.emplace_back("Type", TypeName());
  section.Values.emplace_back("SourceFileType", std::to_string(SourceFileType));
  section.Values.emplace_back("Tags", TagsText());
  section.Values.emplace_back("TagType", std::to_string(TagType));
  section.Values.emplace_back("Functions", FunctionsText());
  // The markers are stored for the custom type alone, and LoadFrom likewise leaves them untouched
  // for the other types.
  if (SourceFileType == sftCustom) {
    section.Values.emplace_back("LineComment", LineComment);
    section.Values.emplace_back("StartComment", StartComment);
    section.Values.emplace_back("EndComment", EndComment);
    section.Values.emplace_back("StringChar", std::string(1, StringChar));
  }
  TScanFile::SaveTo(section);
}

void TSourceFile::LoadFrom(const TIniSection& section) {
  auto integer = [&](std::string_view key, long long def) {
    long long value = def;
    const std::string* v = Find(section, key);
    // The parser may have written to value before failing, so the default is put back.
    if (v && !TryParseInt(*v, value)) value = def;
    return value;
  };
  const long long type = integer("SourceFileType", 0);
  // The range is checked before narrowing: 258 cast to a byte would become 2 and pass for a Delphi
  // unit.
  SourceFileType = static_cast<std::uint8_t>(type >= 0 && type < kSourceFileTypes ? type : 0);
  const std::string* v = Find(section, "Tags");
  // The default is for a missing key; a key that is present replaces the tags even when it is
  // empty.
  SetTagsText(v ? *v : "vxpd");
  TagType = integer("TagType", 0) == 1 ? ttExcludeTagged : ttIncludeTagged;
  v = Find(section, "Functions");
  // The default depends on SourceFileType, which therefore has to be loaded first.
  SetFunctionsText(v ? *v : DefaultFunctionName(SourceFileType));
  if (SourceFileType == sftCustom) {
    v = Find(section, "LineComment");
    // A missing marker loads as empty, not as the "//" that SetDefaults gives.
    LineComment = v ? *v : "";
    v = Find(section, "StartComment");
    StartComment = v ? *v : "";
    v = Find(section, "EndComment");
    EndComment = v ? *v : "";
    v = Find(section, "StringChar");
    // The delimiter is a single character, so an empty value falls back to the double quote and a
    // longer one counts by its first character.
    StringChar = v && !v->empty() ? (*v)[0] : '"';
  }
  TScanFile::LoadFrom(section);
}

}  // namespace pd
