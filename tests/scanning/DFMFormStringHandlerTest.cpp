/*
 * Checks how strings found in Delphi forms are filtered by target properties before they reach a
 * sink, and how detect mode adds new targets instead. Scan writes a form to a temporary file,
 * fills a TScanJob with a RecordingSink and the targets, and runs it through RunScanner; the tests
 * then compare the recorded reports. The same job also carries results back: detect mode extends
 * its Targets, and skipped data is listed in its Notes. Forms come as text from TextForm or as
 * binary streams from the builder functions.
 */
#include <gtest/gtest.h>

#include "DFMFormBuilder.h"
#include "ScanTestSupport.h"
#include "model/DetectProperties.h"
#include "model/TargetProperties.h"
#include "scanning/FormStringHandler.h"
#include "scanning/ScanSink.h"

namespace pd {
namespace {

using namespace testing::dfm;
using testing::ScanTempDir;

// Keeps what a form scan delivers. The overrides for source, resource, HTML and exe strings fail
// the test, so a form string sent down the wrong path is noticed.
class RecordingSink : public TScanSink {
 public:
  // Filled in step with files: entries at the same index come from one call.
  std::vector<Report> strings;
  std::vector<std::string> files;
  std::vector<AnsiString> classes;

  void AddFormString(const AnsiString& value, const std::string& fileName, const AnsiString& className,
                     const AnsiString& propertyName, const AnsiString& rootClass,
                     const AnsiString& componentName) override {
    strings.push_back({value, className, propertyName, rootClass, componentName});
    files.push_back(fileName);
  }
  void SelectForComponent(const AnsiString& className) override { classes.push_back(className); }
  void AddSourceString(const AnsiString&, const std::string&) override { ADD_FAILURE(); }
  void AddResourceString(const AnsiString&, int, const AnsiString&, const std::string&) override { ADD_FAILURE(); }
  void AddHtmlString(const AnsiString&, const std::string&, const AnsiString&) override { ADD_FAILURE(); }
  void AddExeString(const AnsiString&) override { ADD_FAILURE(); }
};

// Adds the entries in the order given; the tests on exclusion and on detection depend on that
// order.
TVxTargetProperties Targets(std::initializer_list<TVxTargetProperty> entries) {
  TVxTargetProperties t;
  for (const auto& e : entries) t.Add(e);
  return t;
}

// An empty class name stands for any class. An empty property name, as used with TDBEdit below,
// takes in all properties of the class.
const TVxTargetProperty kAnyCaption{"", "Caption", vxtkInclude};
const TVxTargetProperty kAnyHint{"", "Hint", vxtkInclude};

// One form with a case for each rule: nested properties such as Font.Name, a caption and hint on
// two classes, a string list, and a TVxTranslator whose strings must not be reported.
std::string TextForm() {
  return "object Form1: TForm1\r\n"
         "  Caption = 'Main'\r\n"
         "  Font.Name = 'Tahoma'\r\n"
         "  object Button1: TButton\r\n"
         "    Caption = 'OK'\r\n"
         "    Hint = 'Closes'\r\n"
         "  end\r\n"
         "  object Label1: TLabel\r\n"
         "    Caption = 'Name:'\r\n"
         "    Hint = 'The name'\r\n"
         "  end\r\n"
         "  object Edit1: TEdit\r\n"
         "    Text = 'Default'\r\n"
         "  end\r\n"
         "  object DBEdit1: TDBEdit\r\n"
         "    DataField = 'NAME'\r\n"
         "    TitleFont.Name = 'Arial'\r\n"
         "  end\r\n"
         "  object OpenDialog1: TOpenDialog\r\n"
         "    Title = 'Open'\r\n"
         "  end\r\n"
         "  object ListBox1: TListBox\r\n"
         "    Items.Strings = (\r\n"
         "      'One')\r\n"
         "  end\r\n"
         "  object VxTranslator1: TVxTranslator\r\n"
         "    DictionaryName = 'Dict'\r\n"
         "  end\r\n"
         "end\r\n";
}

// Targets may be null, which turns the choice by property off. The sink is copied out through
// sinkOut, because the local one is gone after the return.
std::vector<Report> Scan(const std::string& form, TVxTargetProperties* targets, RecordingSink* sinkOut = nullptr) {
  ScanTempDir dir;
  RecordingSink sink;
  TScanJob job;
  job.FileName = dir.Put("Form1.dfm", form);
  job.Sink = &sink;
  job.Targets = targets;
  // Through the table of scanner kinds, as the update reaches it.
  RunScanner(skDelphiForm, job);
  // The file name is checked here once for all callers, since Report leaves it out.
  for (const auto& f : sink.files) EXPECT_EQ(f, job.FileName);
  if (sinkOut) *sinkOut = sink;
  return sink.strings;
}

std::vector<AnsiString> Values(const std::vector<Report>& reports) {
  std::vector<AnsiString> v;
  for (const auto& r : reports) v.push_back(r.value);
  return v;
}

TEST(DFMFormStringHandler, OwnComponentsAndTheirDialogNamesAreIgnored) {
  struct Case {
    const char* className;
    const char* propertyName;
    bool ignored;
  };
  // Class and property names compare without regard to case. A translator or dictionary class is
  // ignored whatever the property, but the two dialog classes only for DictionaryName, so the
  // Title of TVxOpenDialog still goes on.
  const Case cases[] = {
      {"TVxTranslator", "Caption", true},       {"tvxbinarydictionary", "FileName", true},
      {"TVxTeeChartTranslator", "Hint", true},  {"TVxOpenDialog", "DictionaryName", true},
      {"TVxSavePicrureDialog", "dictionaryname", true}, {"TVxOpenDialog", "Title", false},
      {"TOpenDialog", "DictionaryName", false}, {"TButton", "Caption", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TFormStringHandler::IsOwnComponent(c.className, c.propertyName), c.ignored)
        << c.className << '.' << c.propertyName;
}

TEST(DFMFormStringHandler, ValuesOfGridsAndColourLists) {
  struct Case {
    const char* className;
    const char* propertyName;
    AnsiString value, text;
  };
  // Selected.Strings of the two Tww classes holds fields separated by tabs, and the third is the
  // text: NAME, 20, Name, F gives Name. With just two fields the result is empty. Colour lists
  // keep what stands before the equals sign, or the whole value if there is none. The same
  // characters under another property or class stay as they are.
  const Case cases[] = {
      {"TwwDBGrid", "Selected.Strings", "CUSTNO\t10\tCustomer number", "Customer number"},
      {"TwwLookupDialog", "Selected.Strings", "NAME\t20\tName\tF", "Name"},
      {"TwwDBGrid", "Selected.Strings", "NAME\t20", ""},
      {"TwwDBGrid", "Columns.Strings", "a\tb\tc", "a\tb\tc"},
      {"TfcColorList", "CustomColors.Strings", "Sky blue=$00FFCC99", "Sky blue"},
      {"TfcColorCombo", "CustomColors.Strings", "Plain", "Plain"},
      {"TListBox", "Items.Strings", "a=b", "a=b"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TFormStringHandler::AdjustValue(c.className, c.propertyName, c.value), c.text) << c.value;
}

TEST(DFMFormStringHandler, TargetsChooseWhatIsAdded) {
  // Exclusion wins in either order.
  for (const bool excludeFirst : {false, true}) {
    // The excluded pair is more specific than kAnyCaption and removes just the label's caption,
    // Name:. The label's hint still passes through kAnyHint.
    const TVxTargetProperty labelCaption{"TLabel", "Caption", vxtkExclude};
    TVxTargetProperties targets =
        excludeFirst ? Targets({labelCaption, kAnyCaption, kAnyHint}) : Targets({kAnyCaption, kAnyHint, labelCaption});
    EXPECT_EQ(Scan(TextForm(), &targets), (std::vector<Report>{{"Main", "TForm1", "Caption", "TForm1", ""},
                                                               {"OK", "TButton", "Caption", "TForm1", "Button1"},
                                                               {"Closes", "TButton", "Hint", "TForm1", "Button1"},
                                                               {"The name", "TLabel", "Hint", "TForm1", "Label1"}}))
        << excludeFirst;
  }
  // The entry without a property name also takes in TitleFont.Name, so Arial is reported along
  // with NAME.
  TVxTargetProperties wholeClass = Targets({{"TDBEdit", "", vxtkInclude}, {"", "Items.Strings", vxtkInclude}});
  EXPECT_EQ(Values(Scan(TextForm(), &wholeClass)), (std::vector<AnsiString>{"NAME", "Arial", "One"}));
  // Without targets everything but the program's own components goes on.
  EXPECT_EQ(Values(Scan(TextForm(), nullptr)),
            (std::vector<AnsiString>{"Main", "Tahoma", "OK", "Closes", "Name:", "The name", "Default", "NAME", "Arial",
                                     "Open", "One"}));
}

TEST(DFMFormStringHandler, ComponentClassesGoToTheIncludeStrings) {
  RecordingSink sink;
  TVxTargetProperties targets = Targets({kAnyCaption});
  // None of these components has a property, so the classes must be passed on for the components
  // themselves and not as a side effect of a matching string. The root form counts as well.
  const std::string binary = Form(Object("TForm1", "Form1", "", Object("TOpenDialog", "OpenDialog1", "") +
                                                                    Object("TDBNavigator", "Nav", "")));
  Scan(binary, &targets, &sink);
  EXPECT_EQ(sink.classes, (std::vector<AnsiString>{"TForm1", "TOpenDialog", "TDBNavigator"}));
}

// Both files share one target list, so what the first adds is already known when the second is
// read. Hint occurs on the button and on the label but is proposed once, and without a class name.
TEST(DFMFormStringHandler, DetectProposesTheRestInTheOrderMet) {
  ScanTempDir dir;
  const std::string text = dir.Put("Form1.dfm", TextForm());
  const std::string binary = dir.Put(
      "Form2.dfm", Form(Object("TForm2", "Form2", Prop("HelpKeyword", Str("")) + Prop("Caption", Str("Two")))));
  const TVxDetectProperties noDetect(TVxDetectProperties::Kind::Vcl);
  // Caption and the excluded TEdit.Text are known beforehand. An exclusion also counts as known,
  // so Text is not proposed again.
  TVxTargetProperties targets = Targets({kAnyCaption, {"TEdit", "Text", vxtkExclude}});
  for (const std::string& file : {text, binary}) {
    TScanJob job;
    job.FileName = file;
    // In this mode the results go into Targets; the job is given no sink.
    job.FormMode = fmDetect;
    job.Targets = &targets;
    job.NoDetect = &noDetect;
    ScanDelphiForm(job);
  }
  // Font.Name and TitleFont.Name fall to the partial entry, DataField to an exact one; the
  // translator is the program's own; values, even empty ones, are not looked at.
  EXPECT_EQ(targets.All(), (std::vector<TVxTargetProperty>{kAnyCaption,
                                                           {"TEdit", "Text", vxtkExclude},
                                                           {"", "Hint", vxtkInclude},
                                                           {"", "Title", vxtkInclude},
                                                           {"", "Items.Strings", vxtkInclude},
                                                           {"", "HelpKeyword", vxtkInclude}}));
}

TEST(DFMFormStringHandler, FormsReadByTheirFirstBytes) {
  TVxTargetProperties targets = Targets({kAnyCaption});
  // The F2 prefix puts a child position before the class name of the radio group. The reader has
  // to step over it to reach the name and caption; the text form below writes the same position as
  // [0].
  const std::string root = Object("TForm1", "Form1", Prop("Caption", Str("Main")),
                                  Object("TRadioGroup", "rgCaps", Prop("Caption", Str("Caps")), "", "\xF2" + Int8(0)));
  const std::vector<Report> expected{{"Main", "TForm1", "Caption", "TForm1", ""},
                                     {"Caps", "TRadioGroup", "Caption", "TForm1", "rgCaps"}};
  EXPECT_EQ(Scan(Form(root, true), &targets), expected);
  // Most binary forms of some trees have no resource header.
  EXPECT_EQ(Scan(Form(root, false), &targets), expected);
  // The reports must not depend on the format, so the text form is held to the same expected list
  // as the binary ones.
  EXPECT_EQ(Scan("object Form1: TForm1\r\n  Caption = 'Main'\r\n  object rgCaps: TRadioGroup[0]\r\n"
                 "    Caption = 'Caps'\r\n  end\r\nend\r\n",
                 &targets),
            expected);
}

TEST(DFMFormStringHandler, SkippedViewItemsAreNotedInTheJob) {
  ScanTempDir dir;
  RecordingSink sink;
  TVxTargetProperties targets = Targets({kAnyCaption});
  TScanJob job;
  // Four bytes under Items.ItemData cannot be decoded. The scan still succeeds, and the job gets a
  // note naming component and property.
  job.FileName = dir.Put(
      "Form1.dfm", Form(Object("TForm1", "Form1", Prop("Caption", Str("Main")),
                               Object("TListView", "ListView1", Prop("Items.ItemData", Binary(U32(1)))))));
  job.Sink = &sink;
  job.Targets = &targets;
  RunScanner(skDelphiForm, job);
  EXPECT_EQ(Values(sink.strings), (std::vector<AnsiString>{"Main"}));
  EXPECT_EQ(job.Notes, (std::vector<std::string>{"Skipped ListView1.Items.ItemData: data in an unknown layout"}));
}

}  // namespace
}  // namespace pd
