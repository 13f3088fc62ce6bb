/*
 * Keeps a table of load and save functions indexed by dictionary type and hands them out to
 * callers. The binary, text and database kinds are filled in when the table is first used;
 * RegisterDictionaryStorage can then fill or replace a slot, and both lookups read the same table.
 */
#include "editor/DictionaryStorage.h"

#include <array>
#include <optional>

#include "editor/DatabaseProjectStorage.h"
#include "editor/GfdProjectStorage.h"
#include "editor/TextProjectStorage.h"
#include "model/Translate.h"

namespace pd {
namespace {

std::array<std::optional<TDictionaryStorageKind>, 7>& Kinds() {
  // Building the table inside the function means a registration made during static initialization
  // already finds it filled.
  static std::array<std::optional<TDictionaryStorageKind>, 7> kinds = [] {
    std::array<std::optional<TDictionaryStorageKind>, 7> k;
    k[dtBinaryFile] = TDictionaryStorageKind{
        [](TProjectFile& project, TDictionaryContent& content) { LoadGfdDictionary(project, content); },
        [](TProjectFile& project, const TDictionaryContent& content) { return SaveGfdDictionary(project, content); }};
    k[dtTextFiles] = TDictionaryStorageKind{
        [](TProjectFile& project, TDictionaryContent& content) { LoadTextDictionary(project, content); },
        [](TProjectFile& project, const TDictionaryContent& content) { return SaveTextDictionary(project, content); }};
    for (TDictionaryType type : {dtDesktopTables, dtBdeTables, dtOdbcTables})
      k[type] = TDictionaryStorageKind{LoadDatabaseDictionary, SaveDatabaseDictionary};
    return k;
  }();
  return kinds;
}

}  // namespace

void RegisterDictionaryStorage(TDictionaryType type, TDictionaryStorageKind kind) {
  if (type < Kinds().size()) Kinds()[type] = std::move(kind);
}

const TDictionaryStorageKind* FindDictionaryStorage(TDictionaryType type) {
  // A type out of range and an empty slot both give null. The pointer leads into the table itself,
  // so registering the type again changes what it points to.
  if (type >= Kinds().size() || !Kinds()[type]) return nullptr;
  return &*Kinds()[type];
}

const TDictionaryStorageKind& DictionaryStorage(TDictionaryType type) {
  if (const TDictionaryStorageKind* kind = FindDictionaryStorage(type)) return *kind;
  throw EVxStorageMissing(FormatText(UiText("This version of Phrasedesk cannot use dictionaries stored as \"%s\"."),
                                     {TranslateText(DictionaryTypeCaption(type))}));
}

}  // namespace pd
