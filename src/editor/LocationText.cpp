/*
 * Turns a row's recorded locations into text, one entry per location in list order, joined by CR
 * LF. LocationText walks the list and Describe words each entry by its kind, with helpers for form
 * and resource details. The same full flag goes to every entry: the long form adds a translated
 * label and, for kinds with a source file, its name.
 */
#include "editor/LocationText.h"

#include "editor/FilePaths.h"
#include "editor/RealFileName.h"
#include "editor/RowInfo.h"
#include "editor/StringTable.h"
#include "model/Translate.h"
#include "platform/Strings.h"

namespace pd {
namespace {

// Component path of a form location: "Detail1: Detail2.Detail3", leaving out empty parts.
std::string ComponentPath(const TLocation& l) {
  std::string d;
  // Each separator goes in with the part before it: "Form1", "Button1", "Caption" give "Form1:
  // Button1.Caption", and without Detail2 "Form1: Caption".
  if (!l.Detail1.empty()) d += l.Detail1 + ": ";
  if (!l.Detail2.empty()) d += l.Detail2 + ".";
  return d + l.Detail3;
}

std::string BlockKindName(const std::string& detail) {
  long long kind = 0;
  // A detail that is no number counts as 0 and so reads as a string table.
  if (!TryParseInt(detail, kind)) kind = 0;
  switch (kind) {
    case 0: return TranslateText("String Table");
    case 1: return TranslateText("Dialog");
    case 2: return TranslateText("Menu");
    case 3: return TranslateText("Accelerators");
    default: return {};
  }
}

std::string FormFileName(const TRowInfo& info, int contextFlags, int applicationType) {
  // The row's own Context1 replaces the generic label, but only when the table uses that context
  // and the row has one.
  if ((contextFlags & cfContext1) && !info.Context().Context1.empty()) return info.Context().Context1;
  const bool frames = applicationType == 3 || applicationType == 5 || applicationType == 7;
  return TranslateText(frames ? "Frame file" : "Form file");
}

std::string Describe(const TLocation& l, const TRowInfo& info, int contextFlags, int applicationType, bool full) {
  // Files as they are spelled on disk, whatever case the row recorded.
  const std::string file = l.Kind == lkInclude || l.Kind == lkExecutable ? l.FileName : RealFileName(l.FileName);
  // An include's FileName is a set name, not a path, so it is shown as recorded. The short form of
  // an executable location is empty.
  switch (l.Kind) {
    case lkInclude: return full ? TranslateText("String group: ") + l.FileName + ": " + l.Detail1 : l.Detail1;
    case lkSource: return full ? TranslateText("Source file: ") + file : ExtractFileName(file);
    case lkForm:
      return full ? FormFileName(info, contextFlags, applicationType) + ": " + file + ", " + ComponentPath(l)
                  : ComponentPath(l);
    case lkResource: {
      const std::string block = BlockKindName(l.Detail3) + ": " + l.Detail1;
      return full ? TranslateText("Resource file: ") + file + ", " + block : block;
    }
    case lkExecutable: return full ? TranslateText("Resource string") : std::string();
    case lkHtml: return full ? TranslateText("HTML file: ") + file + ", Tag: " + l.Detail3 : "Tag: " + l.Detail3;
    default: return {};
  }
}

}  // namespace

std::string LocationText(const TRowInfo& info, int contextFlags, int applicationType, bool full) {
  if (info.LocationCount() == 0) return TranslateText("Not found from the source codes");
  std::string text;
  for (const TLocation& l : info.LocationList()) {
    // Tested on the text, not on the index, so the result never starts with a line break even when
    // the first entry is empty.
    if (!text.empty()) text += "\r\n";
    text += Describe(l, info, contextFlags, applicationType, full);
  }
  return text;
}

}  // namespace pd
