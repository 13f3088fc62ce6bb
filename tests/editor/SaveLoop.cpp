// The child of the kill test: opens a project and saves it again and again, each time with
// a new row that moves the rows after it and with comments that name their own row, until
// it is killed.
#include <cstdio>
#include <string>

#include "editor/ProjectIo.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  using namespace pd;
  for (int round = 0;; ++round) {
    TProjectFile project;
    TDictionaryContent content;
    OpenProject(argv[1], project, content);
    TTranslationTable& table = *content.Table;
    auto row = std::make_unique<TVxStringList>();
    row->Add("!new " + std::to_string(round) + " " + std::to_string(table.RowCount()));
    for (std::size_t c = 1; c < content.Languages.size(); ++c) row->Add("x");
    row->SetRowInfo(std::make_unique<TRowInfo>());
    table.AddAnsiRow(std::move(row));
    table.Sort();
    for (int r = 0; r < table.RowCount(); ++r)
      table.RowInfo(r).SetComment("for " + std::string(table.AnsiCell(0, r)) + " #" + std::to_string(round));
    SaveDictionary(project, content, {});
    if (argc > 2) return 0;  // one save only
  }
}
