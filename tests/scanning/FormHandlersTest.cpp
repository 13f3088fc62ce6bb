/*
 * Runs RunScanner over small forms, sources and a resource script written to a temporary
 * directory, and compares the exact strings that come out. The form tests go through FormRun,
 * which fills a TScanJob with pointers to its own entry, sink and targets. In scan mode the
 * results arrive as callbacks on the recording sink; in detect mode they are entries added to the
 * target list. The last test needs no targets and builds its jobs by hand.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "model/DetectProperties.h"
#include "model/Exceptions.h"
#include "model/TargetProperties.h"
#include "scanning/FormFile.h"
#include "scanning/FormHandlers.h"
#include "scanning/JavaReader.h"
#include "scanning/ResourceFile.h"
#include "scanning/ScanSink.h"
#include "scanning/SourceFile.h"
#include "ScanTestSupport.h"

namespace pd {
namespace {

using testing::ScanTempDir;

// value, class, property, root, component, code page
using Reported = std::tuple<AnsiString, AnsiString, AnsiString, AnsiString, AnsiString, int>;

// The code page is state of the sink, not an argument of the callbacks, so it is read inside the
// callback, while the value for that string is still set. File names are dropped because they lie
// in a temporary directory.
class RecordingSink : public TScanSink {
 public:
  std::vector<Reported> forms;
  std::vector<std::pair<AnsiString, int>> texts;  // source and resource texts with their code page

  void AddFormString(const AnsiString& value, const std::string&, const AnsiString& className,
                     const AnsiString& propertyName, const AnsiString& rootClass,
                     const AnsiString& componentName) override {
    forms.emplace_back(value, className, propertyName, rootClass, componentName, TextCodePage());
  }
  void SelectForComponent(const AnsiString&) override {}
  void AddSourceString(const AnsiString& text, const std::string&) override { texts.emplace_back(text, TextCodePage()); }
  void AddResourceString(const AnsiString& text, int, const AnsiString&, const std::string&) override {
    texts.emplace_back(text, TextCodePage());
  }
  // None of the kinds run here may report HTML or executable strings, so such a call fails the
  // test without stopping it.
  void AddHtmlString(const AnsiString&, const std::string&, const AnsiString&) override { ADD_FAILURE(); }
  void AddExeString(const AnsiString&) override { ADD_FAILURE(); }
};

// The nested Font block yields the dotted property name Font.Name. The translator component at the
// end carries a property that must not be reported.
const std::string kVBForm =
    "VERSION 5.00\r\n"
    "Begin VB.Form frmMain\r\n"
    "   Caption = \"Main\"\r\n"
    "   BeginProperty Font\r\n"
    "      Name = \"Arial\"\r\n"
    "   EndProperty\r\n"
    "   Begin VB.CommandButton cmdOK\r\n"
    "      Caption = \"OK\"\r\n"
    "      ToolTipText = \"Tip\"\r\n"
    "      DataField = \"F\"\r\n"
    "   End\r\n"
    "   Begin VxTranslator.TVxTranslator tr1\r\n"
    "      Languages = \"de\"\r\n"
    "   End\r\n"
    "End\r\n";

// The doubled backslashes put Java escapes into the text, so the file itself is pure ASCII
// although the string is not.
const std::string kJavaForm =
    "public class Frame1 extends JFrame {\n"
    "  JLabel label1 = new JLabel();\n"
    "  BinaryDictionary dict = new BinaryDictionary();\n"
    "  void jbInit() {\n"
    "    label1.setText(\"Hello \\u00e9\\u4e2d\");\n"
    "    label1.setName(\"label1\");\n"
    "    label1.setToolTipText(\"Tip\");\n"
    "    dict.setFileName(\"x.gfd\");\n"
    "  }\n"
    "}\n";

// After Form has run, job points at members of this same object, so a copy would still refer to
// the original's sink and targets.
struct FormRun {
  RecordingSink sink;
  TVxTargetProperties targets;
  TScanJob job;
  ScanTempDir dir;
  TFormFile entry{TScanProject{"/p", 7}};

  // Sink and targets are not reset between calls, so a second run adds to the results of the
  // first.
  void Form(TScannerKind kind, const std::string& name, const std::string& text, TFormMode mode,
            const TVxDetectProperties* noDetect = nullptr) {
    job.Entry = &entry;
    job.Sink = &sink;
    job.FileName = dir.Put(name, text);
    job.FormMode = mode;
    job.Targets = &targets;
    job.NoDetect = noDetect;
    job.ApplicationType = 7;
    RunScanner(kind, job);
  }
};

TEST(FormHandlers, VisualBasicScanMode) {
  FormRun run;
  run.targets.Add({"", "Caption", vxtkInclude});
  run.targets.Add({"", "ToolTipText", vxtkInclude});
  // Languages is a target, yet "de" is missing from the expected strings: the translator component
  // is passed over. The form's own caption comes with an empty component name.
  run.targets.Add({"", "Languages", vxtkInclude});
  run.Form(skVisualBasicForm, "frmMain.frm", kVBForm, fmScan);
  EXPECT_EQ(run.sink.forms, (std::vector<Reported>{{"Main", "VB.Form", "Caption", "frmMain", "", 0},
                                                   {"OK", "VB.CommandButton", "Caption", "frmMain", "cmdOK", 0},
                                                   {"Tip", "VB.CommandButton", "ToolTipText", "frmMain", "cmdOK", 0}}));
  // The code page must be back at 0 once the scan is over.
  EXPECT_EQ(run.sink.TextCodePage(), 0);
}

TEST(FormHandlers, VisualBasicDetectMode) {
  FormRun run;
  run.targets.Add({"", "Caption", vxtkInclude});
  run.targets.Add({"", "DataField", vxtkExclude});
  TVxDetectProperties noDetect;
  // Emptied first, so that ToolTipText is the one property barred from detection.
  noDetect.Items.clear();
  noDetect.Add({"", "ToolTipText", false});
  run.Form(skVisualBasicForm, "frmMain.frm", kVBForm, fmDetect, &noDetect);
  EXPECT_TRUE(run.sink.forms.empty());
  // Caption is not added twice, DataField keeps its exclusion though the form sets it, and only
  // Font.Name is new.
  EXPECT_EQ(run.targets.All(), (std::vector<TVxTargetProperty>{{"", "Caption", vxtkInclude},
                                                              {"", "DataField", vxtkExclude},
                                                              {"", "Font.Name", vxtkInclude}}));
}

TEST(FormHandlers, JavaScanAndDetectModes) {
  FormRun scan;
  scan.entry.InitializationFunction = "jbInit";
  scan.targets.Add({"", "Text", vxtkInclude});
  // Name and FileName are targets too, but neither setName nor the dictionary's setFileName may
  // produce a string.
  scan.targets.Add({"", "Name", vxtkInclude});
  scan.targets.Add({"", "FileName", vxtkInclude});
  scan.Form(skJavaForm, "Frame1.java", kJavaForm, fmScan);
  // A UTF-8 character of an escape in an ASCII file: the string says it is UTF-8.
  EXPECT_EQ(scan.sink.forms,
            (std::vector<Reported>{{"Hello \xC3\xA9\xE4\xB8\xAD", "JLabel", "Text", "Frame1", "label1", 65001}}));

  FormRun detect;
  detect.entry.InitializationFunction = "jbInit";
  detect.targets.Add({"", "Text", vxtkInclude});
  detect.Form(skJavaForm, "Frame1.java", kJavaForm, fmDetect);
  EXPECT_EQ(detect.targets.All(), (std::vector<TVxTargetProperty>{{"", "Text", vxtkInclude},
                                                                 {"", "ToolTipText", vxtkInclude}}));
}

TEST(FormHandlers, JavaFormKindRoutesByExtension) {
  FormRun run;
  // Without a function of its own the entry takes the application type's.
  run.targets.Add({"", "Text", vxtkInclude});
  run.Form(skJavaForm, "Frame1.java", kJavaForm, fmScan);
  EXPECT_EQ(run.sink.forms.size(), 1u);
  // Other files go to the serialized form reader, which finds this one cut short.
  try {
    run.Form(skJavaForm, "Frame1.ser", "\xAC\xED", fmScan);
    // FAIL returns from the test when nothing was thrown. An exception of another type passes the
    // handler and fails the test as well.
    FAIL();
  } catch (const EJavaStreamError& e) {
    EXPECT_NE(std::string(e.what()).find("Frame1.ser, byte 0: Invalid magic"), std::string::npos) << e.what();
  }
}

TEST(FormHandlers, SourceKindsAndResourceScripts) {
  ScanTempDir dir;
  const TScanProject project{"/p", 12};
  struct Case {
    TScannerKind kind;
    std::uint8_t type;
    const char* name;
    std::string text;
    std::vector<std::pair<AnsiString, int>> texts;
  } const cases[] = {
      {skCpp, sftCpp, "a.cpp", "s = \"a\" \"b\";", {{"ab", 0}}},
      {skJava, sftJava, "A.java", "s = \"a\" + \"\xC3\xA9\";", {{"a\xC3\xA9", 65001}}},
      {skVisualBasic, sftVisualBasic, "m.bas", "Attribute VB_Name = \"m\"\r\ns = \"v\"", {{"v", 0}}},
  };
  for (const auto& c : cases) {
    TSourceFile entry(project);
    entry.SourceFileType = c.type;
    // With no tags and the mode that excludes tagged strings, nothing is held back.
    entry.Tags.clear();
    entry.TagType = ttExcludeTagged;
    RecordingSink sink;
    TScanJob job;
    job.Entry = &entry;
    job.Sink = &sink;
    job.FileName = dir.Put(c.name, c.text);
    RunScanner(c.kind, job);
    EXPECT_EQ(sink.texts, c.texts) << c.name;
  }
  TResourceFile rc(project);
  // With menus off, "m" is skipped and only the string table's "s" remains.
  rc.Menu = false;
  RecordingSink sink;
  TScanJob job;
  job.Entry = &rc;
  job.Sink = &sink;
  job.FileName = dir.Put("a.rc", "M MENU\nBEGIN\n  MENUITEM \"m\"\nEND\nSTRINGTABLE\nBEGIN\n  1 \"s\"\nEND\n");
  RunScanner(skResourceScript, job);
  EXPECT_EQ(sink.texts, (std::vector<std::pair<AnsiString, int>>{{"s", 0}}));
  // The script has eight lines; the newline after the last END does not count as a ninth.
  EXPECT_EQ(job.LineNumber, 8);
}

}  // namespace
}  // namespace pd
