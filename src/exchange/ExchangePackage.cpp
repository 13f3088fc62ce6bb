#include "exchange/ExchangePackage.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "editor/FilePaths.h"
#include "editor/MapFile.h"
#include "exchange/Compress.h"
#include "exchange/TempFile.h"
#include "model/Exceptions.h"
#include "model/Translate.h"
#include "platform/AtomicFile.h"
#include "platform/Resources.h"
#include "platform/Strings.h"

namespace pd::exchange {

namespace {

std::string LowerExt(const std::string& name) {
  std::string::size_type dot = name.find_last_of('.');
  std::string::size_type sep = name.find_last_of('/');
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return {};
  return AsciiLowerCopy(name.substr(dot));
}

// A unique folder of the system's temporary directory, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dicXXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) throw EInOutError(TranslateText("Cannot make a temporary folder"));
    path_ = name.data();
  }
  ~TempFolder() {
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
  std::string pattern = ExtractFileDir(target) + "/." + ExtractFileName(target) + ".XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  int fd = ::mkstemp(buf.data());
  if (fd < 0) throw EInOutError(FormatText("Cannot write file %s: %s", {target, std::string("mkstemp")}));
  ::close(fd);
  return buf.data();
}

void RenameOver(const std::string& from, const std::string& to, unsigned mode) {
  if (std::rename(from.c_str(), to.c_str()) != 0)
    throw EInOutError(FormatText("Cannot write file %s: %s", {to, std::string("rename")}));
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(to.c_str(), mode & ~mask);
}

// The dictionary, the deployed project and the map file (and the extra files) into archive.
std::vector<std::string> PackDictionary(const ProjectState& s, const TPackageRequest& request, const std::string& name,
                                        const std::string& archive, const std::function<void(int)>& progress) {
  // The project as the translator opens it: deployed, naming the dictionary it travels with.
  TempFolder temp;
  TProjectFile deployed;
  ReadProjectFile(s.ProjectFileName, deployed);
  deployed.State.Deployed = true;
  deployed.State.DictionaryName = ExtractFileName(s.DictionaryName);
  deployed.State.ProjectFileName = temp.Path() + "/" + name + ".pdp";
  WriteProjectFile(deployed);

  std::vector<std::string> files{s.DictionaryName, deployed.State.ProjectFileName, MapFileName(s.ProjectFileName)};
  for (const std::string& f : request.CustomFiles) files.push_back(f);
  if (request.IncludeExe && !s.ApplicationFile.empty() && platform::FileExists(s.ApplicationFile))
    files.push_back(s.ApplicationFile);
  const std::vector<std::string> required = files;
  TCompress c;
  c.OnCheckFile = [&](std::string& path, TCProcessMode) {
    std::string ext = LowerExt(path);
    std::string bare = ExtractFileName(path);
    if (ext == ".pdp" || ext == ".pdm") bare = name + ext;
    path = bare;
  };
  if (progress) c.OnShowProgress = [&](int& p) { progress(p); };
  std::vector<std::string> list = files;
  c.AddFiles(archive, list, cmLh5);
  // The three files the translator needs must all be there.
  for (std::size_t i = 0; i < 3; ++i) {
    std::string want = i == 0 ? ExtractFileName(required[0]) : name + (i == 1 ? ".pdp" : ".pdm");
    bool found = false;
    for (const std::string& l : list) found = found || SameFileName(l, want);
    if (!found) throw EInOutError(FormatText("The package cannot be made: %s could not be packed", {required[i]}));
  }
  return list;
}

std::string CheckedName(const TPackageRequest& request) {
  const std::string name = request.PackageName.empty() ? PackageNameOf(request.PackageFile) : request.PackageName;
  if (name.empty() || !UnsafeNameReason(name).empty() || name.find_first_of("\\/:") != std::string::npos)
    throw EInvalidEntryName(FormatText("The package name %s cannot be a file name", {name}));
  return name;
}

void RequireBinary(const ProjectState& s) {
  if (s.DictionaryType != dtBinaryFile)
    throw EVxNotImplemented(TranslateText(
        "Only projects whose dictionary is a binary file (.gfd) can be sent to a translator with this version"));
}

}  // namespace

TPackageResult WriteDictionaryPackage(const ProjectState& state, const TPackageRequest& request,
                                      const std::function<void(int)>& progress) {
  RequireBinary(state);
  const std::string name = CheckedName(request);
  const std::string packed = ScratchBeside(request.PackageFile);
  TPackageResult result;
  try {
    result.Stored = PackDictionary(state, request, name, packed, progress);
    RenameOver(packed, request.PackageFile, 0666);
  } catch (...) {
    std::remove(packed.c_str());
    throw;
  }
  result.Message = FormatText("Package file created!\r\nSend %s file to the translator.", {request.PackageFile});
  return result;
}

std::string SupportRecordLine(const std::string& name, const std::string& description, const std::string& author,
                              double created) {
  char number[64];
  auto [end, ec] = std::to_chars(number, number + sizeof number, created, std::chars_format::fixed, 6);
  auto clean = [](std::string s) {
    for (char& c : s)
      if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return s;
  };
  return "\t" + clean(name) + "\t" + clean(description) + "\t" + clean(author) + "\t" + std::string(number, end);
}

TPackageResult WriteInstaller(const ProjectState& state, const TPackageRequest& request,
                              const std::vector<std::string>& toolFiles, const std::string& programDirectory,
                              const std::function<void(int)>& progress) {
  RequireBinary(state);
  const std::string setupBin = programDirectory + "/setup.bin";
  if (!platform::FileExists(setupBin))
    throw EInOutError(FormatText("Could not find the %s file!\r\nInstall Phrasedesk again.", {setupBin}));
  const std::string name = CheckedName(request);
  TempFolder temp;
  TPackageResult result;
  result.Stored = PackDictionary(state, request, name, temp.Path() + "/dictionary.pd2", progress);
  std::vector<std::string> tools;
  for (const std::string& f : toolFiles)
    if (platform::FileExists(f)) tools.push_back(f);
  if (!tools.empty()) {
    TCompress c;
    c.OnCheckFile = [](std::string& path, TCProcessMode) { path = ExtractFileName(path); };
    if (progress) c.OnShowProgress = [&](int& p) { progress(p); };
    c.AddFiles(temp.Path() + "/tool.pd3", tools, cmLh5);
  }
  // Days since 30 December 1899, the time of day as the fraction.
  const double now = static_cast<double>(std::time(nullptr)) / 86400.0 + 25569.0;
  platform::Resources res;
  res.Set("GLOTTAFORM", "SUPPORT", SupportRecordLine(name, request.Description, request.Author, now));
  res.Set("TCOMPRESS", "DICTIONARY", platform::ReadFileBytes(temp.Path() + "/dictionary.pd2"));
  if (!tools.empty()) res.Set("TCOMPRESS", "PHRASEDESK", platform::ReadFileBytes(temp.Path() + "/tool.pd3"));
  const std::string scratch = ScratchBeside(request.PackageFile);
  try {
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
