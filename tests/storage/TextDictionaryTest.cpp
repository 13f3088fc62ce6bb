/*
 * Feeds the same three languages and three rows to text dictionaries from files, program resources
 * and form data, and expects the same translations each time. SetUp writes the two input files,
 * Configure points a dictionary at them, and ExpectTranslates opens it, queries it and closes it.
 * The remaining checks remove or replace an input and compare the error or message. The system
 * code page, the program file and the user interface are global state; TearDown resets the last
 * two.
 */
#include "storage/TextDictionary.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "StorageTestSupport.h"
#include "model/UserInterface.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"
#include "platform/ProgramPaths.h"
#include "platform/Resources.h"
#include "storage/FormData.h"
#include "storage/TextTranslationFile.h"

namespace pd {
namespace {

namespace CP = platform::CodePage;
using testing::TempDir;

// Keeps messages in order instead of showing them. MessageDlg answers mrOk at once, so the code
// that asked carries on without a user.
class RecordingUi : public TUserInterface {
 public:
  std::vector<std::string> messages;
  int MessageDlg(const std::string& text, TMsgDlgType, unsigned, int) override {
    messages.push_back(text);
    return mrOk;
  }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
};

// Three languages (English, German in 1252, Russian in 1251), both context parts.
const char* const kLanguages =
    "English\tEnglish\t9\t1\t1\tArial\t8\t0\t0\t1252\ten\tUS\tUS\r\n"
    "German\tDeutsch\t7\t1\t1\tArial\t8\t0\t0\t1252\tde\tDE\tDE\r\n"
    "Russian\tRusskij\t25\t1\t1\tArial\t8\t0\t204\t1251\tru\tRU\tRU\r\n";
const char* const kLocales = "";

// The columns are native text, the two contexts, German, Russian. "#C" stands for a line break and
// "##" for one "#", so the last row is looked up as "Two\nlines" and yields "Zwei#Zeilen"; it has
// no Russian column at all. The literal is split after \xDF because the following "e" is a hex
// digit and would be read as part of the escape.
std::string TranslationsAnsi() {
  return "Close\tMainForm\tFileExit.Caption\tBeenden\t" + CP::FromUtf8("Выход", 1251) + "\r\n" +
         "Close\tMainForm\tCloseButton.Caption\tSchlie\xDF" "en\t" + CP::FromUtf8("Закрыть", 1251) + "\r\n" +
         "Two#Clines\tMainForm\tMemo\tZwei##Zeilen\r\n";
}

// The mark and the text must be given the same byte order, here 1, or the reader would take the
// units the wrong way round.
std::string Wide(const std::string& utf8) {
  std::string bytes = Utf16Mark(1);
  AppendUtf16Bytes(bytes, CP::Utf8ToWide(utf8), 1);
  return bytes;
}

class TextDictionaryTest : public ::testing::Test {
 protected:
  // Fixing the system code page keeps the results independent of the machine's own setting.
  void SetUp() override {
    CP::SetSystemAnsiCodePage(1252);
    platform::WriteFileAtomic(dir_.File("app.languages"), kLanguages);
    platform::WriteFileAtomic(dir_.File("app.translations"), TranslationsAnsi());
  }
  // A test's RecordingUi is a local that is already destroyed at this point, so the global pointer
  // to it must be cleared.
  void TearDown() override {
    platform::SetProgramFile("");
    SetUserInterface(nullptr);
  }
  // Languages count from 0, so 1 selects German. The file names are set for every kind of storage,
  // which is why tests of the other kinds delete the translation file first.
  void Configure(TVxTextDictionary& d, TVxStorage storage) {
    d.SetStorage(storage);
    d.SetLanguageFileName(dir_.File("app.languages"));
    d.SetFileName(dir_.File("app.translations"));
    d.SetCheckLevel(vxclNone);
    d.SetLanguage(1);
  }
  // A failed ASSERT leaves only this helper; the calling test goes on. Both "Close" rows are
  // queried because nothing but the context separates "Beenden" from "Schließen".
  static void ExpectTranslates(TVxTextDictionary& d) {
    d.Open();
    ASSERT_TRUE(d.Active());
    EXPECT_EQ(d.GetLanguageCount(), 3);
    EXPECT_EQ(d.GetTranslationCount(), 3);
    EXPECT_EQ(d.ContextMode(), 3);
    EXPECT_EQ(d.GetTranslation("Close", "MainForm", "FileExit.Caption"), "Beenden");
    EXPECT_EQ(d.GetTranslation("Close", "MainForm", "CloseButton.Caption"), "Schließen");
    EXPECT_EQ(d.GetTranslation("Two\nlines", "MainForm", "Memo"), "Zwei#Zeilen");
    // The language changes while the dictionary is open, and the next lookup must already answer
    // in Russian.
    d.SetLanguage(2);
    EXPECT_EQ(d.GetTranslation("Close", "MainForm", "CloseButton.Caption"), "Закрыть");
    d.Close();
  }
  TempDir dir_;
};

TEST_F(TextDictionaryTest, TranslatesFromEightBitAndUtf16Files) {
  TVxTextDictionary text;
  TVxFileDictionary file;
  // The cast gives both pointers one type, which the braced list needs.
  for (TVxTextDictionary* d : {&text, static_cast<TVxTextDictionary*>(&file)}) {
    Configure(*d, vxsFile);
    ExpectTranslates(*d);
  }
  platform::WriteFileAtomic(dir_.File("app.languages"), Wide(kLanguages));
  platform::WriteFileAtomic(dir_.File("app.translations"),
                            Wide("Close\tMainForm\tFileExit.Caption\tBeenden\tВыход\r\n"
                                 "Close\tMainForm\tCloseButton.Caption\tSchließen\tЗакрыть\r\n"
                                 "Two#Clines\tMainForm\tMemo\tZwei##Zeilen\r\n"));
  TVxTextDictionary wide;
  Configure(wide, vxsFile);
  ExpectTranslates(wide);
}

TEST_F(TextDictionaryTest, MissingFilesAreNamed) {
  // The cases follow the order of the checks: languages, translations, locales. In the second case
  // the translation file "t" does not exist either, yet the language file is the one reported.
  struct Case {
    std::string language, translation, locale, message;
  } cases[] = {
      {"", "t", "", "No language file given"},
      {dir_.File("none.languages"), "t", "", "Language file \"" + dir_.File("none.languages") + "\" not found"},
      {dir_.File("app.languages"), "", "", "No translation file given"},
      {dir_.File("app.languages"), dir_.File("none.translations"), "",
       "Translation file \"" + dir_.File("none.translations") + "\" not found"},
      {dir_.File("app.languages"), dir_.File("app.translations"), dir_.File("none.locales"),
       "Locale file \"" + dir_.File("none.locales") + "\" not found"},
  };
  for (const Case& c : cases) {
    TVxTextDictionary d;
    d.SetLanguageFileName(c.language);
    d.SetFileName(c.translation);
    d.SetLocaleFileName(c.locale);
    d.SetLanguage(1);
    // The error may come from Open or from the first use of the translations, so both calls are
    // inside the try.
    try {
      d.Open();
      d.GetTranslationCount();
      ADD_FAILURE() << c.message;
    } catch (const EVxError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST_F(TextDictionaryTest, TranslatesFromTheProgramsResources) {
  const std::string program = dir_.File("program");
  platform::WriteFileAtomic(program, "program bytes");
  platform::SetProgramFile(program);
  // With the file gone, the translations can come only from the resources.
  std::filesystem::remove(dir_.File("app.translations"));
  // 8-bit resources, and UTF-16 ones after a byte order mark.
  for (const bool wide : {false, true}) {
    platform::Resources r;
    r.Set("GLOTTAFORM", "GfLanguage", wide ? Wide(kLanguages) : std::string(kLanguages));
    r.Set("GLOTTAFORM", "GfTranslation",
          wide ? Wide("Close\tMainForm\tFileExit.Caption\tBeenden\tВыход\r\n"
                      "Close\tMainForm\tCloseButton.Caption\tSchließen\tЗакрыть\r\n"
                      "Two#Clines\tMainForm\tMemo\tZwei##Zeilen\r\n")
               : TranslationsAnsi());
    r.SaveInto(program);
    TVxTextDictionary d;
    Configure(d, vxsResource);
    ExpectTranslates(d);
    // A locale resource is optional: its absence gives a count of 0, while a missing translation
    // resource is an error.
    EXPECT_EQ(d.GetLocaleCount(), 0);
  }

  platform::Resources none;
  none.Set("GLOTTAFORM", "GfLanguage", kLanguages);
  // Saving replaces the set from the loop rather than adding to it, so GfTranslation is no longer
  // in the program.
  none.SaveInto(program);
  TVxTextDictionary missing;
  Configure(missing, vxsResource);
  try {
    missing.Open();
    missing.GetTranslationCount();
    ADD_FAILURE();
  } catch (const EVxError& e) {
    EXPECT_STREQ(e.what(), "Could not open the resource GfTranslation");
  }
}

TEST_F(TextDictionaryTest, TranslatesFromEmbeddedDataAndRefusesUnicodeOrMissingFiles) {
  TVxTextDictionary source;
  Configure(source, vxsFile);
  source.SetName("Dictionary1");
  TVxFormComponent component;
  // This copies the table data into the component, so it has to happen before the translation file
  // is deleted.
  ASSERT_TRUE(source.DefineProperties(component));
  const std::string form = WriteFormData({"TMainForm", "MainForm", {}}, {component});
  std::filesystem::remove(dir_.File("app.translations"));
  TVxTextDictionary d;
  Configure(d, vxsEmbedded);
  // The same name as the source had, because the form data holds the component under that name.
  d.SetName("Dictionary1");
  d.SetFormData(form);
  ExpectTranslates(d);

  RecordingUi ui;
  SetUserInterface(&ui);
  TVxFormComponent nothing;
  EXPECT_FALSE(source.DefineProperties(nothing));  // the translation file is gone
  // The UTF-16 mark is enough for a refusal, though the file now exists.
  platform::WriteFileAtomic(dir_.File("app.translations"), Wide("Close\r\n"));
  EXPECT_FALSE(source.DefineProperties(nothing));
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0], "Can not find the file name " + dir_.File("app.translations") +
                                ". No table data was stored!");
  EXPECT_EQ(ui.messages[1], "Can not use a Unicode file " + dir_.File("app.translations") +
                                ". No table data was stored!");
  // A refused call returns false after its message and leaves the component without properties.
  EXPECT_TRUE(nothing.Properties.empty());
  TVxTextDictionary unnamed;
  // A dictionary that was given nothing throws, where the two refusals above only reported and
  // returned false.
  EXPECT_THROW(unnamed.DefineProperties(nothing), EVxError);
}

}  // namespace
}  // namespace pd
