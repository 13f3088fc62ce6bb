#pragma once
// A project's dictionary kept in its Java resource bundles (dictionary type 6): column 0
// holds the keys, every further column one language; each row is keyed by its key and its
// bundle name (the first context part) and each bundle file is one language of a bundle.
#include "editor/DictionaryContent.h"
#include "editor/ProjectFile.h"

namespace pd {

// Reads every bundle file of the project's resource bundle entries: a file with a language
// suffix fills (or adds) the column of its ISO codes; the base file adds its keys only, as
// the keys are column 0. EPropertyError for a malformed escape, EInOutError for a file
// that cannot be read.
void LoadBundles(TProjectFile& project, TDictionaryContent& content);

// Writes each bundle's file per language column, under the codes the column was read with,
// leaving out empty translations. The base file is written from the default language when
// it is missing or still holds what that language's file held; otherwise it keeps its own
// texts, and the user is told. Every file is replaced only once all are written.
TStorageLayout SaveBundles(TProjectFile& project, const TDictionaryContent& content);

// Adds the bundle files to the table of dictionary storages.
void RegisterBundleStorage();

}  // namespace pd
