// One question set put to a glossary of each kind, the list's settings and its discovery.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "glossary/CSVGlossary.h"
#include "glossary/DatabaseGlossary.h"
#include "glossary/GFDGlossary.h"
#include "glossary/GFMGlossary.h"
#include "glossary/Glossaries.h"
#include "glossary/GlossaryText.h"
#include "glossary/TextGlossary.h"
#include "platform/CodePage.h"
#include "platform/CredentialStore.h"
#include "storage/Aliases.h"
#include "storage/DesktopDatabase.h"
#include "storage/DictionaryTables.h"
#include "storage/WriteableGFDFile.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
namespace cp = platform::CodePage;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "pdglossaryXXXXXX").string();
    // mkdtemp writes the final name over the XXXXXX in place, so the pattern has to be a
    // modifiable string.
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Primary 11 and sub 1 make the language id (1 << 10) + 11 = 1035 = 0x040B, the one the lookups
// ask for. With sub 0 the sub-language text is left unset.
TVxLanguage Lang(int primary, int sub, const char* name, int codePage = 1252) {
  TVxLanguage l;
  l.PrimaryLanguage = primary;
  l.SubLanguage = sub;
  l.CurrentSubLanguage = sub;
  l.CodePage = codePage;
  l.Name = name;
  if (sub) l.SetSubLanguagesText(std::to_string(sub));
  return l;
}

// native → Finnish, in file order; the later "open" and "OPEN" lose to the first.
const std::vector<std::pair<std::u16string, std::u16string>> kEntries = {
    {u"Open", u"Avaa"},           {u"OPEN", u"AVAA"},         {u"&Close", u"&Sulje"},
    {u"\u00C4rger", u"Harmi"},    {u"Save _As", u"Tallenna nimell\u00E4"}, {u"Open", u"Toinen"},
    {u"Empty", u""},
};

// The languages are added in the order of the cells in a row: English, Finnish, then a column
// flagged as test. The 8-bit form converts the texts to code page 1252, which has all the letters
// used in kEntries.
void WriteGfd(const std::string& path, bool ansi = false) {
  TVxWriteableGFDFile w;
  w.BeginWrite(path, 1, 3, 0, ansi);
  w.AddLanguage(Lang(9, 1, "English"));
  w.AddLanguage(Lang(11, 1, "Finnish"));
  TVxLanguage test = Lang(17, 0, "Test (Japanese)");
  test.Flags = vxlfTest;
  w.AddLanguage(test);
  for (const auto& [n, t] : kEntries) {
    if (ansi) w.AddRow(std::vector<AnsiString>{cp::FromWide(n, 1252), cp::FromWide(t, 1252), "x"}, TVxContext{});
    else w.AddRow(std::vector<WideString>{n, t, u"\u30C6\u30B9\u30C8"}, TVxContext{});
  }
  w.Commit();
}

// The first line is a header because the text parser skips one; without it the first "Open" would
// be lost and later entries would answer for it. The result is UTF-8, and callers convert it to
// the encoding their kind is to read.
std::string Utf8Lines(char delimiter, bool quotes) {
  std::string s = "header line\r\n";
  for (const auto& [n, t] : kEntries) {
    const std::string a = cp::WideToUtf8(n), b = cp::WideToUtf8(t);
    s += quotes ? "\"" + a + "\"" + delimiter + "\"" + b + "\"" : a + delimiter + b;
    s += "\r\n";
  }
  return s;
}

// German stands between English and Finnish, so a reader that took the second column instead of
// looking for the language would answer "saksa".
void WriteDesktopTables(const std::string& dir) {
  TVxDesktopDatabase db(dir, 1);
  TVxDictionaryTableData data;
  data.Languages = {Lang(9, 1, "English"), Lang(7, 1, "German"), Lang(11, 1, "Finnish")};
  data.ContextMode = 3;  // "Form" and "Component" follow the native column
  for (const auto& [n, t] : kEntries)
    data.Rows.push_back({{cp::WideToUtf8(n), "saksa", cp::WideToUtf8(t)}, "Form1", "Button1"});
  SaveDictionaryTables(db, {"glolang", "glotrans", {}}, data);
}

// make writes the kind's files into the directory and returns a glossary that is set up but not
// opened, so the directory has to outlive the glossary.
struct Kind {
  const char* name;
  std::function<std::unique_ptr<TGlossary>(const TempDir&)> make;
};

