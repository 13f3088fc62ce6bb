/*
 * Checks the text LocationText makes from a row's locations, in a full form that names the kind
 * and file and in a brief one. Each test fills a TRowInfo through AddLocation and passes it on
 * with context flags, an application type and the choice of form.
 */
#include "editor/LocationText.h"

#include <gtest/gtest.h>

#include "editor/RowInfo.h"
#include "editor/StringTable.h"

namespace pd {
namespace {

// What the three details mean depends on the kind: the form cases pass form, component and
// property, the resource cases a name first and the resource type last.
TLocation Loc(std::uint8_t kind, std::string file, std::string d1 = {}, std::string d2 = {}, std::string d3 = {}) {
  return {kind, std::move(file), std::move(d1), std::move(d2), std::move(d3)};
}

struct Case {
  TLocation location;
  const char* full;
  const char* brief;
};

// For a resource the third detail picks the label: "2" gives Menu, "1" Dialog and "3"
// Accelerators. The text "x" gives String Table, while the number "9" leaves the label empty,
// hence ": ID".
TEST(LocationText, EachKindInBothForms) {
  const Case cases[] = {
      {Loc(lkInclude, "langs.pds", "Countries"), "String group: langs.pds: Countries", "Countries"},
      {Loc(lkSource, "src/main/unit1.pas"), "Source file: src/main/unit1.pas", "unit1.pas"},
      {Loc(lkForm, "main.dfm", "MainForm", "OpenButton", "Caption"), "Form file: main.dfm, MainForm: OpenButton.Caption",
       "MainForm: OpenButton.Caption"},
      {Loc(lkForm, "main.dfm", "", "", "Caption"), "Form file: main.dfm, Caption", "Caption"},
      {Loc(lkResource, "app.rc", "IDM_MAIN", "", "2"), "Resource file: app.rc, Menu: IDM_MAIN", "Menu: IDM_MAIN"},
      {Loc(lkResource, "app.rc", "IDD_ABOUT", "", "1"), "Resource file: app.rc, Dialog: IDD_ABOUT", "Dialog: IDD_ABOUT"},
      {Loc(lkResource, "app.rc", "12", "", "x"), "Resource file: app.rc, String Table: 12", "String Table: 12"},
      {Loc(lkResource, "app.rc", "ID", "", "3"), "Resource file: app.rc, Accelerators: ID", "Accelerators: ID"},
      {Loc(lkResource, "app.rc", "ID", "", "9"), "Resource file: app.rc, : ID", ": ID"},
      {Loc(lkExecutable, "app.exe", "65"), "Resource string", ""},
      {Loc(lkHtml, "index.html", "", "", "TITLE"), "HTML file: index.html, Tag: TITLE", "Tag: TITLE"},
      {Loc(lkProject, "demo.pdp"), "", ""},
  };
  for (const Case& c : cases) {
    // Locations add up in a row and each gives a line of its own, so every case needs a fresh one.
    TRowInfo info;
    info.AddLocation(c.location);
    EXPECT_EQ(LocationText(info, 0, 1, true), c.full) << c.full;
    EXPECT_EQ(LocationText(info, 0, 1, false), c.brief) << c.full;
  }
}

TEST(LocationText, NoLocationsAndSeveralLines) {
  TRowInfo info;
  EXPECT_EQ(LocationText(info, 0, 1, true), "Not found from the source codes");
  EXPECT_EQ(LocationText(info, 0, 1, false), "Not found from the source codes");
  info.AddLocation(Loc(lkSource, "dir/unit1.pas"));
  info.AddLocation(Loc(lkForm, "dir/main.dfm", "MainForm", "", "Caption"));
  EXPECT_EQ(LocationText(info, 0, 1, true), "Source file: dir/unit1.pas\r\nForm file: dir/main.dfm, MainForm: Caption");
  EXPECT_EQ(LocationText(info, 0, 1, false), "unit1.pas\r\nMainForm: Caption");
}

// With cfContext1 the row's first context part takes the place of the words "Form file";
// cfContext2 leaves them as they are.
TEST(LocationText, FormFileNamedByContextOrKind) {
  TRowInfo info(TVxContext{"TMainForm", "OpenButton.Caption"});
  info.AddLocation(Loc(lkForm, "main.dfm", "", "", "Caption"));
  EXPECT_EQ(LocationText(info, cfContext1, 1, true), "TMainForm: main.dfm, Caption");
  EXPECT_EQ(LocationText(info, cfContext2, 1, true), "Form file: main.dfm, Caption");
  for (int javaKind : {3, 5, 7}) EXPECT_EQ(LocationText(info, 0, javaKind, true), "Frame file: main.dfm, Caption");
  // Without a context there is no name to put in front, so the usual label returns even with
  // cfContext1.
  TRowInfo noContext;
  noContext.AddLocation(Loc(lkForm, "main.dfm", "", "", "Caption"));
  EXPECT_EQ(LocationText(noContext, cfContext1, 1, true), "Form file: main.dfm, Caption");
}

}  // namespace
}  // namespace pd
