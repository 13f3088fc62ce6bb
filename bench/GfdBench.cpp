// A 65,535-row dictionary in 16 languages: writing and reading it as a code-page and as a
// UTF-16 GFD file against reading the same file's bytes, and the run-time lookup of
// TVxBinaryDictionary in German against glibc's dcgettext on a .mo catalog of the same
// strings built with msgfmt.
#include <benchmark/benchmark.h>
#include <libintl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "model/Language.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"
#include "storage/BinaryDictionary.h"
#include "storage/GFDFile.h"
#include "storage/WriteableGFDFile.h"

namespace {

using namespace pd;
namespace fs = std::filesystem;
namespace cp = platform::CodePage;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 65535;
// Writing and both kinds of reading are repeated this often, and the smallest time of each is
// kept.
constexpr int kReadRepeats = 3;
constexpr int kLookupPasses = 5;
// Index of German in kLanguages and so in each row's strings. It has to follow any reordering of
// that table.
constexpr int kGerman = 1;

// ---- Strings: English natives with German translations built from the same parts, the
// other languages pseudo-translated in their own scripts.

struct Verb {
  // English base form and third person, then the German infinitive, participle and third person,
  // each used by a different sentence pattern in MakeText.
  const char *en, *en3, *inf, *part, *de3;
};
const Verb kVerbs[] = {
    {"Open", "Opens", "öffnen", "geöffnet", "Öffnet"},          {"Save", "Saves", "speichern", "gespeichert", "Speichert"},
    {"Close", "Closes", "schließen", "geschlossen", "Schließt"}, {"Print", "Prints", "drucken", "gedruckt", "Druckt"},
    {"Delete", "Deletes", "löschen", "gelöscht", "Löscht"},      {"Copy", "Copies", "kopieren", "kopiert", "Kopiert"},
    {"Paste", "Pastes", "einfügen", "eingefügt", "Fügt ein"},    {"Find", "Finds", "suchen", "gesucht", "Sucht"},
    {"Replace", "Replaces", "ersetzen", "ersetzt", "Ersetzt"},  {"Insert", "Inserts", "einfügen", "eingefügt", "Fügt"},
    {"Remove", "Removes", "entfernen", "entfernt", "Entfernt"},  {"Rename", "Renames", "umbenennen", "umbenannt", "Benennt"},
    {"Export", "Exports", "exportieren", "exportiert", "Exportiert"},
    {"Import", "Imports", "importieren", "importiert", "Importiert"},
    {"Update", "Updates", "aktualisieren", "aktualisiert", "Aktualisiert"},
    {"Refresh", "Refreshes", "neu laden", "neu geladen", "Lädt neu"},
    {"Select", "Selects", "auswählen", "ausgewählt", "Wählt"},   {"Show", "Shows", "anzeigen", "angezeigt", "Zeigt"},
    {"Hide", "Hides", "ausblenden", "ausgeblendet", "Blendet"},  {"Sort", "Sorts", "sortieren", "sortiert", "Sortiert"},
    {"Filter", "Filters", "filtern", "gefiltert", "Filtert"},    {"Add", "Adds", "hinzufügen", "hinzugefügt", "Fügt"},
    {"Edit", "Edits", "bearbeiten", "bearbeitet", "Bearbeitet"}, {"Apply", "Applies", "anwenden", "angewendet", "Wendet"},
    {"Reset", "Resets", "zurücksetzen", "zurückgesetzt", "Setzt"}, {"Send", "Sends", "senden", "gesendet", "Sendet"},
    {"Load", "Loads", "laden", "geladen", "Lädt"},               {"Check", "Checks", "prüfen", "geprüft", "Prüft"},
    {"Merge", "Merges", "zusammenführen", "zusammengeführt", "Führt"},
    {"Translate", "Translates", "übersetzen", "übersetzt", "Übersetzt"}};

// Singular and plural in both languages. The gender indexes the article tables, so it must stay
// within 0 to 2, and it also decides the adjective and genitive endings.
struct Noun {
  const char *en, *enPl, *de, *dePl;
  int gender;  // 0 masculine, 1 feminine, 2 neuter
};
const Noun kNouns[] = {
    {"file", "files", "Datei", "Dateien", 1},           {"project", "projects", "Projekt", "Projekte", 2},
    {"dictionary", "dictionaries", "Wörterbuch", "Wörterbücher", 2},
    {"language", "languages", "Sprache", "Sprachen", 1}, {"column", "columns", "Spalte", "Spalten", 1},
    {"row", "rows", "Zeile", "Zeilen", 1},               {"translation", "translations", "Übersetzung", "Übersetzungen", 1},
    {"glossary", "glossaries", "Glossar", "Glossare", 2}, {"page", "pages", "Seite", "Seiten", 1},
    {"image", "images", "Bild", "Bilder", 2},            {"comment", "comments", "Kommentar", "Kommentare", 0},
    {"setting", "settings", "Einstellung", "Einstellungen", 1},
    {"option", "options", "Option", "Optionen", 1},      {"table", "tables", "Tabelle", "Tabellen", 1},
    {"record", "records", "Datensatz", "Datensätze", 0}, {"field", "fields", "Feld", "Felder", 2},
    {"folder", "folders", "Ordner", "Ordner", 0},        {"window", "windows", "Fenster", "Fenster", 2},
    {"toolbar", "toolbars", "Symbolleiste", "Symbolleisten", 1},
    {"report", "reports", "Bericht", "Berichte", 0},     {"template", "templates", "Vorlage", "Vorlagen", 1},
    {"package", "packages", "Paket", "Pakete", 2},       {"locale", "locales", "Gebietsschema", "Gebietsschemas", 2},
    {"string", "strings", "Zeichenkette", "Zeichenketten", 1},
    {"form", "forms", "Formular", "Formulare", 2},       {"property", "properties", "Eigenschaft", "Eigenschaften", 1},
    {"value", "values", "Wert", "Werte", 0},             {"font", "fonts", "Schriftart", "Schriftarten", 1},
    {"printer", "printers", "Drucker", "Drucker", 0},    {"server", "servers", "Server", "Server", 0}};

struct Adjective {
  const char *en, *de;  // the German stem, declined after the definite article
};
const Adjective kAdjectives[] = {{"selected", "ausgewählt"}, {"current", "aktuell"}, {"next", "nächst"},
                                 {"previous", "vorig"},      {"first", "erst"},     {"last", "letzt"},
                                 {"new", "neu"},             {"old", "alt"},        {"default", "voreingestellt"},
                                 {"empty", "leer"},          {"hidden", "verborgen"}, {"visible", "sichtbar"},
                                 {"other", "ander"},         {"custom", "benutzerdefiniert"}, {"shared", "gemeinsam"}};

// Fixed pairs of English and German. As duplicates are dropped later, each pair can appear at most
// once in the data.
const char* const kCommon[][2] = {{"OK", "OK"},           {"Cancel", "Abbrechen"}, {"&Help", "&Hilfe"},
                                  {"&Close", "&Schließen"}, {"&Yes", "&Ja"},       {"&No", "&Nein"},
                                  {"Apply", "Übernehmen"}, {"&Browse...", "&Durchsuchen..."},
                                  {"&Next >", "&Weiter >"}, {"< &Back", "< &Zurück"}, {"Finish", "Fertig stellen"},
                                  {"&Add...", "&Hinzufügen..."}, {"&Remove", "&Entfernen"},
                                  {"Properties", "Eigenschaften"}, {"Options...", "Optionen..."},
                                  {"&File", "&Datei"},      {"&Edit", "&Bearbeiten"}, {"&View", "&Ansicht"},
                                  {"&Tools", "E&xtras"},    {"E&xit", "&Beenden"},   {"About...", "Info..."}};

// The three article tables are indexed by Noun::gender; for neuter 2 they give "das", "Das" and
// "des".
const char* const kArticleAcc[] = {"den", "die", "das"};
const char* const kArticleNom[] = {"Der", "Die", "Das"};
const char* const kArticleGen[] = {"des", "der", "des"};

// The array size is deduced from the argument, so a table can grow without a change here. Each
// call takes exactly one number from the generator.
template <class T, std::size_t N>
const T& Pick(std::mt19937& rng, const T (&items)[N]) {
  return items[rng() % N];
}

// Changes ASCII letters only. The bytes of a UTF-8 umlaut lie above that range and pass through
// unharmed.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}
// Works on a first ASCII letter: "drucken" becomes "Drucken", while "öffnen" starts with a
// multi-byte character and comes back as it is.
std::string Capital(std::string s) {
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}
// Weak ending after a definite article in the accusative: "aktuell" gives "aktuellen" for a
// masculine noun and "aktuelle" for the others.
std::string AdjAcc(const Adjective& a, int gender) { return std::string(a.de) + (gender == 0 ? "en" : "e"); }
// Feminine nouns stay unchanged ("der Datei"), the others take an "s" ("des Projekts").
std::string GenitiveOf(const Noun& n) { return n.gender == 1 ? n.de : std::string(n.de) + "s"; }

struct Text {
  std::string en, de;
};

// Captions, messages and hints in the mix of a real application.
Text MakeText(std::mt19937& rng) {
  // All parts are drawn before the kind is known, including those the chosen pattern leaves out.
  // The order of the draws decides the generated data, so moving one changes the texts that
  // follow.
  const Verb& v = Pick(rng, kVerbs);
  const Noun& n = Pick(rng, kNouns);
  const Noun& m = Pick(rng, kNouns);
  const Adjective& a = Pick(rng, kAdjectives);
  const int number = static_cast<int>(rng() % 1000);
  // Of 100 values, 0 and 1 give a fixed pair, 2 to 29 a short caption, 30 to 69 a message and the
  // remaining 30 a two-part hint.
  const unsigned kind = rng() % 100;
  if (kind < 2) {
    const auto& c = kCommon[rng() % std::size(kCommon)];
    return {c[0], c[1]};
  }
  if (kind < 30) {
    switch (rng() % 4) {
      case 0: return {std::string("&") + v.en, "&" + Capital(v.inf)};
      case 1: return {std::string(v.en) + " " + n.en, std::string(n.de) + " " + v.inf};
      case 2:
        return {std::string(v.en) + " " + a.en + " " + n.en,
                Capital(AdjAcc(a, n.gender)) + " " + n.de + " " + v.inf};
      default: return {std::string(v.en) + " " + n.en + "...", std::string(n.de) + " " + v.inf + "..."};
    }
  }
  if (kind < 70) {
    switch (rng() % 5) {
      case 0:
        // The "%s" stands in both languages, so format specifiers are present on both sides of the
        // lookup.
        return {"Could not " + Lower(v.en) + " the " + n.en + " \"%s\".",
                std::string(kArticleNom[n.gender]) + " " + n.de + " \"%s\" konnte nicht " + v.part + " werden."};
      case 1:
        return {"Do you want to " + Lower(v.en) + " the " + a.en + " " + n.en + " of the " + m.en + "?",
                std::string("Möchten Sie ") + kArticleAcc[n.gender] + " " + AdjAcc(a, n.gender) + " " + n.de + " " +
                    kArticleGen[m.gender] + " " + GenitiveOf(m) + " " + v.inf + "?"};
      case 2:
        return {"The " + std::string(n.en) + " %s of the " + m.en + " does not exist.",
                std::string(kArticleNom[n.gender]) + " " + n.de + " %s " + kArticleGen[m.gender] + " " +
                    GenitiveOf(m) + " existiert nicht."};
      case 3:
        // The number is part of the text, which multiplies the distinct strings available; the
        // same holds for the hints below.
        return {"%d " + std::string(n.enPl) + " " + Lower(v.en) + "d in " + std::to_string(number) + " seconds.",
                "%d " + std::string(n.dePl) + " in " + std::to_string(number) + " Sekunden " + v.part + "."};
      default:
        // The noun is the subject here. After a definite article the nominative adjective ends in
        // "e" for all three genders, so the feminine form is asked for whatever the noun's gender
        // is.
        return {"The " + std::string(a.en) + " " + n.en + " was changed by another user.\nDo you want to " +
                    Lower(v.en) + " it again?",
                std::string(kArticleNom[n.gender]) + " " + AdjAcc(a, 1) + " " + n.de +
                    " wurde von einem anderen Benutzer geändert.\nMöchten Sie es erneut " + v.inf + "?"};
    }
  }
  // Two parts joined by a bar, a sentence and a caption with a number, in the same order in both
  // languages.
  return {std::string(v.en3) + " the " + a.en + " " + n.en + " of the " + m.en + "|" + v.en + " " + n.en + " " +
              std::to_string(number),
          std::string(v.de3) + " " + kArticleAcc[n.gender] + " " + AdjAcc(a, n.gender) + " " + n.de + " " +
              kArticleGen[m.gender] + " " + GenitiveOf(m) + "|" + n.de + " " + std::to_string(number) + " " + v.inf};
}

// Handles code points up to 0xFFFF, which covers the scripts in kLanguages: the highest value
// produced is 0xAC00 + 11171 = 0xD7A3. For example 0x430 is split into 0x10 and 0x30 and written
// as D0 B0.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Carries the values for a TVxLanguage and the rules by which PseudoTranslate writes that
// language. The code page is also the one its strings are converted to for the code-page file.
struct LanguageDef {
  int primary, sub, codePage, charset;
  const char *code, *country, *name, *nativeName;
  // How letters are written: the first code point and size of the script's alphabet, or 0
  // for Latin letters with some vowels accented; pairs: two letters make one character.
  char32_t base;
  int span;
  bool pairs;
  const char* accents;  // UTF-8 replacements for a, e, i, o, u (Latin scripts)
};
// The order is the column order of the rows. English must stay first as the native text, and
// German second for kGerman; neither goes through PseudoTranslate.
const LanguageDef kLanguages[] = {
    {9, 1, 1252, 0, "en", "US", "English", "English", 0, 0, false, nullptr},
    {7, 1, 1252, 0, "de", "DE", "German", "Deutsch", 0, 0, false, nullptr},
    {12, 1, 1252, 0, "fr", "FR", "French", "Français", 0, 0, false, "àéîôù"},
    {10, 3, 1252, 0, "es", "ES", "Spanish", "Español", 0, 0, false, "áéíóú"},
    {16, 1, 1252, 0, "it", "IT", "Italian", "Italiano", 0, 0, false, "àèìòù"},
    {19, 1, 1252, 0, "nl", "NL", "Dutch", "Nederlands", 0, 0, false, "aëïöu"},
    {22, 2, 1252, 0, "pt", "PT", "Portuguese", "Português", 0, 0, false, "ãêíõú"},
    {29, 1, 1252, 0, "sv", "SE", "Swedish", "Svenska", 0, 0, false, "åäiöu"},
    {21, 1, 1250, 238, "pl", "PL", "Polish", "Polski", 0, 0, false, "ąęióż"},
    {5, 1, 1250, 238, "cs", "CZ", "Czech", "Čeština", 0, 0, false, "áěíóů"},
    {25, 1, 1251, 204, "ru", "RU", "Russian", "Русский", 0x430, 26, false, nullptr},
    {8, 1, 1253, 161, "el", "GR", "Greek", "Ελληνικά", 0x3B1, 24, false, nullptr},
    {31, 1, 1254, 162, "tr", "TR", "Turkish", "Türkçe", 0, 0, false, "âeıöü"},
    {17, 1, 932, 128, "ja", "JP", "Japanese", "日本語", 0x30A2, 80, true, nullptr},
    {4, 2, 936, 134, "zh", "CN", "Chinese", "中文", 0x4E00, 20900, true, nullptr},
    {18, 1, 949, 129, "ko", "KR", "Korean", "한국어", 0xAC00, 11172, true, nullptr}};
constexpr int kLanguageCount = static_cast<int>(std::size(kLanguages));

// A stand-in translation in the language's script: format specifiers, '&', digits and
// punctuation stay; letters change.
std::string PseudoTranslate(const std::string& en, const LanguageDef& l) {
  // Works byte by byte, which is right because the English texts are pure ASCII. The result
  // depends on the text and the language alone, with no random draw.
  std::string out;
  for (std::size_t i = 0; i < en.size(); ++i) {
    const char c = en[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // The letter directly after a "%" is kept, so "%s" and "%d" survive in each script.
    if (!letter || (i > 0 && en[i - 1] == '%')) {
      out += c;
      continue;
    }
    // Setting bit 0x20 folds upper to lower case, so k is 0 to 25 and "S" and "s" both give 18.
    const int k = (c | 0x20) - 'a';
    if (l.base == 0) {
      static const char kVowels[] = "aeiou";
      const char* v = std::strchr(kVowels, c | 0x20);
      // The position test accents just some of the vowels: those whose index leaves 1 when divided
      // by 3.
      if (v && l.accents && i % 3 == 1) {
        // The n-th two- or one-byte UTF-8 sequence of the accent list.
        const char* p = l.accents;
        // A lead byte of 0xC0 or more starts a two-byte character, anything below is one byte;
        // longer sequences must not be put in the accent lists. For Swedish "o" the loop skips å,
        // ä and i (2 + 2 + 1 bytes) and stops at ö.
        for (long skip = v - kVowels; skip > 0; --skip) p += (static_cast<unsigned char>(*p) >= 0xC0) ? 2 : 1;
        out.append(p, static_cast<unsigned char>(*p) >= 0xC0 ? 2 : 1);
      } else {
        out += c;
      }
      continue;
    }
    if (!l.pairs) {
      // The remainder keeps letters inside the alphabet. With the Greek span of 24 "y" (24) wraps
      // round to the same character as "a"; with the Russian 26 nothing wraps.
      AppendUtf8(out, l.base + static_cast<char32_t>(k % l.span));
      continue;
    }
    // The next letter is taken in only when there is one. A single letter at the end of a word
    // counts as if it were followed by "a".
    const bool second = i + 1 < en.size() && ((en[i + 1] | 0x20) >= 'a' && (en[i + 1] | 0x20) <= 'z');
    const int k2 = second ? (en[i + 1] | 0x20) - 'a' : 0;
    // For Japanese "Op" this is 14 * 29 + 15 * 7 + 17 = 528, and 528 % 80 = 48 gives code point
    // 0x30D2. Adding the primary language number shifts the choice from one language to the next.
    AppendUtf8(out, l.base + static_cast<char32_t>((k * 29 + k2 * 7 + static_cast<int>(l.primary)) % l.span));
    // The second letter is already part of the character just written.
    if (second) ++i;
  }
  return out;
}

// The strings are indexed like kLanguages. The two contexts are kept apart because the dictionary
// takes them separately, while gettext gets them joined.
struct Row {
  std::vector<std::string> utf8;  // one per language
  std::string context1, context2;
};

struct Data {
  std::vector<TVxLanguage> languages;
  std::vector<Row> rows;
  fs::path dir;
};

// Lets main find out whether there is a directory to remove without calling Shared(), which would
// build the data.
bool g_dataBuilt = false;

const Data& Shared() {
  // Built on the first call and never freed. The generator has a fixed seed, so the same code
  // yields the same rows in each run.
  static const Data* data = [] {
    g_dataBuilt = true;
    auto* d = new Data;
    for (const auto& def : kLanguages) {
      TVxLanguage l;
      l.PrimaryLanguage = def.primary;
      l.SubLanguage = def.sub;
      // The same sub-language goes into both fields, so the selected variant is also the current
      // one.
      l.CurrentSubLanguage = def.sub;
      l.CodePage = def.codePage;
      l.Charset = static_cast<std::uint8_t>(def.charset);
      l.LanguageCode = def.code;
      l.CountryCode = def.country;
      l.Name = def.name;
      l.NativeName = def.nativeName;
      l.FontName = "Tahoma";
      l.FontSize = 8;
      d->languages.push_back(l);
    }
    // Every native string once, as a gettext catalog needs it.
    std::mt19937 rng(20261222);
    std::unordered_set<std::string> seen;
    static const char* const kForms[] = {"Main", "Options", "Find", "Print", "Project", "Export", "About", "Glossary"};
    static const char* const kComponents[] = {"Button", "Label", "Edit", "MenuItem", "CheckBox", "Action"};
    static const char* const kProperties[] = {"Caption", "Hint", "Text", "Items.Strings"};
    // Runs until the required number of distinct rows exists, not for a fixed number of draws,
    // since repeated texts are thrown away.
    while (static_cast<int>(d->rows.size()) < kRows) {
      Text t = MakeText(rng);
      // A repeated native text is dropped whole, before a context is drawn. A row is therefore
      // known by its English text alone, which the lookup without context depends on.
      if (!seen.insert(t.en).second) continue;
      // The index this row will have once it is appended.
      const int i = static_cast<int>(d->rows.size());
      Row row;
      row.utf8.resize(kLanguageCount);
      row.utf8[0] = t.en;
      row.utf8[kGerman] = t.de;
      for (int l = 2; l < kLanguageCount; ++l) row.utf8[l] = PseudoTranslate(t.en, kLanguages[l]);
      // 150 rows share a form: row 300 is in form 2 and gets "TFindForm2". The form number in the
      // name keeps it unique after the eight base names start over.
      row.context1 = std::string("T") + kForms[(i / 150) % std::size(kForms)] + "Form" + std::to_string(i / 150);
      // The row's place within its form is part of the component name, so the two contexts
      // together never occur twice.
      row.context2 = kComponents[rng() % std::size(kComponents)] + std::to_string(i % 150) + "." +
                     kProperties[rng() % std::size(kProperties)];
      d->rows.push_back(std::move(row));
    }
    // The process id separates runs that take place at the same time.
    d->dir = fs::temp_directory_path() / ("pd_bench_gfd_" + std::to_string(::getpid()));
    fs::create_directories(d->dir);
    return d;
  }();
  return *data;
}

// The first call also builds the shared data, because the directory belongs to it.
std::string PathOf(const char* name) { return (Shared().dir / name).string(); }

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// ---- Write and read.

struct Encoded {
  // The same rows in both encodings, indexed first by row and then by language. Each WriteGfd call
  // uses one of the two.
  std::vector<std::vector<AnsiString>> ansi;
  std::vector<std::vector<WideString>> wide;
  std::vector<TVxContext> contexts;
};

// Converts all rows once and keeps them, so that the write timings contain the file format's work
// and not the conversion from UTF-8.
const Encoded& EncodedRows() {
  static const Encoded* e = [] {
    auto* out = new Encoded;
    const Data& d = Shared();
    for (const Row& r : d.rows) {
      std::vector<AnsiString> a;
      std::vector<WideString> w;
      for (int l = 0; l < kLanguageCount; ++l) {
        // Each column goes to its own language's code page, so one row mixes several encodings.
        a.push_back(cp::FromUtf8(r.utf8[l], kLanguages[l].codePage));
        w.push_back(cp::Utf8ToWide(r.utf8[l]));
      }
      out->ansi.push_back(std::move(a));
      out->wide.push_back(std::move(w));
      out->contexts.push_back({r.context1, r.context2});
    }
    return out;
  }();
  return *e;
}

// Returns the time of the Commit alone (flush, fsync, rename), in ms.
double WriteGfd(const std::string& path, bool ansi, int contextMode) {
  const Data& d = Shared();
  const Encoded& e = EncodedRows();
  TVxWriteableGFDFile w;
  w.BeginWrite(path, 1, 3, contextMode, ansi);
  // The languages go in after BeginWrite and before the first row, the description after the last
  // row, and Commit comes at the very end.
  for (const auto& l : d.languages) w.AddLanguage(l);
  // Stands in for each row's context when the file is written without contexts; being one shared
  // object it costs nothing per row.
  const TVxContext none;
  for (std::size_t i = 0; i < d.rows.size(); ++i) {
    const TVxContext& c = contextMode ? e.contexts[i] : none;
    if (ansi)
      w.AddRow(e.ansi[i], c);
    else
      w.AddRow(e.wide[i], c);
  }
  w.WriteInfo("Benchmark dictionary", "", {});
  // The clock starts after the rows and the description, so the result can be subtracted from a
  // time taken around the whole function.
  const auto t0 = Clock::now();
  w.Commit();
  return Ms(Clock::now() - t0);
}

// The whole file as a program that shows it needs it; returns a checksum of the strings.
template <class S>
std::size_t ReadGfd(const std::string& path) {
  // S has to match the way the file was written: AnsiString for the code-page file, WideString for
  // the UTF-16 one.
  TVxGFDFile f;
  f.Open(path);
  std::size_t sum = f.ReadLanguages().size();
  // Moves from the language table to the rows before the first ReadRow.
  f.SeekRows();
  // Declared outside the loop so the same vector and context are passed for each row, as a program
  // that walks through the file would do.
  std::vector<S> strings;
  TVxContext context;
  for (int i = 0; i < f.RowCount(); ++i) {
    f.ReadRow(strings, context);
    // The sizes go into the returned sum so the compiler cannot treat the strings as unused.
    for (const S& s : strings) sum += s.size();
  }
  sum += f.ReadInfo().Description.size();
  return sum;
}

// Milliseconds of the fastest pass. The raw time is a plain read in both directions, so a write
// ratio compares writing with reading.
struct Ratio {
  double gfd = 0, raw = 0;
  double commit = 0;  // of gfd, for writing: flush, fsync and rename
};
// Stay empty for a benchmark that was filtered out; the print functions then leave out the line.
std::optional<Ratio> g_writeAnsi, g_writeWide, g_readAnsi, g_readWide;

void Report(benchmark::State& state, const Ratio& r) {
  state.counters["gfd_ms"] = r.gfd;
  state.counters["raw_ms"] = r.raw;
  state.counters["ratio"] = r.gfd / r.raw;
}

// The baseline: the file's bytes into one buffer of its size, with one fread.
double RawReadMs(const std::string& path, std::size_t& bytes) {
  // The clock covers opening, sizing, allocating, reading and closing, since ReadGfd also opens
  // its file within its own time.
  const auto t0 = Clock::now();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw std::runtime_error("cannot open " + path);
  std::fseek(f, 0, SEEK_END);
  const auto size = static_cast<std::size_t>(std::ftell(f));
  std::fseek(f, 0, SEEK_SET);
  // new char[size] leaves the memory uninitialized, so no time goes into clearing a buffer that is
  // overwritten at once.
  const std::unique_ptr<char[]> buffer(new char[size]);
  bytes = std::fread(buffer.get(), 1, size, f);
  std::fclose(f);
  // Stopped before the checks. A short read throws, as a ratio against part of the file would mean
  // nothing.
  const auto t1 = Clock::now();
  if (bytes != size) throw std::runtime_error("short read of " + path);
  benchmark::DoNotOptimize(buffer.get());
  return Ms(t1 - t0);
}

void WriteAndRead(benchmark::State& state, bool ansi, std::optional<Ratio>& write, std::optional<Ratio>& read) {
  // Called for its side effect: it generates and converts the data now, so the first timed write
  // does not pay for it.
  EncodedRows();
  const std::string path = PathOf(ansi ? "cp.gfd" : "utf16.gfd");
  for (auto _ : state) {
    Ratio w, r;
    // Larger than any real time, so the first pass always replaces it.
    w.gfd = r.gfd = w.raw = r.raw = 1e300;
    double commit = 0;
    std::size_t bytes = 0;
    for (int k = 0; k < kReadRepeats; ++k) {
      const auto t0 = Clock::now();
      const double c = WriteGfd(path, ansi, 0);
      const auto t1 = Clock::now();
      // The commit time is taken from the same pass as the fastest write. A separate minimum could
      // come from another pass, and the difference printed later would describe no real write.
      if (Ms(t1 - t0) < w.gfd) {
        w.gfd = Ms(t1 - t0);
        commit = c;
      }
      const double raw = RawReadMs(path, bytes);
      // Writing and reading share one baseline, the fastest raw read so far of the file just
      // written.
      w.raw = r.raw = std::min(w.raw, raw);
      const auto t2 = Clock::now();
      const std::size_t sum = ansi ? ReadGfd<AnsiString>(path) : ReadGfd<WideString>(path);
      const auto t3 = Clock::now();
      benchmark::DoNotOptimize(sum);
      r.gfd = std::min(r.gfd, Ms(t3 - t2));
    }
    // The library expects seconds. Only the fastest write is reported as the benchmark's time; the
    // read figures go into counters.
    state.SetIterationTime(w.gfd / 1000);
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["commit_ms"] = commit;
    w.commit = commit;
    write = w;
    read = r;
  }
  // Both results are filled in by the loop above, so this relies on at least one iteration having
  // run.
  Report(state, *write);
  state.counters["read_ms"] = read->gfd;
  state.counters["read_ratio"] = read->gfd / read->raw;
}

void BM_WriteReadCodePage(benchmark::State& state) { WriteAndRead(state, true, g_writeAnsi, g_readAnsi); }
void BM_WriteReadUtf16(benchmark::State& state) { WriteAndRead(state, false, g_writeWide, g_readWide); }

// ---- Run-time lookup.

std::string PoString(const std::string& s) {
  // Quotes, backslashes, line feeds and tabs are escaped, so a message with a line break stays on
  // one line of the catalog. Other bytes, UTF-8 included, are copied.
  std::string out = "\"";
  for (const char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

// Used for the catalog's msgctxt and for the lookup key. Both must be built the same way, or
// gettext finds nothing.
std::string ContextOf(const Row& r) { return r.context1 + "." + r.context2; }

// Returns the first executable match in PATH order, or a fixed pair of directories when PATH is
// not set. An empty entry stands for the current directory, as it does in the shell.
bool FindOnPath(const char* program, std::string& found) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "/usr/bin:/bin";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    // At the last entry colon is npos and substr takes the rest of the string.
    const std::string dir(rest.substr(0, colon));
    const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) {
      found = candidate;
      return true;
    }
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return false;
}

// Writes the .po catalog of native → German (with msgctxt for the context form) and compiles
// it into <dir>/locale/de/LC_MESSAGES/<domain>.mo; an empty string when that fails.
std::string BuildCatalog(const std::string& msgfmt, const std::string& domain, bool withContext) {
  const Data& d = Shared();
  const std::string po = PathOf((domain + ".po").c_str());
  {
    std::ofstream out(po, std::ios::binary);
    // The entry with the empty msgid is the catalog's header. It names the charset, which gettext
    // needs in order to convert the translations to the requested one.
    out << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Language: de\\n\"\n\n";
    for (const Row& r : d.rows) {
      if (withContext) out << "msgctxt " << PoString(ContextOf(r)) << "\n";
      out << "msgid " << PoString(r.utf8[0]) << "\nmsgstr " << PoString(r.utf8[kGerman]) << "\n\n";
    }
  }
  // The path gettext puts together itself from the bound directory, the language, the category and
  // the domain. With another layout the catalog would not be found.
  const fs::path dir = Shared().dir / "locale" / "de" / "LC_MESSAGES";
  fs::create_directories(dir);
  const std::string mo = (dir / (domain + ".mo")).string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl(msgfmt.c_str(), msgfmt.c_str(), "-o", mo.c_str(), po.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // If the program cannot be started the child leaves with 127, so that case, a signal and an
  // error from msgfmt all end in the empty string.
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return mo;
}

// The fastest pass of each side, as an average over all rows.
struct Lookup {
  double dictionary = 0, gettext = 0;  // ns per lookup
};
std::optional<Lookup> g_translate, g_translateContext;
// The reason for a missing comparison. It is kept here so that main can print it after the
// library's own report.
std::string g_gettextSkipped;

// German in UTF-8 through gettext: de_DE.UTF-8 when installed, else LANGUAGE=de under a
// UTF-8 locale that is not "C" (glibc ignores LANGUAGE in the C locale).
std::string g_gettextLocale;
bool SelectGermanMessages(std::string& why) {
  // Tried first because this locale leads gettext to the "de" directory by itself. setlocale
  // returns null when the locale is not installed.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
    g_gettextLocale = "de_DE.UTF-8";
    return true;
  }
  ::setenv("LANGUAGE", "de", 1);
  if (std::setlocale(LC_ALL, "C.UTF-8")) {
    g_gettextLocale = "C.UTF-8 with LANGUAGE=de (de_DE.UTF-8 is not installed)";
    return true;
  }
  why = "neither de_DE.UTF-8 nor C.UTF-8 is installed";
  return false;
}

TVxBinaryDictionary* OpenGerman(const std::string& path) {
  // The caller owns the returned object; LookupBench puts it into a unique_ptr.
  auto* d = new TVxBinaryDictionary;
  d->SetStorage(vxsFile);
  d->SetFileName(path);
  d->SetOptions({});
  d->SetCheckLevel(vxclNone);
  d->SetBinding(vxbiLanguageToLocale);
  // The German numbers from kLanguages. Like the other settings they are made before Open; the
  // caller checks afterwards which language was selected.
  d->SetPrimaryLanguage(7);
  d->SetSubLanguage(1);
  d->Open();
  return d;
}

void LookupBench(benchmark::State& state, bool withContext) {
  const Data& d = Shared();
  std::string msgfmt;
  // A missing tool or locale skips the benchmark with a message instead of failing the run.
  if (!FindOnPath("msgfmt", msgfmt)) {
    g_gettextSkipped = "msgfmt is not on PATH (package gettext): the gettext comparison is skipped";
    state.SkipWithError(g_gettextSkipped.c_str());
    return;
  }
  std::string why;
  if (!SelectGermanMessages(why)) {
    g_gettextSkipped = why;
    state.SkipWithError(why.c_str());
    return;
  }
  // A separate domain per form gives each its own .po and .mo file. Both benchmarks can run in one
  // process, and gettext keeps a loaded catalog.
  const std::string domain = withContext ? "gfdbench_context" : "gfdbench";
  if (BuildCatalog(msgfmt, domain, withContext).empty()) {
    state.SkipWithError("msgfmt failed on the generated catalog");
    return;
  }
  ::bindtextdomain(domain.c_str(), (d.dir / "locale").c_str());
  ::bind_textdomain_codeset(domain.c_str(), "UTF-8");
  ::textdomain(domain.c_str());

  const std::string gfd = PathOf(withContext ? "lookup_context.gfd" : "lookup.gfd");
  // The timing that WriteGfd returns is not needed here. Contexts are written only for the lookup
  // that asks for them.
  WriteGfd(gfd, true, withContext ? 3 : 0);
  const std::unique_ptr<TVxBinaryDictionary> dict(OpenGerman(gfd));
  // Checked before any timing, since a dictionary set to another language would give other texts.
  if (dict->SelectedLanguage().PrimaryLanguage != 7) {
    state.SkipWithError("the dictionary did not select German");
    return;
  }

  // gettext's keys as pgettext builds them at compile time: context, EOT, msgid. Both
  // peers' inputs are allocated in one run, so neither pays for scattered inputs.
  struct Input {
    std::string native, context1, context2;
  };
  std::vector<Input> inputs;
  std::vector<std::string> keys;
  // Keys and inputs are prepared ahead, so the timed loops contain no joining of strings.
  for (const Row& r : d.rows) {
    inputs.push_back({r.utf8[0], r.context1, r.context2});
    keys.push_back(withContext ? ContextOf(r) + '\004' + r.utf8[0] : r.utf8[0]);
  }

  // Both give every row's German text, and gettext really translates.
  for (std::size_t i = 0; i < d.rows.size(); ++i) {
    const Row& r = d.rows[i];
    bool found = false;
    const std::string mine = withContext ? dict->TranslateContext(r.utf8[0], r.context1, r.context2, found)
                                         : dict->Translate(r.utf8[0], found);
    const char* theirs = ::dcgettext(domain.c_str(), keys[i].c_str(), LC_MESSAGES);
    // When nothing is found dcgettext returns the very pointer it was given, so the pointers are
    // compared. Texts that are the same in both languages, such as "OK", are exempt.
    if (theirs == keys[i].c_str() && r.utf8[kGerman] != keys[i]) {
      std::fprintf(stderr, "gettext returned the msgid untranslated for \"%s\": the catalog is not in use\n",
                   r.utf8[0].c_str());
      // Ends the whole program, so no figures are printed for lookups that gave a wrong text.
      std::exit(1);
    }
    if (!found || mine != r.utf8[kGerman] || r.utf8[kGerman] != theirs) {
      std::fprintf(stderr, "row %zu: dictionary \"%s\", gettext \"%s\", expected \"%s\"\n", i, mine.c_str(), theirs,
                   r.utf8[kGerman].c_str());
      std::exit(1);
    }
  }

  const double n = static_cast<double>(d.rows.size());
  for (auto _ : state) {
    Lookup best{1e300, 1e300};
    for (int pass = 0; pass < kLookupPasses; ++pass) {
      std::size_t sum = 0;
      // Both sides run in the same pass over the same rows in the same order. The lengths are
      // added up so that the calls cannot be dropped as unused.
      const auto t0 = Clock::now();
      for (const Input& in : inputs) {
        bool found = false;
        sum += withContext ? dict->TranslateContext(in.native, in.context1, in.context2, found).size()
                           : dict->Translate(in.native, found).size();
      }
      const auto t1 = Clock::now();
      for (const std::string& key : keys) sum += std::strlen(::dcgettext(domain.c_str(), key.c_str(), LC_MESSAGES));
      const auto t2 = Clock::now();
      benchmark::DoNotOptimize(sum);
      // Milliseconds for all rows turned into nanoseconds for one: 6.5535 ms over 65,535 rows is
      // 100 ns.
      best.dictionary = std::min(best.dictionary, Ms(t1 - t0) * 1e6 / n);
      best.gettext = std::min(best.gettext, Ms(t2 - t1) * 1e6 / n);
    }
    // Back from nanoseconds per lookup to seconds for one pass over the dictionary; gettext's time
    // is not included.
    state.SetIterationTime(best.dictionary * n / 1e9);
    (withContext ? g_translateContext : g_translate) = best;
    state.counters["dictionary_ns"] = best.dictionary;
    state.counters["gettext_ns"] = best.gettext;
    // Below 1 the dictionary is faster than gettext.
    state.counters["ratio"] = best.dictionary / best.gettext;
  }
}

void BM_Translate(benchmark::State& state) { LookupBench(state, false); }
void BM_TranslateContext(benchmark::State& state) { LookupBench(state, true); }

// One iteration each, because the functions repeat their passes themselves and keep the fastest.
BENCHMARK(BM_WriteReadCodePage)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteReadUtf16)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Translate)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranslateContext)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void PrintRatio(const char* name, const std::optional<Ratio>& r) {
  if (r) std::printf("%s ratio %.2fx (gfd %.1f ms, raw read %.2f ms)\n", name, r->gfd / r->raw, r->gfd, r->raw);
}
// The same write up to its Commit: the rows built and handed to the system, not yet on disk.
void PrintWriteBeforeCommit(const char* name, const std::optional<Ratio>& r) {
  // With a write of 50 ms of which 20 ms were the commit, 30 ms are shown and compared with the
  // raw read.
  if (r)
    std::printf("%s ratio %.2fx (gfd %.1f ms, raw read %.2f ms)\n", name, (r->gfd - r->commit) / r->raw,
                r->gfd - r->commit, r->raw);
}
void PrintLookup(const char* name, const std::optional<Lookup>& r) {
  if (r)
    std::printf("%s ratio %.2fx (dictionary %.0f ns/lookup, gettext %.0f ns/lookup)\n", name,
                r->dictionary / r->gettext, r->dictionary, r->gettext);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Fills the global results, so the print calls have to come after it. A benchmark that was
  // filtered out leaves its result empty and its line is not printed.
  benchmark::RunSpecifiedBenchmarks();
  PrintRatio("gfd write (code page)", g_writeAnsi);
  PrintWriteBeforeCommit("gfd write without flush, fsync and rename (code page)", g_writeAnsi);
  PrintRatio("gfd read (code page)", g_readAnsi);
  PrintRatio("gfd write (UTF-16)", g_writeWide);
  PrintWriteBeforeCommit("gfd write without flush, fsync and rename (UTF-16)", g_writeWide);
  PrintRatio("gfd read (UTF-16)", g_readWide);
  PrintLookup("lookup Translate", g_translate);
  PrintLookup("lookup TranslateContext", g_translateContext);
  if (!g_gettextLocale.empty()) std::printf("gettext locale: %s\n", g_gettextLocale.c_str());
  if (!g_gettextSkipped.empty()) std::printf("lookup against gettext skipped: %s\n", g_gettextSkipped.c_str());
  benchmark::Shutdown();
  // Without this check Shared() would generate all rows and create the directory just to delete it
  // again.
  if (g_dataBuilt) {
    // Errors go into the code instead of an exception, so a failed cleanup does not change the
    // exit status.
    std::error_code ec;
    fs::remove_all(Shared().dir, ec);
  }
  return 0;
}