std::vector<Kind> Kinds() {
  return {
      {"GFD",
       [](const TempDir& d) {
         WriteGfd(d / "a.gfd");
         auto g = std::make_unique<TGFDGlossary>();
         g->FileName = d / "a.gfd";
         return g;
       }},
      {"GFD 8-bit",
       [](const TempDir& d) {
         WriteGfd(d / "b.gfd", true);
         auto g = std::make_unique<TGFDGlossary>();
         g->FileName = d / "b.gfd";
         return g;
       }},
      {"CSV",
       [](const TempDir& d) {
         WriteBytes(d / "fn_glossary.csv", "\xEF\xBB\xBF" + Utf8Lines(',', false));
         auto g = std::make_unique<TCSVGlossary>();
         g->FileName = d / "fn_glossary.csv";
         g->LangId = g->DefaultLanguageId();
         return g;
       }},
      {"Text",
       [](const TempDir& d) {
         // 8-bit, in the Finnish code page
         WriteBytes(d / "g.txt", cp::FromUtf8(Utf8Lines('\t', false), 1252));
         auto g = std::make_unique<TTextGlossary>();
         g->FileName = d / "g.txt";
         g->LangId = 0x040B;
         return g;
       }},
      {"TextQuoted",
       [](const TempDir& d) {
         // UTF-16 with the mark FF FE, so the low byte of each unit goes first: "O" becomes 4F 00.
         WriteBytes(d / "q.txt", "\xFF\xFE" + [] {
           const WideString w = cp::Utf8ToWide(Utf8Lines(';', true));
           std::string b;
           for (char16_t c : w) b += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
           return b;
         }());
         auto g = std::make_unique<TTextGlossary>();
         g->FileName = d / "q.txt";
         g->LangId = 0x040B;
         g->Delimiter = u';';
         g->EncloseInQuotes = true;
         return g;
       }},
      {"BDE",
       [](const TempDir& d) {
         fs::create_directories(d.Path() / "tables");
         WriteDesktopTables(d / "tables");
         WriteBytes(d / "aliases.ini", "[GLO]\r\nDriver=STANDARD\r\nPath=" + (d / "tables") + "\r\n");
         // The alias file name is set outside the glossary object and points into the temporary
         // directory, so the test that runs the kinds clears it after its loop.
         SetAliasFileName(d / "aliases.ini");
         auto g = std::make_unique<TBDEGlossary>();
         g->DatabaseName = "GLO";
         g->LanguageTable = "glolang";
         g->TranslationTable = "glotrans";
         return g;
       }},
  };
}

TEST(GlossaryKinds, EachKindAnswersTheSameQuestionsLevelByLevel) {
  const TVxLanguage finnish = Lang(11, 1, "Finnish");
  // Primary language 25 is in none of the kinds' data. A German column is in the database tables
  // and would be answered there.
  const TVxLanguage german = Lang(25, 1, "Russian");
  TVxLanguage test = Lang(17, 0, "Test (Japanese)");
  test.Flags = vxlfTest;
  const TVxLanguage japanese = Lang(17, 0, "Japanese");
  // Level 0 compares texts as they are, level 1 normalised, level 2 normalised and without case.
  // "&Open..." matches no entry at level 0, but becomes "Open" and finds "Avaa" at level 1. "OPEN"
  // has its own entry at level 1, while "open" at level 2 gets the first of the fitting ones.
  // "Close" finds "&Close" because the natives are normalised too, and the answer keeps its "&".
  const struct { int level; std::u16string_view native; std::u16string_view answer; } questions[] = {
      {0, u"&Open...", u""},      {1, u"&Open...", u"Avaa"},   {1, u"OPEN", u"AVAA"},
      {2, u"open", u"Avaa"},      {1, u"Close", u"&Sulje"},    {0, u"&Close", u"&Sulje"},
      {2, u"\u00E4RGER", u"Harmi"}, {1, u"Save As", u"Tallenna nimell\u00E4"}, {1, u"Empty", u""},
      {2, u"Save_As", u""},
  };
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    TempDir dir;
    auto g = kind.make(dir);
    g->Open();
    EXPECT_TRUE(g->HasLanguage(0x040B));
    g->SetLanguage(finnish);
    // The glossary keeps the address of the language it is given, so the object must live as long
    // as the glossary uses it. The languages are therefore named variables declared ahead of the
    // glossaries.
    EXPECT_EQ(g->Language, &finnish);
    for (const auto& q : questions) {
      TGlossaryString s;
      s.TargetLanguageId = 0x040B;
      s.MatchLevel = q.level;
      s.Key = q.level == 0 ? std::u16string(q.native) : NormalizeText(q.native);
      g->Lookup(s);
      // Reading an absent result as empty text makes no result and an empty translation count
      // alike, so the "Empty" question accepts either.
      const std::u16string got = s.Results.empty() ? u"" : s.Results[0].Text;
      EXPECT_EQ(cp::WideToUtf8(got), cp::WideToUtf8(q.answer)) << cp::WideToUtf8(q.native) << " level " << q.level;
      // "Open" is in the entries twice with different translations, so a lookup that gathered all
      // matches would be caught here.
      EXPECT_LE(s.Results.size(), 1u);
    }
    // Another language, a test language, and Japanese, whose only column in the dictionary
    // file is a test language of made-up texts, get nothing.
    for (const TVxLanguage* other : std::vector<const TVxLanguage*>{&german, &test, &japanese}) {
      g->SetLanguage(*other);
      TGlossaryString s;
      s.Key = u"Open";
      g->Lookup(s);
      EXPECT_TRUE(s.Results.empty());
    }
    g->Close();
  }
  SetAliasFileName({});
}

