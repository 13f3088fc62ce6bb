// Puts a project's dictionary into database tables (convert), or prints what its tables
// hold in a stable order (dump), for the end-to-end runs of pdesk.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/ProjectIo.h"
#include "model/UserInterface.h"
#include "platform/CodePage.h"

using namespace pd;

// Exit status 0 means done, 1 means the work failed, and 2 means the arguments did not fit a
// command. The project is opened before the command is looked at, so a bad project gives 1 even
// with an unknown command.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: example_tables convert PROJECT TYPE ADDRESS | dump PROJECT\n");
    return 2;
  }
  const std::string command = argv[1];
  try {
    TProjectFile project;
    TDictionaryContent content;
    OpenProject(argv[2], project, content);
    if (command == "convert" && argc == 5) {
      const auto type = static_cast<TDictionaryType>(std::atoi(argv[3]));
      project.State.DictionaryType = type;
      project.State.DictionaryAddress = argv[4];
      project.State.LanguageTable = "invoice_languages";
      project.State.TranslationTable = "invoice_translations";
      project.State.LocaleTable = "invoice_locales";
      SaveDictionary(project, content, {{}, &UserInterface()});
      // The save gets the project itself and may leave another type in it; that counts as a failed
      // conversion.
      if (project.State.DictionaryType != type) return 1;
      return 0;
    }
    if (command == "dump") {
      for (const TVxLanguage& l : content.Languages) std::printf("language %s %d\n", l.Name.c_str(), l.CodePage);
      const TTranslationTable& t = *content.Table;
      std::vector<std::string> rows;
      for (int r = 0; r < t.RowCount(); ++r) {
        std::string line = t.Context(r).Context1 + "|" + t.Context(r).Context2;
        // Columns follow the order of the languages. An 8-bit cell is decoded with its own
        // language's code page, so both storage forms print the same UTF-8.
        for (int c = 0; c < static_cast<int>(content.Languages.size()); ++c)
          line += "|" + (t.Unicode() ? platform::CodePage::WideToUtf8(t.WideCell(c, r))
                                     : platform::CodePage::ToUtf8(t.AnsiCell(c, r), content.Languages[c].CodePage));
        rows.push_back(line);
      }
      // Sorting removes the order in which the tables returned their rows, so dumps of different
      // back ends can be compared as text.
      std::sort(rows.begin(), rows.end());
      for (const std::string& row : rows) std::printf("%s\n", row.c_str());
      std::printf("%zu locales\n", content.Locales.size());
      return 0;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "example_tables: %s\n", e.what());
    return 1;
  }
  return 2;
}
