#pragma once
// Between the grid's rows and the exchange formats' documents: language tags from the
// columns' ISO codes and back, rows to units and units to a source dictionary.
#include <string>
#include <vector>

#include "editor/DictionaryContent.h"
#include "editor/TranslationTable.h"
#include "exchange/ExchangeDocument.h"
#include "model/Language.h"

namespace pd::exchange {

// BCP 47 from the ISO codes: "und" for the neutral native language, "es" or "es-AR".
// EVxInvalidParameter naming the language when it has no usable code.
std::string LanguageTag(const TVxLanguage& language);
// A language from a tag ("und" the neutral native language). EVxUnknownFormat naming the
// tag when no locale is known for it.
TVxLanguage LanguageOfTag(const std::string& tag);

// Column 0 and the given columns (each ≥ 1) of every row. Every row goes out, with its
// context parts, comment, file names of its locations and the Do Not Translate flag.
TExchangeDocument DocumentFromTable(const std::vector<TVxLanguage>& languages, const TTranslationTable& table,
                                    const std::vector<int>& columns);

// Target languages a file left unnamed take the tag its name gives ("es.po", "x.pt-BR.xlf").
// EVxUnknownFormat naming the file when the name gives none.
void NameMissingTags(TExchangeDocument& document, const std::string& fileName);

// The document as a dictionary: the source language as column 0, a column per target
// tag, a UTF-16 table keyed by both context parts.
TDictionaryContent ContentFromDocument(const TExchangeDocument& document);

}  // namespace pd::exchange
