/*
 * Expands a package beside itself in stages, so that refusals and questions come before the first
 * write. ExpandPackage scans the entry names, refuses bad ones, settles the project's base name,
 * asks about other existing files, and then expands the selected entries. The local function
 * targetOf maps entry names to paths for the questions and for the expansion alike. Last, the
 * project file is corrected if its dictionary was renamed.
 */
#include "exchange/OpenPackage.h"

#include "editor/FilePaths.h"
#include "editor/ProjectFile.h"
#include "exchange/Compress.h"
#include "model/Exceptions.h"
#include "model/Translate.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Strings.h"

namespace pd::exchange {

namespace {

// Extension in lower case with its dot, "Demo.PDP" giving ".pdp". A dot in a folder name does not
// count: "a.b/readme" has none.
std::string LowerExt(const std::string& name) {
  std::string::size_type dot = name.find_last_of('.');
  std::string::size_type sep = name.find_last_of("\\/");
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return {};
  return AsciiLowerCopy(name.substr(dot));
}

// Expects the lower-case form that LowerExt returns.
bool IsProjectTrio(const std::string& ext) { return ext == ".pdp" || ext == ".pdm" || ext == ".gfd"; }

}  // namespace

// Without a user interface in the hooks no question is asked and existing files are overwritten.
TExpandedPackage ExpandPackage(const std::string& packageFile, const TOpenPackageHooks& hooks) {
  const int cp = platform::CodePage::SystemAnsiCodePage();
  const std::string dir = ExtractFileDir(packageFile);
  TCompressedFileList entries;
  {
    // The block closes the file after the scan; it is opened again for the expansion.
    platform::FileStream in(packageFile);
    TCompress scan;
    scan.ScanArchive(in, entries);
  }
  // The names decide whether anything is written at all.
  std::vector<std::string> names;
  std::string refused;
  std::string storedGfd, storedPdp;
  for (auto& [stored, info] : entries) {
    std::string name = platform::CodePage::ToUtf8(stored, cp);
    std::string reason = UnsafeNameReason(name);
    // Gathers each refused name with its reason, so that one message reports them together.
    if (!reason.empty()) refused += (refused.empty() ? "" : ", ") + ("\"" + name + "\" (" + reason + ")");
    for (char& c : name)
      if (c == '\\') c = '/';
    // The first such file at the package's top level counts; one in a subfolder is an ordinary
    // file.
    if (LowerExt(name) == ".gfd" && storedGfd.empty() && name.find('/') == std::string::npos) storedGfd = name;
    if (LowerExt(name) == ".pdp" && storedPdp.empty() && name.find('/') == std::string::npos) storedPdp = name;
    // Keeps names parallel to entries: the selection below relies on equal indexes.
    names.push_back(name);
  }
  if (!refused.empty())
    throw EInvalidEntryName(FormatText("The package %s is not opened: its names lead out of its folder: %s",
                                       {packageFile, refused}));
  if (storedPdp.empty()) throw EInvalidEntryName(FormatText("The package %s holds no project file", {packageFile}));

  // The project's files take the base name; another one when the user keeps the old files.
  std::string base = RemoveFileExt(packageFile);
  // Captures base by reference, so a name picked later takes effect at once. With the package
  // "p/app.gfp", "demo.pdp" goes to "p/app.pdp" and "docs/a.txt" to "p/docs/a.txt".
  auto targetOf = [&](const std::string& name) {
    if (name.find('/') == std::string::npos && IsProjectTrio(LowerExt(name))) return base + LowerExt(name);
    return dir + "/" + name;
  };
  // A newly chosen base name may collide as well, so the check restarts from the first file until
  // a pass finds no refused overwrite.
  for (bool again = true; again;) {
    again = false;
    for (const std::string& name : names) {
      if (!IsProjectTrio(LowerExt(name)) || name.find('/') != std::string::npos) continue;
      const std::string target = targetOf(name);
      if (!platform::FileExists(target)) continue;
      int answer = hooks.Ui ? hooks.Ui->MessageDlg(
                                  FormatText("The dictionary file %s already exists!\r\nDo you want to overwrite?", {target}),
                                  mtWarning, mbYes | mbNo, 0)
                            : mrYes;
      if (answer == mrYes) continue;
      std::optional<std::string> chosen = hooks.ChooseProjectName ? hooks.ChooseProjectName(base + ".pdp") : std::nullopt;
      // A cancelled dialog or an absent hook abandons the open with nothing written.
      if (!chosen) throw EVxCancelled();
      base = RemoveFileExt(*chosen);
      again = true;
      break;
    }
  }
  // Every other file it would replace is asked about too.
  std::vector<std::string> selection;
  TExpandedPackage result;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string target = targetOf(names[i]);
    // The project's own files were settled by the loop above and are not asked about twice.
    bool trio = names[i].find('/') == std::string::npos && IsProjectTrio(LowerExt(names[i]));
    if (!trio && platform::FileExists(target) && hooks.Ui) {
      int answer = hooks.Ui->MessageDlg(FormatText("The file %s already exists!\r\nDo you want to overwrite?", {target}),
                                        mtWarning, mbYes | mbNo | mbCancel, 0);
      if (answer == mrCancel) throw EVxCancelled();
      if (answer == mrNo) {
        result.Kept.push_back(target);
        continue;
      }
    }
    // Takes the name as stored in the archive, not the converted one, since the expansion selects
    // by it.
    selection.push_back(entries[i].first);
  }

  TCompress x;
  x.SetTargetPath(dir);
  x.MakeDirectories = true;
  // Redirects each file to the path the questions were about; without this the project's files
  // would keep their packed names.
  x.OnCheckFile = [&](std::string& path, TCProcessMode) {
    std::string name = path.substr(x.TargetPath().size());
    path = targetOf(name);
  };
  {
    platform::FileStream in(packageFile);
    x.ExpandArchive(in, &selection);
  }
  result.Written = selection;
  // A partly expanded package counts as a failure, so the caller gets no project to open.
  if (!x.Skipped().empty()) {
    std::string list;
    for (const TSkippedFile& s : x.Skipped()) list += (list.empty() ? "" : ", ") + s.Name + " (" + s.Reason + ")";
    throw EInOutError(FormatText("The package %s was not expanded whole; not written: %s", {packageFile, list}));
  }
  result.ProjectFile = base + ".pdp";

  // Under another base name the project still names the dictionary it was packed with.
  if (!storedGfd.empty() && !SameFileName(ExtractFileName(base + ".gfd"), storedGfd)) {
    TProjectFile project;
    ReadProjectFile(result.ProjectFile, project);
    if (project.State.DictionaryType == dtBinaryFile &&
        SameFileName(ExtractFileName(project.State.DictionaryName), storedGfd)) {
      project.State.DictionaryName = base + ".gfd";
      WriteProjectFile(project);
    }
  }
  return result;
}

}  // namespace pd::exchange
