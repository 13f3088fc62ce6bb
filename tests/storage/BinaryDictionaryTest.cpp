/*
 * Checks that one sample dictionary gives the same translations whether it is read from a file,
 * from a resource in the program or from data embedded in a form. The fixture writes the sample
 * and fixes the locale and code page; Configure prepares a dictionary without opening it, and
 * ExpectTranslates opens it, runs the shared lookups and closes it. Other tests cover damaged or
 * unsuitable data, the search for the file at run time, and the value stream on its own.
 */
#include "storage/BinaryDictionary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "StorageTestSupport.h"
#include "model/UserInterface.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"
#include "platform/ProgramPaths.h"
#include "platform/Resources.h"
#include "storage/FormData.h"
#include "storage/GFDFile.h"
#include "storage/ValueStream.h"

namespace pd {
namespace {

namespace CP = platform::CodePage;
using testing::TempDir;

// Collects questions and plain messages in one list, in the order they arrive, so a test can
// compare everything the user would have been told.
class RecordingUserInterface : public TUserInterface {
 public:
  std::vector<std::string> messages;
  int MessageDlg(const std::string& text, TMsgDlgType, unsigned, int) override {
    messages.push_back(text);
    return mrOk;
  }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
};

class BinaryDictionaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These settings are global to the process. Fixing them to US English and code page 1252 keeps
    // the results independent of the machine running the test.
    platform::Locale::SetUserDefault(0x0409);
    platform::Locale::SetSystemDefault(0x0409);
    CP::SetSystemAnsiCodePage(1252);
    gfd_ = dir_.File("app.gfd");
    // The last argument selects an ANSI file; false gives a Unicode one.
    testing::WriteSample(gfd_, 3, 1, true);
  }
  void TearDown() override {
    platform::Locale::SetUserDefault(0);
    platform::Locale::SetSystemDefault(0);
    platform::SetProgramFile("");
    platform::SetProgramDirectory("");
    // A test may have registered an interface that is a local variable of its body. It is already
    // destroyed when TearDown runs, so the global pointer must be cleared.
    SetUserInterface(nullptr);
  }
  // Leaves the dictionary closed, so a caller can still set the code page, name or form data
  // before opening it. Language 1 is the sample's German.
  static void Configure(TVxBinaryDictionary& d, TVxStorage storage, const std::string& file) {
    d.SetStorage(storage);
    d.SetFileName(file);
    d.SetCheckLevel(vxclNone);
    d.SetLanguage(1);
  }
  // The sample's rows seen through a dictionary in German, then Russian.
  static void ExpectTranslates(TVxBinaryDictionary& d) {
    d.Open();
    ASSERT_TRUE(d.Active());
    EXPECT_EQ(d.GetLanguageCount(), 3);
    EXPECT_EQ(d.GetTranslationCount(), 4);
    EXPECT_EQ(d.GetLocaleCount(), 1);
    EXPECT_EQ(d.Locales(0).NativeCountryName, "Österreich");
    EXPECT_EQ(d.ContextMode(), 3);
    bool found = false;
    // The same native text has two translations, and the form and component name decide between
    // them.
    EXPECT_EQ(d.TranslateContext("Close", "MainForm", "FileExit.Caption", found), "Beenden");
    EXPECT_TRUE(found);
    EXPECT_EQ(d.TranslateContext("Close", "MainForm", "CloseButton.Caption", found), "Schließen");
    // Without context any row with the native string will do.
    const std::string any = d.Translate("Close", found);
    EXPECT_TRUE(found);
    EXPECT_TRUE(any == "Beenden" || any == "Schließen") << any;
    // A known native text in an unknown context counts as not found, with no fallback to another
    // row. The next lookup shows that a mere prefix does not match either.
    d.TranslateContext("Close", "MainForm", "Nowhere", found);
    EXPECT_FALSE(found);
    d.Translate("Clos", found);
    EXPECT_FALSE(found);
    // The row exists but has no translation: found is true, and the native text itself is
    // returned.
    d.Translate("Untranslated", found);
    EXPECT_TRUE(found);
    EXPECT_EQ(d.GetTranslation("Untranslated"), "Untranslated");  // the missing-translation rule
    // The language changes while the dictionary is open, and the next lookup must already use it.
    // Language 0 is the native one and gives the text back unchanged.
    d.SetLanguage(2);  // rebuilt for the new language
    EXPECT_EQ(d.GetTranslation("Open", "MainForm", "OpenButton.Caption"), "Открыть");
    d.SetLanguage(0);
    EXPECT_EQ(d.GetTranslation("Open", "MainForm", "OpenButton.Caption"), "Open");
    d.Close();
  }

