/*
 * Holds the tables that describe project modes and dictionary types, and returns an open project
 * to its closed values.
 */
#include "editor/ProjectState.h"

namespace pd {

// Indexed by TProjectMode without a range check, so the entries must follow the enum's order.
const std::array<TProjectModeInfo, 4> ProjectModes = {{
    {"pdp", "Phrasedesk Project", false},
    {"gfd", "Glottaform Dictionary", false},
    {"gfm", "Glottaform Glossary", false},
    {"csv", "Microsoft Glossary", true},
}};

const std::array<TDictionaryType, 7> WizardDictionaryTypeOrder = {
    dtBinaryFile, dtTextFiles, dtBundleFiles, dtServer, dtDesktopTables, dtBdeTables, dtOdbcTables};

const char* DictionaryTypeCaption(TDictionaryType type) {
  // In enum order, not the wizard's; a type past dtBundleFiles gets an empty caption.
  static const char* const kCaptions[] = {"Text files",        "Desktop database tables", "BDE database tables",
                                          "Server dictionary", "Binary file",             "ODBC database tables",
                                          "Bundle files"};
  return type <= dtBundleFiles ? kCaptions[type] : "";
}

void ProjectState::Reset() {
  // Starting from a default object resets a newly added field too, unless it is carried over here.
  ProjectState fresh;
  fresh.DictionaryFormat = DictionaryFormat;
  fresh.FileType = FileType;
  fresh.FileLayout = FileLayout;
  fresh.GrantedUser = std::move(GrantedUser);
  *this = std::move(fresh);
}

}  // namespace pd
