/*
 * Holds one constant row of settings per application kind and finds a row by using the application
 * type as its position. Number is not consulted in that lookup, so row n must carry Number n, and
 * a new kind belongs at the end, with the array size in the header raised to match. The dictionary
 * column is a bit mask while the default beside it is a bit's position: 0x13 permits binary, text
 * and database, and the "RB" row's 0x04 with default 2 permits and preselects the bundle alone.
 */
#include "editor/ApplicationKinds.h"

namespace pd {

// clang-format off
const std::array<TApplicationKind, 13> ApplicationKinds = {{
  {0,  false, "D16",  "Delphi, 16-bit",       false, "opt;dpr;pas",  "pas;dpr;inc",     "dfm",                 "",         true,  3, 1, 1, 0, 1, 0, 1, 0x13, 0, true,  1, 1, 1, 3},
  {1,  false, "D32",  "Delphi, 32-bit",       false, "dof;dpr;pas",  "pas;dpr;inc",     "dfm",                 "",         true,  3, 1, 1, 0, 1, 0, 3, 0x1b, 0, true,  1, 1, 1, 3},
  {2,  false, "CB",   "C++Builder",           false, "bpr;mak",      "cpp;c;hpp;h;pas", "dfm",                 "",         true,  3, 1, 1, 0, 1, 0, 3, 0x1b, 0, true,  1, 1, 1, 3},
  {3,  true,  "Java", "Java",                 true,  "java",         "java",            "ser",                 "",         false, 3, 0, 3, 1, 3, 0, 2, 0x1b, 0, false, 0, 0, 2, 3},
  {4,  false, "VB32", "Visual Basic, 32-bit", false, "vbp",          "bas;frm;cls",     "frm;ctl;pag;dsr;dob", "",         true,  3, 0, 1, 0, 1, 0, 3, 0x1b, 0, true,  1, 1, 2, 3},
  {5,  true,  "VJPP", "Visual J++",           true,  "sln;vjp",      "java",            "java",                "initForm", false, 3, 0, 3, 1, 3, 0, 3, 0x1b, 0, false, 0, 0, 3, 3},
  {6,  false, "VB16", "Visual Basic, 16-bit", false, "vbp",          "bas;frm",         "frm",                 "",         true,  3, 0, 1, 0, 1, 0, 1, 0x13, 0, true,  1, 1, 2, 3},
  {7,  true,  "JB",   "JBuilder",             true,  "jpr",          "java",            "java",                "jbInit",   false, 3, 0, 3, 1, 3, 0, 2, 0x1b, 0, false, 0, 0, 2, 3},
  {8,  false, "HTML", "HTML Pages",           false, "htm;html;asp", "htm;html;asp",    "",                    "",         true,  1, 0, 2, 1, 2, 1, 1, 0x19, 0, false, 1, 1, 3, 3},
  {9,  true,  "RB",   "Resource bundles",     true,  "properties",   "properties",      "",                    "",         false, 1, 0, 2, 1, 2, 1, 1, 0x04, 2, false, 1, 1, 3, 3},
  {10, true,  "VC",   "VisualCafe",           true,  "jpr",          "java",            "java",                "jbInit",   false, 3, 0, 3, 1, 3, 0, 2, 0x1b, 0, false, 0, 0, 2, 3},
  {11, true,  "EIK",  "EIKON",                true,  "rrs",          "java",            "java",                "jbInit",   false, 2, 1, 1, 0, 1, 0, 1, 0x01, 0, false, 1, 1, 3, 3},
  {12, true,  "VCPP", "Visual C++",           false, "rc;rc2",       "cpp",             "",                    "",         false, 2, 1, 1, 0, 1, 0, 1, 0x01, 0, false, 0, 0, 3, 3},
}};
// clang-format on

const TApplicationKind& ApplicationKindOf(int applicationType) {
  // The size is cast to int to keep the comparison signed. Both -1 and 13 end up at the "D32" row,
  // whose Number is then 1, not the value passed in.
  if (applicationType < 0 || applicationType >= static_cast<int>(ApplicationKinds.size())) return ApplicationKinds[1];
  // The index is now between 0 and 12, so the cast cannot wrap a negative value; 9 gives the "RB"
  // row.
  return ApplicationKinds[static_cast<std::size_t>(applicationType)];
}

}  // namespace pd