  TempDir dir_;
  std::string gfd_;
};

TEST_F(BinaryDictionaryTest, TranslatesFromAFile) {
  for (const bool ansi : {true, false}) {
    SCOPED_TRACE(ansi);
    testing::WriteSample(gfd_, 3, ansi ? 1 : 0, ansi);
    TVxBinaryDictionary d;
    Configure(d, vxsFile, gfd_);
    ExpectTranslates(d);
  }
}

TEST_F(BinaryDictionaryTest, TranslatesIntoTheTargetCodePage) {
  TVxBinaryDictionary d;
  Configure(d, vxsFile, gfd_);
  d.SetTargetCodePage(1251);
  // Replaces the German chosen by Configure before the dictionary is opened.
  d.SetLanguage(2);
  d.Open();
  // The result is expected in the target code page, not UTF-8: these seven Cyrillic letters take 7
  // bytes in code page 1251 but 14 in UTF-8.
  const std::string close = CP::FromUtf8("Закрыть", 1251);
  EXPECT_EQ(d.GetTranslation("Close", "MainForm", "CloseButton.Caption"), close);
}

TEST_F(BinaryDictionaryTest, TranslatesFromTheProgramsResource) {
  // Any file will do as the program: the block goes after its bytes.
  const std::string program = dir_.File("program");
  // The literal is split after \x7f because the E that follows is a hexadecimal digit and would be
  // read as part of the escape. The length of 30 is that one byte plus 29 characters.
  platform::WriteFileAtomic(program, std::string("\x7f" "ELF and the rest of a program", 30));
  platform::Resources r;
  r.Set("GLOTTAFORM", "GfDictionary", platform::ReadFileBytes(gfd_));
  r.SaveInto(program);
  std::filesystem::remove(gfd_);  // only the resource is left
  platform::SetProgramFile(program);

  TVxBinaryDictionary d;
  Configure(d, vxsResource, "app.gfd");
  ExpectTranslates(d);

  // A file name is required even though the data comes from a resource. The inner handler checks
  // the message and throws again, so that EXPECT_THROW can check the type.
  TVxBinaryDictionary unnamed;
  Configure(unnamed, vxsResource, "");
  EXPECT_THROW(
      {
        try {
          unnamed.Open();
        } catch (const EVxError& e) {
          EXPECT_STREQ(e.what(), "No FileName property set");
          throw;
        }
      },
      EVxError);
}

TEST_F(BinaryDictionaryTest, TranslatesFromEmbeddedData) {
  // DefineProperties stores the file's contents as properties of the component, which is then
  // written into a form like any other.
  TVxBinaryDictionary source;
  source.SetFileName(gfd_);
  source.SetName("Dictionary1");
  TVxFormComponent component;
  ASSERT_TRUE(source.DefineProperties(component));
  TVxValueWriter caption;
  caption.WriteString("Main window");
  // A button with the same name stands before the real component and carries no dictionary data,
  // so the search has to go on past it.
  const std::string form = WriteFormData({"TMainForm", "MainForm", {{"Caption", caption.Take()}}},
                                         {{"TButton", "Dictionary1", {}}, component});
  // With the file gone, the translations can only come from the form.
  std::filesystem::remove(gfd_);

  TVxBinaryDictionary d;
  Configure(d, vxsEmbedded, gfd_);
  d.SetName("Dictionary1");
  d.SetFormData(form);
  ExpectTranslates(d);

  // The same form as the program's resource named by the owner's class.
  const std::string program = dir_.File("program");
  platform::WriteFileAtomic(program, "program bytes");
  platform::Resources r;
  // The resource is stored under the class name in capitals, while the dictionary is given
  // "TMainForm" in mixed case.
  r.Set("RCDATA", "TMAINFORM", form);
  r.SaveInto(program);
  platform::SetProgramFile(program);
  TVxBinaryDictionary fromResource;
  Configure(fromResource, vxsEmbedded, gfd_);
  fromResource.SetName("Dictionary1");
  fromResource.SetOwnerClassName("TMainForm");
  ExpectTranslates(fromResource);

  // Loading the form counts the entries.
  TVxBinaryDictionary counted;
  counted.SetStorage(vxsEmbedded);
  // The counts are available straight after loading, without a call to Open.
  counted.LoadProperties(component);
  EXPECT_EQ(counted.GetLanguageCount(), 3);
  EXPECT_EQ(counted.GetTranslationCount(), 4);
}

