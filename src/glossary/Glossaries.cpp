/*
 * Keeps the ordered list of glossaries and passes opening, language changes and questions on to
 * its members in that order. The list comes from the settings or, when they yield no glossary,
 * from the files in the program directory. SetLanguage prepares the members for the lookups that
 * follow.
 */
#include "glossary/Glossaries.h"

#include <algorithm>
#include <filesystem>

#include "glossary/CSVGlossary.h"
#include "glossary/DatabaseGlossary.h"
#include "glossary/GFDGlossary.h"
#include "glossary/GFMGlossary.h"
#include "glossary/TextGlossary.h"
#include "platform/Strings.h"
#include "storage/CSVFile.h"
#include "storage/OdbcLibrary.h"

namespace pd {
namespace {

constexpr const char* kSection = "Glossaries";

// Makes two spellings of a path comparable: absolute, without "." and ".." steps, ASCII letters in
// lower case. If no absolute path can be had, the path is used as given.
std::string LowerPath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  return AsciiLowerCopy((ec ? std::filesystem::path(path) : p).lexically_normal().string());
}

}  // namespace

int TGlossaries::Count(const platform::IniFile* ini) const {
  if (!items_.empty() || !ini) return static_cast<int>(items_.size());
  // A negative count in the settings gives 0.
  return static_cast<int>(std::max<long long>(0, ini->ReadInteger(kSection, "Count", 0)));
}

void TGlossaries::Add(std::unique_ptr<TGlossary> glossary) { items_.push_back(std::move(glossary)); }

void TGlossaries::OpenAll() {
  for (auto& g : items_) g->Open();
}

void TGlossaries::CloseAll() {
  // Kept until the loop is done, so one failure does not leave the later glossaries open.
  std::exception_ptr first;
  for (auto& g : items_) {
    try {
      g->Close();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  Language = nullptr;
  if (first) std::rethrow_exception(first);
}

void TGlossaries::SetLanguage(const TVxLanguage& language) {
  // Only the address is kept, so the language must stay alive until another is set or CloseAll
  // drops it.
  Language = &language;
  for (auto& g : items_) {
    g->SetLanguage(language);
    if (OnProgress) OnProgress();
  }
}

void TGlossaries::Lookup(TGlossaryString& question) {
  if (CustomGlossary) CustomGlossary->Lookup(question);
  // An answer does not end the round: the whole list is asked, and the order decides who adds to
  // the question first.
  for (auto& g : items_) g->Lookup(question);
}

std::unique_ptr<TGlossary> TGlossaries::Create(const std::string& type) {
  const std::string t = AsciiLowerCopy(type);
  if (t == "gfd") return std::make_unique<TGFDGlossary>();
  if (t == "gfm") return std::make_unique<TGFMGlossary>();
  if (t == "csv") return std::make_unique<TCSVGlossary>();
  if (t == "text") return std::make_unique<TTextGlossary>();
  if (t == "gds") return std::make_unique<TGDSGlossary>();
  if (t == "bde") return std::make_unique<TBDEGlossary>();
  // Without ODBC this gives none, just like an unknown type.
  if (t == "odbc" && OdbcAvailable()) return std::make_unique<TODBCGlossary>();
  return nullptr;
}

void TGlossaries::AddDefaultGlossaries(const std::string& directory) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    // A separate error code: an entry that cannot be examined is skipped, while an error in ec
    // ends the walk.
    std::error_code fileEc;
    if (it->is_regular_file(fileEc)) files.push_back(it->path());
  }
  // The directory iterator promises no order, so sorting makes the list the same on each run.
  std::sort(files.begin(), files.end());
  const std::string ownDictionary =
      ProgramDirectory.empty() ? std::string() : LowerPath((std::filesystem::path(ProgramDirectory) / "pdesk.gfd").string());
  const std::string customFile = CustomGlossaryFile.empty() ? std::string() : LowerPath(CustomGlossaryFile);
  // The kind outranks the name: a.csv, b.gfm and c.gfd are added as c.gfd, b.gfm, a.csv.
  for (const char* kind : {"gfd", "gfm", "csv"}) {
    for (const auto& f : files) {
      const std::string ext = AsciiLowerCopy(f.extension().string());
      if (ext != std::string(".") + kind) continue;
      const std::string name = f.string();
      const std::string lower = LowerPath(name);
      if (ext == ".gfd" && lower == ownDictionary) continue;
      if (ext == ".gfm" && lower == customFile) continue;
      std::unique_ptr<TFileGlossary> g;
      if (ext == ".gfd") g = std::make_unique<TGFDGlossary>();
      if (ext == ".gfm") g = std::make_unique<TGFMGlossary>();
      if (ext == ".csv") {
        auto csv = std::make_unique<TCSVGlossary>();
        csv->LangId = TVxCSVFile::LanguageOfFileName(name);
        g = std::move(csv);
      }
      g->FileName = name;
      items_.push_back(std::move(g));
    }
  }
}

void TGlossaries::SaveToSettings(platform::IniFile& ini) const {
  // Without this, a list shortened from three to two would leave the keys of Glossary3 behind.
  ini.EraseSection(kSection);
  ini.WriteInteger(kSection, "Count", static_cast<long long>(items_.size()));
  for (std::size_t i = 0; i < items_.size(); ++i)
    items_[i]->SaveToSettings(ini, kSection, "Glossary" + std::to_string(i + 1));
}

bool TGlossaries::LoadFromSettings(platform::IniFile& ini) {
  Clear();
  // A missing count gives -1, so the loop does not run and discovery follows, as it does for a
  // count of 0.
  const long long n = ini.ReadInteger(kSection, "Count", -1);
  for (long long i = 1; i <= n; ++i) {
    const std::string prefix = "Glossary" + std::to_string(i);
    if (auto g = Create(ini.ReadString(kSection, prefix + "Type", ""))) {
      g->LoadFromSettings(ini, kSection, prefix);
      items_.push_back(std::move(g));
    }
    // Reported for skipped entries too, so the steps add up to the count in the settings.
    if (OnProgress) OnProgress();
  }
  Loaded = true;
  if (!items_.empty()) return false;
  AddDefaultGlossaries(ProgramDirectory);
  SaveToSettings(ini);
  return true;
}

}  // namespace pd