TEST(GlossaryKinds, TextLinesWithoutDelimiterOrQuotesFollowTheirRules) {
  // The first line is skipped as a header in both modes. Without quotes a line is split at the
  // delimiter, fields after the second are dropped, and a line with no delimiter gives no entry.
  const auto parse = [](std::u16string_view text, char16_t d, bool q) { return TTextGlossary::ParseLines(text, d, q); };
  auto e = parse(u"any header\nOpen\tAvaa\na\tb\tc\nabc\n\n", u'\t', false);
  ASSERT_EQ(e.size(), 2u);  // "abc" answers nothing
  EXPECT_EQ(e[1].Native, u"a");
  EXPECT_EQ(e[1].Translation, u"b");
  // With quotes on, a line without a second field stays as an entry with an empty translation. An
  // unclosed quote runs to the end of its line, so the semicolon in it is text and not a
  // delimiter.
  e = parse(u"h\n\"Open\";\"Avaa\"\n\"Only\"\nbare;\"x\"\n\"unclosed;y\n", u';', true);
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0].Translation, u"Avaa");
  EXPECT_EQ(e[1].Translation, u"");  // answers nothing
  EXPECT_EQ(e[2].Native, u"bare");
  EXPECT_EQ(e[2].Translation, u"x");
  EXPECT_EQ(e[3].Native, u"unclosed;y");
}

TEST(GlossaryKinds, DamagedGfdRaisesAndTheListClosesAll) {
  TempDir dir;
  WriteBytes(dir / "bad.gfd", "not a dictionary at all, just bytes");
  TGlossaries list;
  auto g = std::make_unique<TGFDGlossary>();
  g->FileName = dir / "bad.gfd";
  list.Add(std::move(g));
  // The bytes are refused on opening, after which CloseAll has to cope with a glossary that never
  // got open.
  EXPECT_THROW(list.OpenAll(), EVxError);
  EXPECT_NO_THROW(list.CloseAll());
}

// Registers itself as the password store for as long as it lives, so it is declared before the
// lists that use it. The destructor sets the store to null and does not bring back an earlier one,
// so two of these must not overlap.
struct MemoryStore : TGlossaryPasswordStore {
  MemoryStore() { SetGlossaryPasswordStore(this); }
  ~MemoryStore() override { SetGlossaryPasswordStore(nullptr); }
  std::map<std::string, std::string> kept;
  bool available = true;
  bool Store(const std::string& id, const std::string& pw) override {
    if (available) kept[id] = pw;
    return available;
  }
  std::optional<std::string> Lookup(const std::string& id) override {
    auto it = kept.find(id);
    return it == kept.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
};

TEST(GlossaryList, EveryKindsSettingsReadBackAndPasswordsMoveToTheStore) {
  MemoryStore store;
  // Eight entries, of which the one with type Unknown is dropped, leaving seven; progress is still
  // counted for all eight. The type "gfm" in small letters has to be recognised. The key is
  // spelled Delimeter, and its value 59 is the character code of ";".
  auto ini = platform::IniFile::FromText(
      "[Glossaries]\r\nCount=8\r\n"
      "Glossary1Type=GFD\r\nGlossary1FileName=a.gfd\r\nGlossary1Name=Main\r\nGlossary1Description=Old\r\n"
      "Glossary2Type=gfm\r\nGlossary2FileName=b.gfm\r\n"
      "Glossary3Type=CSV\r\nGlossary3FileName=fi_x.csv\r\nGlossary3NativeLangId=1033\r\nGlossary3LangId=1035\r\n"
      "Glossary4Type=Text\r\nGlossary4FileName=t.txt\r\nGlossary4Delimeter=59\r\nGlossary4EncloseInQuotes=1\r\n"
      "Glossary4LangId=1031\r\n"
      "Glossary5Type=BDE\r\nGlossary5DatabaseName=GLO\r\nGlossary5LanguageTable=l\r\nGlossary5TranslationTable=t\r\n"
      "Glossary5UserName=u\r\nGlossary5Password=secret\r\n"
      "Glossary6Type=GDS\r\nGlossary6Name=Server\r\n"
      "Glossary7Type=Unknown\r\n"
      "Glossary8Type=Text\r\nGlossary8FileName=u.txt\r\n",
      "pdesk.ini");
  TGlossaries list;
  int steps = 0;
  list.OnProgress = [&] { ++steps; };
  EXPECT_FALSE(list.LoadFromSettings(ini));
  EXPECT_EQ(steps, 8);
  ASSERT_EQ(list.Count(), 7);
  // Items counts from 0 and the settings keys from 1, so Items(4) is Glossary5.
  auto* bde = dynamic_cast<TBDEGlossary*>(&list.Items(4));
  ASSERT_TRUE(bde);
  EXPECT_EQ(bde->Password, "secret");
  EXPECT_TRUE(bde->PasswordInSettings());

  // Saving takes the password out of the settings and puts it in the store, under an id made from
  // the file name, the section and the key.
  list.SaveToSettings(ini);
  EXPECT_FALSE(ini.ValueExists("Glossaries", "Glossary5Password"));
  EXPECT_EQ(store.kept.at(platform::SettingCredentialId("pdesk.ini", "Glossaries", "Glossary5Password")), "secret");
  EXPECT_EQ(ini.ReadString("Glossaries", "Glossary6Type"), "GDS");  // its entry survives the next load
  EXPECT_FALSE(ini.ValueExists("Glossaries", "Glossary8Delimeter"));

  TGlossaries again;
  again.LoadFromSettings(ini);
  ASSERT_EQ(again.Count(), 7);
  for (int i = 0; i < 7; ++i) {
    // Both lists save into empty settings under the same section and prefix, and the texts are
    // compared, which covers what is saved without naming the settings one by one. One list holds
    // the password in memory and the other does not, so it must not show up in the text.
    platform::IniFile a, b;
    list.Items(i).SaveToSettings(a, "s", "p");
    again.Items(i).SaveToSettings(b, "s", "p");
    EXPECT_EQ(a.ToText(), b.ToText()) << i;
  }
  auto* text = dynamic_cast<TTextGlossary*>(&again.Items(3));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->Delimiter, u';');
  EXPECT_TRUE(text->EncloseInQuotes);
  EXPECT_EQ(text->LangId, 1031);
  auto* csv = dynamic_cast<TCSVGlossary*>(&again.Items(2));
  EXPECT_EQ(csv->NativeLangId, 1033);
  auto* bde2 = dynamic_cast<TBDEGlossary*>(&again.Items(4));
  EXPECT_TRUE(bde2->Password.empty());  // until Open asks the store
  EXPECT_EQ(again.Items(0).Description, "Old");
}