TEST_F(BinaryDictionaryTest, EmbeddedDataFailures) {
  TVxBinaryDictionary source;
  source.SetFileName(gfd_);
  TVxFormComponent component;
  ASSERT_TRUE(source.DefineProperties(component));
  // The source was given no name here, so the component is named by hand to let the dictionaries
  // below find it.
  component.Name = "Dictionary1";

  // Turns an expected error into its text so it can be compared. A call that does not fail gives
  // "no error", which matches none of the expected messages.
  const auto messageOf = [](const std::function<void()>& f) -> std::string {
    try {
      f();
    } catch (const EVxError& e) {
      return e.what();
    }
    return "no error";
  };
  {
    TVxBinaryDictionary d;
    Configure(d, vxsEmbedded, "");
    d.SetName("Dictionary2");  // not in the form
    d.SetFormData(WriteFormData({"TMainForm", "MainForm", {}}, {component}));
    EXPECT_EQ(messageOf([&] { d.GetLanguageCount(); }), "Could not find the property");
  }
  {
    TVxBinaryDictionary d;
    Configure(d, vxsEmbedded, "");
    d.SetName("Dictionary1");
    d.SetFormData(WriteFormData({"TMainForm", "MainForm", {}}, {component}));
    // With the right name, the count is read from the form although Open was never called.
    EXPECT_EQ(d.GetLocaleCount(), 1);
  }
  struct Newer {
    const char* property;
    const char* message;
  };
  // A newer version in the languages or translations is named in the error, but one in the locales
  // ends in the general message about missing data.
  for (const Newer& n : {Newer{"Languages", "Unknown language data version: 3"},
                         Newer{"Translations", "Unknown translation data version: 3"},
                         Newer{"Locales", "No dictionary data! Set the FileName property."}}) {
    SCOPED_TRACE(n.property);
    // Each round patches a fresh copy, so just one property has the wrong version while the others
    // stay readable.
    TVxFormComponent newer = component;
    for (auto& p : newer.Properties)
      if (p.Name == n.property) p.Value[2] = 3;  // list begin, integer tag, then the version
    TVxBinaryDictionary d;
    Configure(d, vxsEmbedded, "");
    d.SetName("Dictionary1");
    d.SetFormData(WriteFormData({"TMainForm", "MainForm", {}}, {newer}));
    EXPECT_EQ(messageOf([&] { d.Open(); }), n.message);
  }
  // Reading the locales property directly does raise an error for version 3, even though Open
  // reports only the general message.
  EXPECT_THROW(TVxBinaryDictionary::ReadLocalesProperty(
                   [&] {
                     std::string p = TVxBinaryDictionary::WriteLocalesProperty({testing::SampleLocale()});
                     p[2] = 3;
                     return p;
                   }()),
               EVxError);
}

