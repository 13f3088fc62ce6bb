/*
 * Ties a form file entry to the application type of its project, which supplies the extensions,
 * the default initialization function and the reader used to detect targets. Saving and loading
 * pass through a scratch ini section named T, because Targets reads and writes an ini rather than
 * a TIniSection. Both then hand the section to TScanFile.
 */
#include "scanning/FormFile.h"

#include "editor/ApplicationKinds.h"
#include "platform/IniFile.h"
#include "platform/Strings.h"
#include "scanning/ScannerKinds.h"

namespace pd {

void TFormFile::SetDefaults() {
  TScanFile::SetDefaults();
  const char* init = ApplicationKindOf(Project().ApplicationType).InitMethod;
  // An application type without an initialization method gives null, which a std::string must not
  // be built from.
  InitializationFunction = init ? init : "";
  Targets.Clear();
}

int TFormFile::ExtensionCount() const {
  return static_cast<int>(SplitList(ApplicationKindOf(Project().ApplicationType).FormExtensions).size());
}

std::string TFormFile::Extension(int index) const {
  // at throws std::out_of_range for an index outside 0 to ExtensionCount() - 1.
  return SplitList(ApplicationKindOf(Project().ApplicationType).FormExtensions).at(static_cast<size_t>(index));
}

void TFormFile::SaveTo(TIniSection& section) const {
  section.Values.emplace_back("Type", TypeName());
  section.Values.emplace_back("InitializationFunction", InitializationFunction);
  platform::IniFile ini;
  Targets.SaveTo(ini, "T");
  for (auto& kv : ini.ReadSectionValues("T")) section.Values.push_back(std::move(kv));
  TScanFile::SaveTo(section);
}

void TFormFile::LoadFrom(const TIniSection& section) {
  platform::IniFile ini;
  for (const auto& [k, v] : section.Values) ini.WriteString("T", k, v);
  InitializationFunction = ini.ReadString("T", "InitializationFunction");
  Targets.LoadFrom(ini, "T");
  TScanFile::LoadFrom(section);
}

void TFormFile::DetectTargets(const TVxDetectProperties* noDetect, const TVclClassLists* classLists) {
  const int formKind = ApplicationScanKindOf(Project().ApplicationType).FormKind;
  // Form kind 0 means that there is no form reader to look for, so Targets stays as it is.
  const TScanFunction* scan = formKind == 0 ? nullptr : FindScanner(FormScannerKind(formKind));
  if (!scan) return;
  for (const auto& file : Expand()) {
    TScanJob job;
    job.Entry = this;
    job.FileName = file;
    job.ApplicationType = Project().ApplicationType;
    job.FormMode = fmDetect;
    job.Targets = &Targets;
    job.NoDetect = noDetect;
    job.ClassLists = classLists;
    try {
      (*scan)(job);
    } catch (const std::exception&) {
      // Detection goes on with the next file.
    }
  }
}

}  // namespace pd
