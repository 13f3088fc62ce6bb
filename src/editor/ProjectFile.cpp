/*
 * Reads a project file into a TProjectFile and writes it back as INI text. Reading checks that the
 * text is a project at all, brings older forms up to the current one in memory and marks the
 * project modified when it had to. Paths are absolute in memory and mostly relative to the project
 * directory in the file, so that directory must be known before any path is read. Writing starts
 * from an empty INI and adds unknown sections that reading had kept, so whatever neither of them
 * supplies is gone after a save. Reader and writer must agree on key names, numbering and
 * defaults.
 */
#include "editor/ProjectFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "editor/ApplicationKinds.h"
#include "editor/FilePaths.h"
#include "editor/IniText.h"
#include "editor/SystemPage.h"
#include "model/Translate.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/Strings.h"

namespace pd {
namespace {

using platform::IniFile;

// These names are the file format: reading and writing share them, and a changed spelling would no
// longer find the settings in existing files.
constexpr const char* kProject = "Project";
constexpr const char* kGrid = "Grid";
constexpr const char* kPrint = "Print";
constexpr const char* kIgnored = "Ingoned Ambiguous Strings";  // the stored spelling
constexpr const char* kProjectStrings = "Project Strings";
constexpr const char* kExcludeStrings = "Exclude Strings";
constexpr const char* kFindStrings = "Find Strings";
constexpr const char* kTranslationFiles = "Translation Files";
constexpr const char* kScanFiles = "Scan Files";
constexpr const char* kVisiblePage = "Visible Page";
// The index is the bit number in PrintFlags: "Info" at 0 is pfInfo (1) and "Location" at 6 is
// pfLocation (64). Reordering the keys would swap the meaning of saved flags.
constexpr const char* kPrintKeys[] = {"Info", "PageNumber", "Header", "RowNumber", "WrapLines", "Comment", "Location"};
constexpr const char* kScanKinds[] = {"SourceFile", "FormFile", "ExeFile", "ResourceFile", "TextFile"};

std::string Numbered(std::string_view stem, long long n) { return std::string(stem) + std::to_string(n); }

// A count read from a file names no more entries than the section has keys.
long long ReadCount(const IniFile& ini, std::string_view section) {
  const auto keys = static_cast<long long>(ini.ReadSection(section).size());
  // A damaged count cannot cause a long loop: 1000000 in a section of four keys becomes 4, and a
  // negative count becomes 0. "Count" is itself one of the keys, so the bound can be a little
  // high, and callers may ask for an entry that is not there.
  return std::clamp(ini.ReadInteger(section, "Count", 0), 0LL, keys);
}

// Reads "Str1" to "StrN". An encoded list keeps an entry for each number, even when the stored
// text is empty; a plain list drops empty ones.
std::vector<std::string> ReadStringList(const IniFile& ini, std::string_view section, bool encoded) {
  std::vector<std::string> out;
  const long long count = ReadCount(ini, section);
  for (long long n = 1; n <= count; ++n) {
    const std::string value = ini.ReadString(section, Numbered("Str", n));
    if (encoded) {
      out.push_back(DecodeListString(value));
    } else if (!value.empty()) {
      out.push_back(value);
    }
  }
  return out;
}

void WriteStringList(IniFile& ini, std::string_view section, const std::vector<std::string>& list) {
  // Without this, a shorter list would leave the higher numbered strings of a longer one in the
  // section.
  ini.EraseSection(section);
  ini.WriteInteger(section, "Count", static_cast<long long>(list.size()));
  for (std::size_t i = 0; i < list.size(); ++i) ini.WriteString(section, Numbered("Str", i + 1), EncodeListString(list[i]));
}

// Both bounds are allowed values. A value outside them is refused and not clamped, which lets
// callers cast the result to a narrower type without losing bits. The default passes the same
// test, which matters where it was itself read from the file.
long long ReadRanged(const IniFile& ini, std::string_view section, std::string_view key, long long def, long long low,
                     long long high) {
  const long long value = ini.ReadInteger(section, key, def);
  if (value < low || value > high)
    throw EConvertError("The value " + std::to_string(value) + " of \"" + std::string(key) + "\" in [" +
                        std::string(section) + "] of " + ini.FileName() + " is out of range");
  return value;
}

// Used to compare directories, so "/a/b//" and "/a/b" come out equal. The root "/" keeps its only
// character.
std::string WithoutTrailingSeparator(std::string_view path) {
  std::string out = UnifySeparators(path);
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// Reader and writer both ask this, so the two lists are stored for application types 0 to 2 only.
bool HasListViews(int applicationType) { return applicationType <= 2; }

// At least one digit must follow the stem, and nothing else: "Page12" matches "Page", while "Page"
// and "Pages" do not.
bool IsNumberedSection(std::string_view name, std::string_view stem) {
  if (name.size() <= stem.size() || !SameTextAscii(name.substr(0, stem.size()), stem)) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(stem.size()), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// Decides two things: which sections the reader does not keep as foreign ones, and whether a text
// looks like a project file. A section that the reader learns to handle has to be added here, or
// it is also kept in OtherSections.
bool IsKnownSection(std::string_view name, const std::vector<std::string>& includeSetNames) {
  static constexpr const char* kKnown[] = {"Info",           kProject,          kGrid,          kTranslationFiles,
                                           kPrint,           kIgnored,          kProjectStrings, kExcludeStrings,
                                           kFindStrings,     "Tests",           "List Views",   "Tree Views",
                                           "Targets",        "Source Directories", kScanFiles,  "Pages",
                                           kVisiblePage};
  for (const char* known : kKnown)
    if (SameTextAscii(name, known)) return true;
  for (const auto& set : includeSetNames)
    if (SameTextAscii(name, set)) return true;
  return IsNumberedSection(name, "Scan File ") || IsNumberedSection(name, "Page") || IsNumberedSection(name, "Language");
}

std::optional<TTestRecord> ReadLanguageTest(const IniFile& ini, std::string_view section, std::string_view typeKey,
                                            std::string_view parametersKey) {
  if (!ini.ValueExists(section, typeKey)) return std::nullopt;
  // The type must be from 0 to 127, the range that the writer's mask of 0x7F can keep. A missing
  // key, a text that is no number and a number outside the range all give no test.
  long long type = 1;
  // A test whose type is no number is dropped, as a generator that cannot be built.
  if (!TryParseInt(ini.ReadString(section, typeKey), type) || type < 0 || type > 0x7F) return std::nullopt;
  return TTestRecord{static_cast<int>(type), ini.ReadString(section, parametersKey)};
}

// Collects the scan settings of projects before version 40 without converting them.
// ConvertOldScanSettings builds entries from them afterwards and relies on OldScanSettings being
// set here.
void ReadOldScanSettings(const IniFile& ini, TProjectFile& project) {
  TOldScanSettings old;
  const std::string constant = ini.ReadString(kProject, "StringConstantTag");
  const std::string method = ini.ReadString(kProject, "TranslateMethodTag");
  // Two older keys become one tag list: "a" and "b" give "a;b", one alone is taken as it is, and
  // with neither the tag is "vxpd".
  if (constant.empty() && method.empty()) {
    old.TagText = "vxpd";
  } else if (constant.empty() || method.empty()) {
    old.TagText = constant + method;
  } else {
    old.TagText = constant + ";" + method;
  }
  // When the key exists it replaces the combined text, even if its value is empty.
  if (ini.ValueExists(kProject, "Tags")) old.TagText = ini.ReadString(kProject, "Tags");
  const long long targets = ReadCount(ini, "Targets");
  for (long long n = 1; n <= targets; ++n)
    old.Targets.push_back({ini.ReadString("Targets", Numbered("TargetClass", n)),
                           ini.ReadString("Targets", Numbered("TargetProperty", n)),
                           static_cast<int>(ini.ReadInteger("Targets", Numbered("TargetType", n), 0))});
  const long long dirs = ReadCount(ini, "Source Directories");
  for (long long n = 1; n <= dirs; ++n) {
    const std::string dir = ini.ReadString("Source Directories", Numbered("Dir", n));
    if (!dir.empty()) old.SourceDirectories.push_back(ExpandPath(dir, project.ProjectDirectory()));
  }
  project.OldScanSettings = std::move(old);
  // The converted settings exist only in memory until the project is saved.
  project.State.Modified = true;
}

// Splits at semicolons and drops empty pieces: "html;htm;asp" gives three extensions, "a;;b" gives
// two, and a null list gives none.
std::vector<std::string> SplitExtensions(const char* list) {
  std::vector<std::string> out;
  std::string_view rest = list ? list : "";
  while (!rest.empty()) {
    const auto semicolon = rest.find(';');
    // Position 0 means an empty piece. Without a semicolon the position is npos, which is not
    // zero, and substr then takes the whole rest as the last piece.
    if (semicolon) out.emplace_back(rest.substr(0, semicolon));
    if (semicolon == std::string_view::npos) break;
    rest.remove_prefix(semicolon + 1);
  }
  return out;
}

// The source file type that a mask's extension selects, and that type's translate function.
std::pair<int, const char*> SourceTypeOf(std::string_view extension) {
  static const struct {
    const char* Extensions;
    int Type;
    const char* Function;
  } kTypes[] = {{"html;htm;asp", 1, "Translate"}, {"pas;dpr;inc", 2, "Translate"}, {"cpp;c;hpp;h", 3, "Translate"},
                {"java", 4, "translate"},         {"bas;cls;frm", 5, "Translate"}, {"properties", 6, ""}};
  for (const auto& t : kTypes)
    for (const auto& e : SplitExtensions(t.Extensions))
      if (SameTextAscii(e, extension)) return {t.Type, t.Function};
  // An extension outside the table still gets an entry, with type 0 and the usual function name.
  return {0, "Translate"};
}

// Each old source directory becomes the default entries of the application type for that
// directory: a source entry per source extension and, where the type has forms, a form
// entry per form extension with the old target list. Targets are not detected here; the
// old list is what the project had.
void ConvertOldScanSettings(TProjectFile& project) {
  const TApplicationKind& kind = ApplicationKindOf(project.State.ApplicationType);
  // Application types 8 and 9 get source entries only.
  const bool forms = project.State.ApplicationType != 8 && project.State.ApplicationType != 9;
  const std::string tagType = project.State.ApplicationType == 3 ? "1" : "0";
  for (const auto& dir : project.OldScanSettings->SourceDirectories) {
    // Names the entry after its place in the list, starting with "Scan File 1". An entry is filled
    // completely before the next is added, because a growing list may move its elements and leave
    // the reference dangling.
    auto entry = [&](const char* type) -> TIniSection& {
      return project.ScanFiles.emplace_back(
          TIniSection{Numbered("Scan File ", static_cast<long long>(project.ScanFiles.size() + 1)), {{"Type", type}}});
    };
    // Adds what both kinds of entry share: a mask such as "*.pas" in the old directory, with its
    // subdirectories included.
    auto base = [&](TIniSection& e, const std::string& extension) {
      e.Values.emplace_back("FileName", ExpandPath("*." + extension, dir));
      e.Values.emplace_back("ScanSubDirs", "1");
    };
    for (const auto& extension : SplitExtensions(kind.SourceExtensions)) {
      const auto [type, function] = SourceTypeOf(extension);
      TIniSection& e = entry("SourceFile");
      e.Values.emplace_back("SourceFileType", std::to_string(type));
      e.Values.emplace_back("Tags", project.OldScanSettings->TagText);
      e.Values.emplace_back("TagType", tagType);
      e.Values.emplace_back("Functions", function);
      base(e, extension);
    }
    if (!forms) continue;
    for (const auto& extension : SplitExtensions(kind.FormExtensions)) {
      TIniSection& e = entry("FormFile");
      e.Values.emplace_back("InitializationFunction", kind.InitMethod ? kind.InitMethod : "");
      const auto& targets = project.OldScanSettings->Targets;
      e.Values.emplace_back("TargetCount", std::to_string(targets.size()));
      // Target keys are numbered from 1, so the first target is stored as "TargetClass1",
      // "TargetProperty1" and "TargetType1".
      for (std::size_t i = 0; i < targets.size(); ++i) {
        const auto n = static_cast<long long>(i + 1);
        e.Values.emplace_back(Numbered("TargetClass", n), targets[i].Class);
        e.Values.emplace_back(Numbered("TargetProperty", n), targets[i].Property);
        e.Values.emplace_back(Numbered("TargetType", n), std::to_string(targets[i].Type));
      }
      base(e, extension);
    }
  }
}

void ReadScanFiles(const IniFile& ini, TProjectFile& project) {
  project.ScanIncomplete = ini.ReadBool(kScanFiles, "Incomplete", false);
  const long long count = std::max(0LL, ini.ReadInteger(kScanFiles, "Count", 0));
  const auto sections = ini.ReadSections();
  // Entries have sections of their own, so the count is bounded by the sections in the file: a
  // count of a million in a file with 12 sections tries 12 names.
  for (long long n = 1; n <= count && n <= static_cast<long long>(sections.size()); ++n) {
    const std::string name = Numbered("Scan File ", n);
    const std::string type = ini.ReadString(name, "Type");
    // An entry of a kind this program does not know is skipped; the others load.
    if (std::none_of(std::begin(kScanKinds), std::end(kScanKinds),
                     [&](const char* kind) { return SameTextAscii(type, kind); }))
      continue;
    // All values are kept as they are, known or not, and the writer puts them back. Only
    // "FileName" is changed, from relative to absolute here and the other way on saving.
    TIniSection entry{name, ini.ReadSectionValues(name)};
    for (auto& [key, value] : entry.Values)
      if (SameTextAscii(key, "FileName")) value = ExpandPath(value, project.ProjectDirectory());
    project.ScanFiles.push_back(std::move(entry));
  }
}

// Where a file that should be a project file shows it is none, or empty when it is one.
std::string NotProjectPlace(std::string_view text) {
  // A byte order mark would otherwise stand before the first "[" and hide that section.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  bool inSection = false, anything = false, project = false;
  int line = 0, badLine = 0;
  while (!text.empty()) {
    ++line;
    const auto end = text.find_first_of("\r\n");
    const std::string_view raw = text.substr(0, end);
    if (end == std::string_view::npos) {
      text = {};
    } else {
      // A carriage return followed by a line feed is one line end, while either of them alone is
      // one too. Counting the pair twice would put the wrong line number into the message.
      text.remove_prefix(end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1));
    }
    const std::string_view content = TrimView(raw);
    if (content.empty() || content[0] == ';') continue;
    anything = true;
    if (content[0] == '[') {
      inSection = true;
      const auto close = content.find(']');
      // For "[Grid]" the bracket is at 5, so 4 characters from position 1 give "Grid". Without a
      // closing bracket the rest of the line is the name. One known section is enough to accept
      // the file.
      project = project || IsKnownSection(TrimView(content.substr(1, close == content.npos ? close : close - 1)), {});
      continue;
    }
    const auto eq = content.find('=');
    // Only the first bad line is remembered. Blank lines and comments are skipped before this test
    // but are counted in the line number.
    if (badLine == 0 && (!inSection || eq == std::string_view::npos || TrimView(content.substr(0, eq)).empty()))
      badLine = line;
  }
  // A stray line in a file with the sections of a project is skipped, as it always was.
  if (project) return {};
  if (!anything) return TranslateText(UiText("it is empty"));
  if (badLine > 0) return FormatText(UiText("line %d is neither a section, a key nor a comment"), {badLine});
  return TranslateText(UiText("it has no section of a project file"));
}

// The file's text as UTF-8. Older versions wrote project files in the system code page:
// a file that is not valid UTF-8 is read in that code page.
std::string ProjectFileText(const std::string& fileName) {
  std::string text = platform::ReadFileBytes(fileName);
  // Converted before the check below, so that both the check and the INI reader work on UTF-8.
  if (!platform::CodePage::IsValidUtf8(text)) text = platform::CodePage::ToUtf8(text, platform::CP_ACP);
  if (const std::string place = NotProjectPlace(text); !place.empty())
    throw EConvertError(FormatText(UiText("%s is not a project file: %s"), {fileName, place}));
  return text;
}

// Removes the old project file and the files of the same name ending in ".dem" and ".del". Errors
// are ignored: the new project file is written by then, and a file that is not there is no
// problem.
void DeleteOldProjectFiles(const std::string& oldFileName) {
  std::error_code ignored;
  for (const std::string& name :
       {oldFileName, RemoveFileExt(oldFileName) + ".dem", RemoveFileExt(oldFileName) + ".del"})
    std::filesystem::remove(name, ignored);
}

}  // namespace

// The first key that matches without regard to case wins. A missing key and an empty value both
// give an empty text.
std::string TIniSection::Value(std::string_view key) const {
  for (const auto& [k, v] : Values)
    if (SameTextAscii(k, key)) return v;
  return {};
}

// Follows State.ProjectFileName, so it changes as soon as the project gets another file name.
std::string TProjectFile::ProjectDirectory() const { return ExtractFileDir(State.ProjectFileName); }

// Hands out copies that belong to the caller; changing them does not touch the project until
// StorePage is called.
std::vector<std::unique_ptr<TPage>> TProjectFile::KnownPages() const {
  std::vector<std::unique_ptr<TPage>> pages;
  for (const TSourcePage& page : Pages) pages.push_back(page.Clone());
  return pages;
}

// A page that is already known is replaced where it stands, which keeps the order and so the
// numbers in the file. A new page goes to the end.
void TProjectFile::StorePage(const TSourcePage& page) {
  for (TSourcePage& stored : Pages)
    if (stored.SamePage(page)) {
      stored = page;
      return;
    }
  Pages.push_back(page);
}

void TProjectFile::SetVisiblePage(const TPage* page) {
  // No page and the system page for all rows mean the same here.
  const auto allRows = [](const TPage* p) {
    const auto* system = dynamic_cast<const TSystemPage*>(p);
    return !p || (system && system->Category() == TSystemCategory::All);
  };
  if (allRows(page)) {
    // A stored page that already stands for all rows is left alone, so null and an explicit page
    // are not exchanged for each other.
    if (!allRows(VisiblePage.get())) VisiblePage.reset();
    return;
  }
  VisiblePage = page->Clone();
}

void ReadProjectFile(const std::string& fileName, TProjectFile& project, const std::vector<std::string>& includeSetNames) {
  if (!platform::FileExists(fileName)) throw EInOutError("Could not find the project file: " + fileName);
  // The text is read and checked before the next line clears the project, so a file that is
  // refused here leaves the caller's project as it was.
  const IniFile ini = IniFile::FromText(ProjectFileText(fileName), fileName);
  project = TProjectFile{};
  ProjectState& s = project.State;
  s.Mode = pmProject;
  s.Modified = false;
  s.ProjectFileName = fileName;

  // The extension is what remains after the part without it, in lower case: "Demo.SSC" gives
  // ".ssc".
  const std::string ext = AsciiLowerCopy(fileName.substr(RemoveFileExt(fileName).size()));
  const bool ssc = ext == ".ssc";
  if (ssc || ext == ".dep") {
    // A project of an older kind goes on under the new extension. Its former name is remembered,
    // and WriteProjectFile deletes the old files once the new one has been written.
    s.ProjectFileName = RemoveFileExt(fileName) + ".pdp";
    s.OldProjectFileName = fileName;
    s.Modified = true;
  }
  const std::string dir = project.ProjectDirectory();

  project.Version = static_cast<int>(ini.ReadInteger("Info", "Version", 0));
  // The default for the application type in files that lack that key.
  const long long targetOs = ini.ReadInteger(kProject, "TargetOS", 1);
  s.ApplicationType = static_cast<std::uint8_t>(
      ReadRanged(ini, kProject, "ApplicationType", targetOs, 0, static_cast<long long>(ApplicationKinds.size()) - 1));
  s.Description = DecodeText(ini.ReadString(kProject, "Description"));
  s.Author = DecodeText(ini.ReadString(kProject, "Author"));
  s.Company = DecodeText(ini.ReadString(kProject, "Company"));
  const std::string applicationFile = ini.ReadString(kProject, "ApplicationFile");
  s.ApplicationFile = applicationFile.empty() ? std::string() : ExpandPath(applicationFile, dir);

  // Older projects numbered the storage kinds from one.
  long long dictionaryType = ini.ReadInteger(kProject, "DictionaryType", 0);
  if (ssc && dictionaryType > 0) dictionaryType -= 1;  // a missing key stays the first kind
  // Tested after the shift above, so an old file may hold a number one higher than a current one.
  if (dictionaryType < dtTextFiles || dictionaryType > dtBundleFiles)
    throw EConvertError("The dictionary type " + std::to_string(dictionaryType) + " in " + fileName +
                        " is out of range");
  s.DictionaryType = static_cast<TDictionaryType>(dictionaryType);
  s.DictionaryFormat = static_cast<std::uint8_t>(ReadRanged(ini, kProject, "DictionaryFormat", 0, 0, 1));

  s.DictionaryAddress = ini.ReadString(kProject, "DictionaryAddress", ini.ReadString(kProject, "Alias"));
  // A dot stands for the project directory, and desktop tables without an address are there too.
  // WriteProjectFile turns the directory back into a dot.
  if (s.DictionaryAddress == "." || (s.DictionaryAddress.empty() && s.DictionaryType == dtDesktopTables))
    s.DictionaryAddress = dir;
  // A binary file without this key takes its name from "TranslationTable"; the other kinds start
  // with an empty name.
  s.DictionaryName = ini.ReadString(kProject, "DictionaryName",
                                    s.DictionaryType == dtBinaryFile ? ini.ReadString(kProject, "TranslationTable") : "");

  // Bundle files are kept only for application type 9. All other combinations are read here as
  // they are stored.
  if (s.DictionaryType != dtBundleFiles || s.ApplicationType == 9) {
    if (s.DictionaryType == dtBinaryFile && IsRelativePath(s.DictionaryName)) s.DictionaryName = ExpandPath(s.DictionaryName, dir);
    s.LanguageTable = ini.ReadString(kProject, "LanguageTable");
    s.TranslationTable = ini.ReadString(kProject, "TranslationTable");
    s.LocaleTable = ini.ReadString(kProject, "LocaleTable");
    // Only text files have file names in these three keys; an empty name stays empty and does not
    // turn into the directory.
    if (s.DictionaryType == dtTextFiles)
      for (std::string* table : {&s.LanguageTable, &s.TranslationTable, &s.LocaleTable})
        if (!table->empty()) *table = ExpandPath(*table, dir);
    if (s.DictionaryType == dtTextFiles || s.DictionaryType == dtBinaryFile) {
      s.FileType = static_cast<std::uint8_t>(ReadRanged(ini, kProject, "FileType", 0, 0, 1));
      s.FileLayout = static_cast<std::uint8_t>(ReadRanged(ini, kProject, "FileLayout", 0, 0, 1));
    }
  } else {
    // Bundle files of an application that is no bundle application: the older form's
    // "BundleFormat" names the storage that took their place.
    const std::string base = ExpandPath(s.DictionaryName, dir);
    // With the name "texts" in /p, format 0 becomes the binary file /p/texts.gfd, and format 1 the
    // text files /p/texts.languages and /p/texts.translations. Format 2 keeps the bundle files and
    // changes the application type to 9.
    switch (ReadRanged(ini, kProject, "BundleFormat", 0, 0, 2)) {
      case 0:
        s.DictionaryType = dtBinaryFile;
        s.DictionaryName = base + ".gfd";
        s.FileLayout = 1;
        break;
      case 1:
        s.DictionaryType = dtTextFiles;
        s.LanguageTable = base + ".languages";
        s.TranslationTable = base + ".translations";
        s.FileLayout = 1;
        break;
      default:
        s.ApplicationType = 9;
        break;
    }
    // Each of the three cases changed the settings, so the project has to be saved in its new
    // form.
    s.Modified = true;
  }

  s.GrantedUser = ini.ReadString(kProject, "GrantedUser");
  s.FieldWidth = static_cast<int>(ReadRanged(ini, kProject, "FieldWidth", 128, 1, 0xFFFF));
  s.TableType = static_cast<int>(ini.ReadInteger(kProject, "TableType", 1));
  // A password written by an older version is used; saving does not write it again.
  s.BDEPassword = ini.ReadString(kProject, "BDEPassword");
  // Has to come after the bundle conversion, which may have set the type to 9 just now.
  if (s.ApplicationType == 9) s.DefaultLanguage = static_cast<int>(ini.ReadInteger(kProject, "DefaultLanguage", 1));
  s.ShowMapInfo = ini.ReadBool(kProject, "ShowMapInfo", true);
  s.TranslateMode = static_cast<int>(ReadRanged(ini, kProject, "TranslateMode", 0, 0, 2));
  s.Deployed = ini.ReadBool(kProject, "Deployed", false);

  // The list is read whatever the file type is, although the writer stores it for file type 1
  // only.
  const long long translationFiles = ReadCount(ini, kTranslationFiles);
  for (long long n = 1; n <= translationFiles; ++n) {
    const std::string file = DecodeListString(ini.ReadString(kTranslationFiles, Numbered("File", n)));
    if (!file.empty()) project.TranslationFiles.push_back(ExpandPath(file, dir));
  }

  s.PrintPage = static_cast<int>(ini.ReadInteger(kPrint, "Page", 0));
  s.PrintOrientation = static_cast<int>(ini.ReadInteger(kPrint, "Orientation", 1));
  s.PrintFlags = 0;
  // Without the keys, the first five bits are on and the comment and location bits off, which
  // gives 31, the default of TPrintOptions.
  for (int bit = 0; bit < 7; ++bit)
    if (ini.ReadBool(kPrint, kPrintKeys[bit], bit < 5)) s.PrintFlags |= 1 << bit;

  // A file without a version counts as 0 and is converted as well. The conversion needs the final
  // application type and the project directory, both of which are set above.
  if (project.Version < 40) {
    ReadOldScanSettings(ini, project);
    ConvertOldScanSettings(project);
  } else {
    ReadScanFiles(ini, project);
  }

  // The "Grid" section wins, then the same key under "Project", where it may also be found, and
  // then the built-in default. The font name and size below follow the same order.
  project.Options.ChangeKeyboardLayout =
      ini.ReadBool(kGrid, "ChangeKeyboardLayout", ini.ReadBool(kProject, "ChangeKeyboardLayout", true));
  project.GridFontName = ini.ReadString(kGrid, "FontName", ini.ReadString(kProject, "FontName", "Arial"));
  project.GridFontSize = static_cast<int>(ini.ReadInteger(kGrid, "FontSize", ini.ReadInteger(kProject, "FontSize", 10)));
  // Starts from zero, so that a stored "no" really switches an option off.
  project.Options.DisplayOptions = 0;
  if (ini.ReadBool(kGrid, "MarkUnsupported", true)) project.Options.DisplayOptions |= doGrayUnsupported;
  if (ini.ReadBool(kGrid, "MarkLong", true)) project.Options.DisplayOptions |= doMarkLong;
  project.Options.LongRatio = LongRatioOfPercent(static_cast<int>(ReadRanged(ini, kGrid, "LongTreshold", 20, 0, 10000)));

  project.IgnoredAmbiguousStrings = ReadStringList(ini, kIgnored, true);
  project.ProjectStrings = ReadStringList(ini, kProjectStrings, true);
  project.ExcludeStrings = ReadStringList(ini, kExcludeStrings, true);
  // Only the sets named by the caller are read as selections. The section of any other set ends up
  // in OtherSections and survives the next save.
  for (const auto& set : includeSetNames)
    if (ini.SectionExists(set)) project.IncludeSelections.push_back({set, ReadStringList(ini, set, true)});

  // The page sections are numbered apart from "Pages": a count bounded by the sections there are.
  const long long pages = std::max(0LL, ini.ReadInteger("Pages", "Count", 0));
  for (long long n = 1; n <= pages && n <= static_cast<long long>(ini.ReadSections().size()); ++n) {
    const std::string section = Numbered("Page", n);
    // A gap in the numbers is passed over and the next page is still tried, unlike the languages
    // below.
    if (!ini.SectionExists(section)) continue;
    TSourcePage page;
    // Set before loading so that the page has its directory when it reads its values.
    page.SetBaseDirectory(dir);
    page.LoadFromIni(ini, section);
    project.Pages.push_back(std::move(page));
  }

  // Numbered from 0 without a count, so the first gap ends the list: with "Language0", "Language1"
  // and "Language3" two are read.
  for (int n = 0; ini.SectionExists(Numbered("Language", n)); ++n) {
    const std::string section = Numbered("Language", n);
    TLanguageView view;
    view.Visible = ini.ReadBool(section, "Visible", true);
    view.Enabled = ini.ReadBool(section, "Enabled", true);
    view.FontName = ini.ReadString(section, "FontName");
    view.FontSize = static_cast<int>(ini.ReadInteger(section, "FontSize", 0));
    view.ImeMode = static_cast<int>(ini.ReadInteger(section, "ImeMode", 0));
    view.Test = ReadLanguageTest(ini, section, "Type", "Parameters");
    view.FilledTest = ReadLanguageTest(ini, section, "FilledType", "FilledParameters");
    project.Languages.push_back(std::move(view));
  }

  // Stored without encoding, so empty strings are dropped here.
  project.FindStrings = ReadStringList(ini, kFindStrings, false);

  const long long tests = ReadCount(ini, "Tests");
  for (long long n = 1; n <= tests; ++n)
    project.Tests.push_back({static_cast<int>(ini.ReadInteger("Tests", Numbered("Type", n), 1)),
                             ini.ReadString("Tests", Numbered("Parameters", n))});

  if (HasListViews(s.ApplicationType)) {
    project.ListViews = ReadStringList(ini, "List Views", true);
    project.TreeViews = ReadStringList(ini, "Tree Views", true);
  }

  // Without the section the page stays null, which stands for all rows.
  if (ini.SectionExists(kVisiblePage)) {
    project.VisiblePage = LoadPageFromIni(ini, kVisiblePage);
    if (auto* source = dynamic_cast<TSourcePage*>(project.VisiblePage.get())) {
      // Read against the INI file's directory, which is the project directory.
      source->SetBaseDirectory(dir);
    }
  }

  // Keeps what this program does not use, so that saving does not lose it. The set names must be
  // the ones used above, or the section of a set would be kept twice.
  for (const auto& name : ini.ReadSections())
    if (!IsKnownSection(name, includeSetNames)) project.OtherSections.push_back({name, ini.ReadSectionValues(name)});
}

// Builds the whole file in memory and stores it with one call at the end. Apart from the file, it
// changes the base directories of the pages and clears the old project file name.
void WriteProjectFile(TProjectFile& project) {
  ProjectState& s = project.State;
  if (s.ProjectFileName.empty()) throw EInOutError("The project has no file name");
  const std::string dir = project.ProjectDirectory();
  // Starts empty instead of from the existing file, so a key that is not written below disappears
  // from it.
  IniFile ini = IniFile::FromText({}, s.ProjectFileName);
  // Leaves empty values out, which is possible where the reader takes a missing key as an empty
  // text.
  auto writeIfSet = [&](const char* key, const std::string& value) {
    if (!value.empty()) ini.WriteString(kProject, key, value);
  };

  writeIfSet("Description", EncodeText(s.Description));
  writeIfSet("Author", EncodeText(s.Author));
  writeIfSet("Company", EncodeText(s.Company));
  ini.WriteInteger(kProject, "ApplicationType", s.ApplicationType & 0x7F);
  writeIfSet("ApplicationFile", RelativePath(s.ApplicationFile, dir));
  writeIfSet("GrantedUser", s.GrantedUser);
  ini.WriteBool(kProject, "ShowMapInfo", s.ShowMapInfo);
  ini.WriteInteger(kProject, "TranslateMode", s.TranslateMode);
  ini.WriteInteger(kProject, "FieldWidth", s.FieldWidth);
  // The other kinds do not store it and get 1 when they are read again.
  if (s.DictionaryType == dtDesktopTables || s.DictionaryType == dtBdeTables)
    ini.WriteInteger(kProject, "TableType", s.TableType);
  // "BDEPassword" is never written: the password belongs in the user's credential store.
  if (s.ApplicationType == 9) ini.WriteInteger(kProject, "DefaultLanguage", s.DefaultLanguage);

  if (s.FileType == 1) {
    for (std::size_t i = 0; i < project.TranslationFiles.size(); ++i)
      ini.WriteString(kTranslationFiles, Numbered("File", static_cast<long long>(i + 1)),
                      EncodeListString(RelativePath(project.TranslationFiles[i], dir)));
    ini.WriteInteger(kTranslationFiles, "Count", static_cast<long long>(project.TranslationFiles.size()));
  }

  ini.WriteInteger(kPrint, "Page", s.PrintPage);
  ini.WriteInteger(kPrint, "Orientation", s.PrintOrientation);
  // All seven are written, including those that are off: a missing key among the first five would
  // be read back as on.
  for (int bit = 0; bit < 7; ++bit) ini.WriteBool(kPrint, kPrintKeys[bit], (s.PrintFlags & (1 << bit)) != 0);

  ini.WriteInteger(kScanFiles, "Count", static_cast<long long>(project.ScanFiles.size()));
  if (project.ScanIncomplete) ini.WriteBool(kScanFiles, "Incomplete", true);
  for (std::size_t i = 0; i < project.ScanFiles.size(); ++i) {
    // Numbered anew by position, so entries skipped on reading leave no gaps.
    const std::string section = Numbered("Scan File ", static_cast<long long>(i + 1));
    for (const auto& [key, value] : project.ScanFiles[i].Values)
      ini.WriteString(section, key, SameTextAscii(key, "FileName") ? RelativePath(value, dir) : value);
  }

  ini.WriteBool(kGrid, "ChangeKeyboardLayout", project.Options.ChangeKeyboardLayout);
  ini.WriteString(kGrid, "FontName", project.GridFontName);
  ini.WriteInteger(kGrid, "FontSize", project.GridFontSize);
  ini.WriteBool(kGrid, "MarkUnsupported", (project.Options.DisplayOptions & doGrayUnsupported) != 0);
  ini.WriteBool(kGrid, "MarkLong", (project.Options.DisplayOptions & doMarkLong) != 0);
  // The ratio is stored as a percentage, and the key must keep the spelling that the reader asks
  // for.
  ini.WriteInteger(kGrid, "LongTreshold", LongPercentOfRatio(project.Options.LongRatio));

  WriteStringList(ini, kIgnored, project.IgnoredAmbiguousStrings);
  WriteStringList(ini, kProjectStrings, project.ProjectStrings);
  WriteStringList(ini, kExcludeStrings, project.ExcludeStrings);
  for (const auto& set : project.IncludeSelections) WriteStringList(ini, set.Name, set.Groups);

  ini.WriteInteger(kFindStrings, "Count", static_cast<long long>(project.FindStrings.size()));
  // Only the first kFindStringsStored strings are written, while "Count" holds the full length. On
  // reading, ReadCount bounds it by the keys present, and numbers without a string are dropped as
  // empty.
  for (std::size_t i = 0; i < project.FindStrings.size() && i < kFindStringsStored; ++i)
    ini.WriteString(kFindStrings, Numbered("Str", static_cast<long long>(i + 1)), project.FindStrings[i]);

  ini.WriteInteger("Tests", "Count", static_cast<long long>(project.Tests.size()));
  for (std::size_t i = 0; i < project.Tests.size(); ++i) {
    const auto n = static_cast<long long>(i + 1);
    ini.WriteInteger("Tests", Numbered("Type", n), project.Tests[i].Type);
    ini.WriteString("Tests", Numbered("Parameters", n), project.Tests[i].Parameters);
  }

  if (HasListViews(s.ApplicationType & 0x7F)) {
    WriteStringList(ini, "List Views", project.ListViews);
    WriteStringList(ini, "Tree Views", project.TreeViews);
  }

  if (project.VisiblePage) {
    // The project may have been given another file name since the page was loaded, so the page
    // gets the directory of the file being written.
    if (auto* source = dynamic_cast<TSourcePage*>(project.VisiblePage.get())) source->SetBaseDirectory(dir);
    project.VisiblePage->SaveToIni(ini, kVisiblePage);
  }

  long long pages = 0;
  for (auto& page : project.Pages) {
    // Empty pages get no number: with the second of three pages empty, the others become "Page1"
    // and "Page2".
    if (page.IsEmpty()) continue;
    page.SetBaseDirectory(dir);
    page.SaveToIni(ini, Numbered("Page", ++pages));
  }
  if (pages > 0) ini.WriteInteger("Pages", "Count", pages);

  // Decides on the next reading whether the scan entries are read directly or converted from the
  // old settings.
  ini.WriteInteger("Info", "Version", kProjectFileVersion);
  ini.WriteInteger(kProject, "DictionaryType", s.DictionaryType);
  ini.WriteInteger(kProject, "DictionaryFormat", s.DictionaryFormat);
  // Storing a dot for tables in the project's own directory lets the directory be moved as a
  // whole. Both sides lose their trailing separators first, so "/p/" and "/p" count as equal.
  if (s.DictionaryType == dtDesktopTables && !s.DictionaryAddress.empty() &&
      WithoutTrailingSeparator(s.DictionaryAddress) == WithoutTrailingSeparator(dir)) {  // names are case-sensitive here
    ini.WriteString(kProject, "DictionaryAddress", ".");
  } else {
    writeIfSet("DictionaryAddress", s.DictionaryAddress);
  }
  // Written even when empty: for a binary file, a missing key would make the reader take the
  // translation table's name instead.
  ini.WriteString(kProject, "DictionaryName",
                  s.DictionaryType == dtBinaryFile ? RelativePath(s.DictionaryName, dir) : s.DictionaryName);
  // The same two kinds for which the reader looks at these keys.
  if (s.DictionaryType == dtTextFiles || s.DictionaryType == dtBinaryFile) {
    ini.WriteInteger(kProject, "FileType", s.FileType);
    ini.WriteInteger(kProject, "FileLayout", s.FileLayout);
  }
  // Only text files are read back against the project directory; for the other kinds
  // these are table names and stay as they are.
  const auto table = [&](const std::string& name) {
    return s.DictionaryType == dtTextFiles ? RelativePath(name, dir) : name;
  };
  writeIfSet("LanguageTable", table(s.LanguageTable));
  writeIfSet("TranslationTable", table(s.TranslationTable));
  writeIfSet("LocaleTable", table(s.LocaleTable));
  ini.WriteBool(kProject, "Deployed", s.Deployed);

  // Numbered from 0 without gaps, as the reader stops at the first number it does not find.
  for (std::size_t n = 0; n < project.Languages.size(); ++n) {
    const std::string section = Numbered("Language", static_cast<long long>(n));
    const TLanguageView& view = project.Languages[n];
    ini.EraseSection(section);
    ini.WriteBool(section, "Visible", view.Visible);
    ini.WriteBool(section, "Enabled", view.Enabled);
    ini.WriteString(section, "FontName", view.FontName);
    ini.WriteInteger(section, "FontSize", view.FontSize);
    ini.WriteInteger(section, "ImeMode", view.ImeMode);
    // Without a test no "Type" key is written, and from its absence the reader knows that there is
    // none.
    if (view.Test) {
      ini.WriteInteger(section, "Type", view.Test->Type & 0x7F);
      ini.WriteString(section, "Parameters", view.Test->Parameters);
    }
    if (view.FilledTest) {
      ini.WriteInteger(section, "FilledType", view.FilledTest->Type & 0x7F);
      ini.WriteString(section, "FilledParameters", view.FilledTest->Parameters);
    }
  }

  // A kept section that the project now writes itself (a set installed since) is its own.
  for (const auto& section : project.OtherSections) {
    if (ini.SectionExists(section.Name)) continue;
    // Keys and values go back as they were read, without any decoding or path conversion.
    for (const auto& [key, value] : section.Values) ini.WriteString(section.Name, key, value);
  }

  ini.UpdateFile();
  if (!s.OldProjectFileName.empty()) {
    // Comes after the update, so if that throws, the old project files are still there.
    DeleteOldProjectFiles(s.OldProjectFileName);
    // Cleared so that later saves do not delete files under the old name again.
    s.OldProjectFileName.clear();
  }
}

}  // namespace pd