TEST_F(BinaryDictionaryTest, NothingIsEmbeddedFromAMissingOrUnicodeFile) {
  RecordingUserInterface ui;
  SetUserInterface(&ui);
  const std::string wide = dir_.File("wide.gfd");
  testing::WriteSample(wide, 3, 1, false);
  struct Case {
    std::string file, message;
  };
  for (const Case& c : {Case{dir_.File("missing.gfd"), "Can not find the file name " + dir_.File("missing.gfd") +
                                                           ". No dictionary data was stored!"},
                        Case{wide, "Can not use a Unicode GFD file " + wide + ". No dictionary data was stored!"}}) {
    // Cleared for each case, so the comparison below also proves that exactly one message was
    // shown.
    ui.messages.clear();
    TVxBinaryDictionary d;
    d.SetFileName(c.file);
    TVxFormComponent component;
    // Failure is reported by the return value and a message, not an exception, and the component
    // must stay empty.
    EXPECT_FALSE(d.DefineProperties(component));
    EXPECT_TRUE(component.Properties.empty());
    EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
  }
}

TEST_F(BinaryDictionaryTest, RuntimeFileNameFallsBackToTheProgramDirectory) {
  TempDir programDir("program");
  // The current directory belongs to the whole process, so it is remembered here and put back at
  // the end.
  const std::string cwd = platform::CurrentDirectory();
  ASSERT_TRUE(platform::SetCurrentDirectory(dir_.Path().string()));
  std::filesystem::rename(gfd_, programDir.File("app.gfd"));
  platform::SetProgramDirectory(programDir.Path().string());
  struct Case {
    std::string name, resolved;
  };
  const std::vector<Case> cases = {
      {"app.gfd", programDir.File("app.gfd")},    // not here, but beside the program
      {"./app.gfd", dir_.File("app.gfd")},        // a directory given: no fallback
      {"other.gfd", dir_.File("other.gfd")},      // nowhere: the expanded name
  };
  for (const Case& c : cases) EXPECT_EQ(TVxCustomFileDictionary::ResolveFileName(c.name), c.resolved) << c.name;
  // An empty file is enough, because resolving a name depends on the file being there and not on
  // its contents.
  platform::WriteFileAtomic(dir_.File("app.gfd"), "");
  EXPECT_EQ(TVxCustomFileDictionary::ResolveFileName("app.gfd"), dir_.File("app.gfd"));  // here first
  // Removed again so that the dictionary below has to fall back to the real file beside the
  // program.
  std::filesystem::remove(dir_.File("app.gfd"));

  TVxBinaryDictionary d;
  Configure(d, vxsFile, "app.gfd");
  ExpectTranslates(d);
  platform::SetCurrentDirectory(cwd);
}

TEST(ValueStream, RoundTripsAndRejectsDamage) {
  TVxValueWriter w;
  w.WriteListBegin();
  w.WriteInteger(-5);
  w.WriteString("text");
  w.WriteBoolean(true);
  // The euro sign lies above 0xFF, so the character has to survive in more than one byte.
  w.WriteChar(u'\u20AC');
  w.WriteListBegin();
  w.WriteListEnd();
  w.WriteListEnd();
  const std::string bytes = w.Bytes();
  TVxValueReader r(bytes);
  r.ReadListBegin();
  EXPECT_EQ(r.ReadInteger(), -5);
  EXPECT_EQ(r.ReadString(), "text");
  EXPECT_TRUE(r.ReadBoolean());
  EXPECT_EQ(r.ReadChar(), u'\u20AC');
  // One call skips the whole nested list, including its end mark, so the next read meets the end
  // of the outer list.
  r.SkipValue();
  r.ReadListEnd();
  EXPECT_TRUE(r.AtEnd());

  // The outer list spans all the bytes, so every shorter piece, from empty to one byte short,
  // leaves it unfinished and must be refused.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    TVxValueReader damaged(std::string_view(bytes).substr(0, cut));
    EXPECT_THROW(damaged.SkipValue(), EVxError) << cut;
  }
  TVxValueReader typeMismatch(bytes);
  typeMismatch.ReadListBegin();
  // The first value in the list is the integer -5, so asking for a string must fail instead of
  // reinterpreting its bytes.
  EXPECT_THROW(typeMismatch.ReadString(), EVxError);
  // A string length beyond the data is refused before anything is allocated.
  const std::string huge("\x03\xff\xff\xff\x7f", 5);
  EXPECT_THROW(TVxValueReader(huge).ReadString(), EVxError);
}

}  // namespace
}  // namespace pd