TEST(GlossaryList, DiscoveryTakesExtensionsInAnyCaseInNameOrderAndSkipsTheProgramsDictionary) {
  TempDir dir;
  for (const char* name : {"b.GFD", "a.gfd", "pdesk.gfd", "de_words.Csv", "own.gfm", "x.GFM", "notes.txt"})
    WriteBytes(dir / name, "x");
  TGlossaries list;
  list.ProgramDirectory = dir.Path().string();
  // Differs in case from own.gfm on disk and must still be recognised as the custom glossary,
  // which discovery leaves out.
  list.CustomGlossaryFile = dir / "OWN.GFM";
  // A count of 0 makes the load look for glossaries in the program directory, write what it finds
  // back to the settings and return true. The load from eight listed entries returned false.
  auto ini = platform::IniFile::FromText("[Glossaries]\r\nCount=0\r\n", "pdesk.ini");
  EXPECT_TRUE(list.LoadFromSettings(ini));
  std::vector<std::string> names;
  for (const auto& g : list.List()) names.push_back(fs::path(dynamic_cast<TFileGlossary&>(*g).FileName).filename());
  // The order is by kind first, GFD, GFM, then CSV, and by name within a kind, so de_words.Csv
  // comes after x.GFM. The .txt file is not picked up.
  EXPECT_EQ(names, (std::vector<std::string>{"a.gfd", "b.GFD", "x.GFM", "de_words.Csv"}));
  EXPECT_EQ(ini.ReadInteger("Glossaries", "Count"), 4);
  EXPECT_EQ(ini.ReadString("Glossaries", "Glossary4Type"), "CSV");

  // Another directory's pdesk.gfd is an ordinary dictionary.
  TempDir other;
  WriteBytes(other / "pdesk.gfd", "x");
  TGlossaries more;
  more.ProgramDirectory = dir.Path().string();
  more.AddDefaultGlossaries(other.Path().string());
  EXPECT_EQ(more.Count(), 1);
}

TEST(GlossaryList, TheGlossaryFileKindKeepsItsEntryAndAnswersNothing) {
  TGFMGlossary g;
  g.FileName = "any.gfm";
  EXPECT_FALSE(g.Available());
  EXPECT_EQ(g.LanguageCount(), 0);
  g.SetLanguage(Lang(11, 1, "Finnish"));
  TGlossaryString s;
  s.Key = u"Open";
  g.Lookup(s);
  EXPECT_TRUE(s.Results.empty());
}

}  // namespace
}  // namespace pd
