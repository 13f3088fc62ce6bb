#pragma once
// The storages a project's dictionary can live in, by dictionary type. Each kind adds
// itself here; a type without its kind reports that clearly instead of failing somewhere.
#include <functional>

#include "editor/DictionaryContent.h"
#include "editor/ProjectFile.h"
#include "model/Exceptions.h"

namespace pd {

struct TDictionaryStorageKind {
  // Fills the content's languages, rows and locales; sets Converted for older data.
  std::function<void(TProjectFile&, TDictionaryContent&)> Load;
  // Tells where the rows went, when the storage keeps that account.
  std::function<TStorageLayout(TProjectFile&, const TDictionaryContent&)> Save;
};

// The type's storage is not part of this build.
class EVxStorageMissing : public EVxError {
 public:
  using EVxError::EVxError;
};

void RegisterDictionaryStorage(TDictionaryType type, TDictionaryStorageKind kind);
// Null for a type whose storage is missing. The binary file is always there.
const TDictionaryStorageKind* FindDictionaryStorage(TDictionaryType type);
// EVxStorageMissing naming the storage.
const TDictionaryStorageKind& DictionaryStorage(TDictionaryType type);

}  // namespace pd
