#include "exchange/ExchangePackage.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "editor/FilePaths.h"
#include "editor/MapFile.h"
#include "exchange/Compress.h"
#include "exchange/TempFile.h"
#include "model/Exceptions.h"
#include "model/Translate.h"
#include "platform/AtomicFile.h"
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

TPackageResult WriteDictionaryPackage(const ProjectState& state, const TPackageRequest& request,
                                      const std::function<void(int)>& progress) {
  const ProjectState& s = state;
  if (s.DictionaryType != dtBinaryFile)
    throw EVxNotImplemented(TranslateText(
        "Only projects whose dictionary is a binary file (.gfd) can be sent to a translator with this version"));
  const std::string name = request.PackageName.empty() ? PackageNameOf(request.PackageFile) : request.PackageName;
  if (name.empty() || !UnsafeNameReason(name).empty() || name.find_first_of("\\/") != std::string::npos)
    throw EInvalidEntryName(FormatText("The package name %s cannot be a file name", {name}));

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

  std::filesystem::create_directories(std::filesystem::path(request.PackageFile).parent_path());
  // Written under a unique name beside it and renamed once whole.
  std::string pattern = ExtractFileDir(request.PackageFile) + "/." + ExtractFileName(request.PackageFile) + ".XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  int fd = ::mkstemp(buf.data());
  if (fd < 0) throw EInOutError(FormatText("Cannot write file %s: %s", {request.PackageFile, std::string("mkstemp")}));
  ::close(fd);
  const std::string packed = buf.data();
  TCompress c;
  c.OnCheckFile = [&](std::string& path, TCProcessMode) {
    std::string ext = LowerExt(path);
    std::string bare = ExtractFileName(path);
    if (ext == ".pdp" || ext == ".pdm") bare = name + ext;
    path = bare;
  };
  if (progress) c.OnShowProgress = [&](int& p) { progress(p); };
  std::vector<std::string> list = files;
  try {
    c.AddFiles(packed, list, cmLh5);
    // The three files the translator needs must all be there.
    for (std::size_t i = 0; i < 3; ++i) {
      std::string want = i == 0 ? ExtractFileName(required[0]) : name + (i == 1 ? ".pdp" : ".pdm");
      bool found = false;
      for (const std::string& l : list) found = found || SameFileName(l, want);
      if (!found) throw EInOutError(FormatText("The package cannot be made: %s could not be packed", {required[i]}));
    }
    if (std::rename(packed.c_str(), request.PackageFile.c_str()) != 0)
      throw EInOutError(FormatText("Cannot write file %s: %s", {request.PackageFile, std::string("rename")}));
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(request.PackageFile.c_str(), 0666 & ~mask);
  } catch (...) {
    std::remove(packed.c_str());
    throw;
  }
  TPackageResult result;
  result.Stored = list;
  result.Message = FormatText("Package file created!\r\nSend %s file to the translator.", {request.PackageFile});
  return result;
}

}  // namespace pd::exchange
