/*
 * Packs a project for a translator, either as a plain archive or as a setup program that carries
 * the archive in its resources, and on the way back writes the dictionary for the developer. Both
 * packing paths check the name and then run PackDictionary, which has WritePackageProject build a
 * reduced copy of the project in a temporary folder and compresses it. The finished package is
 * built in a scratch file beside its target and renamed over it, so a failure before the rename
 * leaves an existing target as it was. The way back picks its columns by each language's
 * Exchanged().
 */
#include "exchange/ExchangePackage.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "editor/FilePaths.h"
#include "editor/GfdProjectStorage.h"
#include "editor/MapFile.h"
#include "editor/ProjectIo.h"
#include "exchange/Compress.h"
#include "exchange/TempFile.h"
#include "model/Exceptions.h"
#include "model/Translate.h"
#include "platform/AtomicFile.h"
#include "platform/Resources.h"
#include "platform/Strings.h"

namespace pd::exchange {

namespace {

// A unique folder of the system's temporary directory, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dicXXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer that ends in a
    // null.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) throw EInOutError(TranslateText("Cannot make a temporary folder"));
    path_ = name.data();
  }
  ~TempFolder() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

std::string PackageNameOf(const std::string& packageFile) { return ExtractFileName(RemoveFileExt(packageFile)); }

namespace {

// A unique empty file beside the target, for a whole file renamed over it later.
std::string ScratchBeside(const std::string& target) {
  std::filesystem::create_directories(std::filesystem::path(target).parent_path());
  // The scratch file must lie in the target's own folder, because rename does not work across file
  // systems.
  std::string pattern = ExtractFileDir(target) + "/." + ExtractFileName(target) + ".XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  int fd = ::mkstemp(buf.data());
  if (fd < 0) throw EInOutError(FormatText("Cannot write file %s: %s", {target, std::string("mkstemp")}));
  ::close(fd);
  // The file now exists and belongs to the caller, who must rename or remove it.
  return buf.data();
}

// Also gives the target ordinary permissions, since mkstemp makes a file that only its owner can
// read and write. With a mask of 022, mode 0666 becomes 0644 and 0777 becomes 0755.
void RenameOver(const std::string& from, const std::string& to, unsigned mode) {
  if (std::rename(from.c_str(), to.c_str()) != 0)
    throw EInOutError(FormatText("Cannot write file %s: %s", {to, std::string("rename")}));
  // The mask can be read only by setting it, so it is put back at once.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(to.c_str(), mode & ~mask);
}

// Copies the texts and objects of the given columns in the order given. A row too short for a
// column gets an empty cell there, so cell i belongs to columns[i] in every row. The row info is
// not copied; callers assign it after adding the row.
template <class List>
std::unique_ptr<List> PickedRow(const List& from, const std::vector<int>& columns) {
  auto row = std::make_unique<List>();
  for (int c : columns) {
    if (c < from.Count()) row->Add(from.Strings(c), from.Objects(c));
    else row->Add({});
  }
  return row;
}

// A row that ends before the column counts as empty there, just as PickedRow fills it.
bool EmptyCell(const TTranslationTable& t, int column, int row) {
  if (t.Unicode()) return column >= t.WideRow(row).Count() || t.WideRow(row).Strings(column).empty();
  return column >= t.AnsiRow(row).Count() || t.AnsiRow(row).Strings(column).empty();
}

}  // namespace

std::vector<std::string> WritePackageProject(const ProjectState& s, const TPackageRequest& request,
                                             const std::string& name, const std::string& folder) {
  TProjectFile project;
  TDictionaryContent content;
  // Reads the project from its file into fresh objects, so the changes made below do not reach the
  // caller's state.
  OpenProject(s.ProjectFileName, project, content);
  const bool binary = project.State.DictionaryType == dtBinaryFile;
  if (content.Languages.empty()) throw EVxError(TranslateText("The dictionary has no languages"));

  // The languages sent: the native one and those asked for (all when none are named).
  std::vector<bool> sent(content.Languages.size(), request.Languages.empty());
  // The native language goes along whatever the request names.
  sent[0] = true;
  for (std::size_t c = 1; c < content.Languages.size(); ++c)
    for (const std::string& l : request.Languages) sent[c] = sent[c] || SameTextAscii(content.Languages[c].Name, l);
  // One unknown name fails the whole request before any file is written. The search starts at 1,
  // so the native language's name is not accepted here either.
  for (const std::string& l : request.Languages) {
    bool known = false;
    for (std::size_t c = 1; c < content.Languages.size(); ++c) known = known || SameTextAscii(content.Languages[c].Name, l);
    if (!known) throw EVxError(FormatText("The project has no language named %s", {l}));
  }
  // With four languages and a request for the third, sent is true for 0 and 2. The columns are
  // then 0 and 2, or all of 0 to 3 for a binary dictionary.
  std::vector<int> columns;
  for (std::size_t c = 0; c < content.Languages.size(); ++c)
    if (binary || sent[c]) columns.push_back(static_cast<int>(c));

  TDictionaryContent packed;
  for (int c : columns) {
    TVxLanguage l = content.Languages[static_cast<std::size_t>(c)];
    // The flag is set or cleared for each language, so a mark left by an earlier exchange does not
    // survive. Setting it happens only for a binary dictionary, as other kinds have dropped the
    // unsent columns already.
    if (sent[static_cast<std::size_t>(c)]) l.Flags &= static_cast<std::uint8_t>(~vxlfNotExchanged);
    else l.Flags |= vxlfNotExchanged;
    packed.Languages.push_back(std::move(l));
  }
  for (const TVxLocale& locale : content.Locales) {
    // A locale stays if a packed language shares its primary language; a binary dictionary keeps
    // them all.
    bool taken = binary;
    for (const TVxLanguage& l : packed.Languages) taken = taken || l.PrimaryLanguage == locale.PrimaryLanguage;
    if (taken) packed.Locales.push_back(locale);
  }
  const TTranslationTable& from = *content.Table;
  TTranslationTable& to = *packed.Table;
  to.SetComparisonLocale(from.ComparisonLocale());
  // The table must be of the source's kind before rows arrive, because the loop below adds wide or
  // ANSI rows by what the source is.
  to.SetUnicode(from.Unicode());
  // Page files would be written beside the sources: the package holds one file, whose rows
  // keep both context parts.
  const bool oneFile = project.State.FileType == 1;
  packed.SetContextMode(oneFile ? 3 : content.ContextMode());
  to.SetUseContext(from.UseContext() || oneFile);
  for (int r = 0; r < from.RowCount(); ++r) {
    if (request.UntranslatedOnly) {
      // A row is open when one of the sent columns is empty. If a binary dictionary sends 0 and 2,
      // a gap in column 1 alone does not bring the row in.
      bool open = false;
      for (std::size_t i = 0; i < columns.size() && !open; ++i)
        open = sent[static_cast<std::size_t>(columns[i])] && EmptyCell(from, columns[i], r);
      if (!open) continue;
    }
    const int row = from.Unicode() ? to.AddWideRow(PickedRow(from.WideRow(r), columns))
                                   : to.AddAnsiRow(PickedRow(from.AnsiRow(r), columns));
    // Skipped rows shift the numbers, so source row 5 may be row 2 here; the index must be the one
    // that adding returned.
    to.RowInfo(row) = from.RowInfo(r);
  }
  // The views are reduced in the same column order, so that view i still describes packed language
  // i. The columns ascend, so a project with too few views lacks them only at the end.
  std::vector<TLanguageView> views;
  for (int c : columns)
    if (static_cast<std::size_t>(c) < project.Languages.size()) views.push_back(project.Languages[static_cast<std::size_t>(c)]);
  project.Languages = std::move(views);

  // The project as the translator opens it: deployed, naming the dictionary it travels with.
  ProjectState& d = project.State;
  const std::string gfdName = binary ? ExtractFileName(s.DictionaryName) : name + ".gfd";
  if (!binary) {
    d.GfdVersion = 3;
    d.AnsiStrings = to.Unicode() ? 0 : 1;
  }
  if (oneFile) d.DictionaryFormat = 1;
  d.DictionaryType = dtBinaryFile;
  d.FileType = 0;
  d.FileLayout = 0;
  project.TranslationFiles.clear();
  if (!request.Description.empty()) d.Description = request.Description;
  // Both names are full paths while the dictionary is saved, so that it lands in the given folder.
  d.ProjectFileName = folder + "/" + name + ".pdp";
  d.DictionaryName = folder + "/" + gfdName;
  const TStorageLayout layout = SaveGfdDictionary(project, packed);
  // From here the dictionary has its bare name, so the project file written next does not mention
  // the temporary folder. This must come after the save and before WriteProjectFile.
  d.DictionaryName = gfdName;
  d.Deployed = true;
  WriteProjectFile(project);
  // The map describes the dictionary as it was stored, so it needs the layout that saving
  // returned.
  WriteMapFile(d.ProjectFileName, to, &layout);
  // PackDictionary relies on these three standing first in its list.
  return {folder + "/" + gfdName, d.ProjectFileName, MapFileName(d.ProjectFileName)};
}

namespace {

// The package's project (and the extra files) into archive.
std::vector<std::string> PackDictionary(const ProjectState& s, const TPackageRequest& request, const std::string& name,
                                        const std::string& archive, const std::function<void(int)>& progress) {
  // Removed with its contents on return, so the archive must be written somewhere else.
  TempFolder temp;
  std::vector<std::string> files = WritePackageProject(s, request, name, temp.Path());
  for (const std::string& f : request.CustomFiles) files.push_back(f);
  if (request.IncludeExe && !s.ApplicationFile.empty() && platform::FileExists(s.ApplicationFile))
    files.push_back(s.ApplicationFile);
  // Keeps the full paths for the check below. The other copy goes to AddFiles and afterwards
  // serves as the list of stored names.
  const std::vector<std::string> required = files;
  TCompress c;
  // Files are stored under their bare names, which keeps the temporary folder's path out of the
  // archive.
  c.OnCheckFile = [&](std::string& path, TCProcessMode) { path = ExtractFileName(path); };
  if (progress) c.OnShowProgress = [&](int& p) { progress(p); };
  std::vector<std::string> list = files;
  c.AddFiles(archive, list, cmLh5);
  // The three files the translator needs must all be there.
  for (std::size_t i = 0; i < 3; ++i) {
    // Names are compared without folders because that is how they were stored. Custom files and
    // the application are not checked here, so a missing one does not stop the package.
    bool found = false;
    for (const std::string& l : list) found = found || SameFileName(l, ExtractFileName(required[i]));
    if (!found) throw EInOutError(FormatText("The package cannot be made: %s could not be packed", {required[i]}));
  }
  return list;
}

// The name becomes the base of files made in a folder, so separators and colons are refused: they
// could lead to another place. Without a name in the request, "out/German.gfp" gives "German".
std::string CheckedName(const TPackageRequest& request) {
  const std::string name = request.PackageName.empty() ? PackageNameOf(request.PackageFile) : request.PackageName;
  if (name.empty() || !UnsafeNameReason(name).empty() || name.find_first_of("\\/:") != std::string::npos)
    throw EInvalidEntryName(FormatText("The package name %s cannot be a file name", {name}));
  return name;
}

}  // namespace

TPackageResult WriteDictionaryPackage(const ProjectState& state, const TPackageRequest& request,
                                      const std::function<void(int)>& progress) {
  const std::string name = CheckedName(request);
  // Made only after the name has passed, so a refused name leaves no file behind.
  const std::string packed = ScratchBeside(request.PackageFile);
  TPackageResult result;
  try {
    result.Stored = PackDictionary(state, request, name, packed, progress);
    RenameOver(packed, request.PackageFile, 0666);
  } catch (...) {
    // Removes the scratch file after any failure and passes the error on unchanged.
    std::remove(packed.c_str());
    throw;
  }
  result.Message = FormatText("Package file created!\r\nSend %s file to the translator.", {request.PackageFile});
  return result;
}

// Reads the project from its file, then takes one of three ways: name the existing dictionary,
// fail, or write a reduced one.
TDeveloperResult WriteDeveloperDictionary(const ProjectState& state,
                                          const std::function<bool(const std::string& file)>& overwrite) {
  TProjectFile project;
  TDictionaryContent content;
  OpenProject(state.ProjectFileName, project, content);
  TDeveloperResult result;
  std::vector<int> columns;
  for (std::size_t c = 0; c < content.Languages.size(); ++c)
    if (c == 0 || content.Languages[c].Exchanged()) columns.push_back(static_cast<int>(c));
  // This test must come first: a project with only its native language has one column of one and
  // counts as complete, instead of failing the test for fewer than two.
  if (columns.size() == content.Languages.size()) {
    result.File = ExpandPath(project.State.DictionaryName, project.ProjectDirectory());
  } else if (columns.size() < 2) {
    throw EVxError(TranslateText("No language of the project came with the package"));
  } else {
    // Named after the first language behind the native one: columns 0 and 2 with German at 2 give
    // "German.gfd".
    result.File = project.ProjectDirectory() + "/" + content.Languages[static_cast<std::size_t>(columns[1])].Name + ".gfd";
    // A missing callback counts as a refusal. The result is then empty, its message included.
    if (platform::FileExists(result.File) && !(overwrite && overwrite(result.File))) return {};
    TDictionaryContent back;
    for (int c : columns) back.Languages.push_back(content.Languages[static_cast<std::size_t>(c)]);
    back.Locales = content.Locales;
    const TTranslationTable& from = *content.Table;
    TTranslationTable& to = *back.Table;
    to.SetComparisonLocale(from.ComparisonLocale());
    to.SetUnicode(from.Unicode());
    back.SetContextMode(content.ContextMode());
    to.SetUseContext(from.UseContext());
    // No row is left out, so row numbers and order match the source.
    for (int r = 0; r < from.RowCount(); ++r) {
      const int row = from.Unicode() ? to.AddWideRow(PickedRow(from.WideRow(r), columns))
                                     : to.AddAnsiRow(PickedRow(from.AnsiRow(r), columns));
      to.RowInfo(row) = from.RowInfo(r);
    }
    // The project must not be used after this move; its directory went into the file name above.
    TProjectFile target = std::move(project);
    target.State.DictionaryType = dtBinaryFile;
    target.State.FileType = 0;
    target.State.FileLayout = 0;
    target.State.GfdVersion = 3;
    target.State.DictionaryName = result.File;
    target.Tests.clear();
    // Only the dictionary is saved. The project file is not rewritten, so the settings changed on
    // target serve this one save.
    SaveGfdDictionary(target, back);
    result.Written = true;
  }
  result.Message = FormatText("Send %s file to the developer.", {result.File});
  return result;
}

std::string SupportRecordLine(const std::string& name, const std::string& description, const std::string& author,
                              double created) {
  // A day count such as 25569.5 becomes "25569.500000", which fits the buffer easily.
  char number[64];
  auto [end, ec] = std::to_chars(number, number + sizeof number, created, std::chars_format::fixed, 6);
  // A tab or line break inside a text would look like the end of a field or record, so each
  // becomes one space.
  auto clean = [](std::string s) {
    for (char& c : s)
      if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return s;
  };
  return "\t" + clean(name) + "\t" + clean(description) + "\t" + clean(author) + "\t" + std::string(number, end);
}

// Nests two archives in a copy of the setup program: the packed project and, if any tool file
// exists, the tools.
TPackageResult WriteInstaller(const ProjectState& state, const TPackageRequest& request,
                              const std::vector<std::string>& toolFiles, const std::string& programDirectory,
                              const std::function<void(int)>& progress) {
  // Checked before anything is packed, so a missing setup program costs no work and leaves no
  // files.
  const std::string setupBin = programDirectory + "/setup.bin";
  if (!platform::FileExists(setupBin))
    throw EInOutError(FormatText("Could not find the %s file!\r\nInstall Phrasedesk again.", {setupBin}));
  const std::string name = CheckedName(request);
  TempFolder temp;
  TPackageResult result;
  // The archive lies in the temporary folder and is read back into the resources before that
  // folder goes.
  result.Stored = PackDictionary(state, request, name, temp.Path() + "/dictionary.pd2", progress);
  std::vector<std::string> tools;
  for (const std::string& f : toolFiles)
    if (platform::FileExists(f)) tools.push_back(f);
  if (!tools.empty()) {
    TCompress c;
    // Files below the program directory (the help pages) keep their folders.
    const std::string below = programDirectory + "/";
    // With the program directory "/opt/app", "/opt/app/help/a.html" is stored as "help/a.html" and
    // "/srv/x.so" as "x.so". The slash at the end of below keeps "/opt/app2/x.so" from matching.
    c.OnCheckFile = [&below](std::string& path, TCProcessMode) {
      path = path.compare(0, below.size(), below) == 0 ? path.substr(below.size()) : ExtractFileName(path);
    };
    // The same callback has already followed the first archive, so it hears about both in turn.
    if (progress) c.OnShowProgress = [&](int& p) { progress(p); };
    c.AddFiles(temp.Path() + "/tool.pd3", tools, cmLh5);
  }
  // Days since 30 December 1899, the time of day as the fraction.
  const double now = static_cast<double>(std::time(nullptr)) / 86400.0 + 25569.0;
  platform::Resources res;
  res.Set("GLOTTAFORM", "SUPPORT", SupportRecordLine(name, request.Description, request.Author, now));
  res.Set("TCOMPRESS", "DICTIONARY", platform::ReadFileBytes(temp.Path() + "/dictionary.pd2"));
  if (!tools.empty()) res.Set("TCOMPRESS", "PHRASEDESK", platform::ReadFileBytes(temp.Path() + "/tool.pd3"));
  // Made after both archives are ready, so a failure in packing leaves nothing beside the target.
  const std::string scratch = ScratchBeside(request.PackageFile);
  try {
    // The program's bytes must be in place before the resources are added to them. The installed
    // setup.bin is only read.
    platform::WriteFileAtomic(scratch, platform::ReadFileBytes(setupBin));
    res.SaveInto(scratch);
    // The installer is a program: it alone gets the execute bits.
    RenameOver(scratch, request.PackageFile, 0777);
  } catch (...) {
    std::remove(scratch.c_str());
    throw;
  }
  result.Message = FormatText(
      "Exchange file created!\r\nSend the %s file to the translator.\r\nYou might want to send the Translator's Manual "
      "(linguist.pdf) as well.",
      {request.PackageFile});
  return result;
}

}  // namespace pd::exchange
