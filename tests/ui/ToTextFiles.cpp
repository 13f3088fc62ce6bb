// Moves a project's dictionary into text files beside its project file, as a user does by
// changing the dictionary type, so that runs of the program can be tested on text files.
#include <cstdio>

#include "editor/ProjectIo.h"
#include "editor/TextProjectStorage.h"
#include "platform/Error.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  using namespace pd;
  try {
    TProjectFile project;
    TDictionaryContent content;
    OpenProject(argv[1], project, content);
    UseTextFilesBesideProject(project.State);
    SaveDictionary(project, content, {});
  } catch (const EVxError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
