#pragma once
// File names as the file system spells them. Stored names may be lower-cased (the
// application kinds whose names ignore case record them so); what the user sees is the
// name on disk: ".../Main.dfm", not ".../main.dfm". The stored form is never changed.
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pd {

class TRealFileNames {
 public:
  // Each component of the path looked up without regard to case in its directory, an
  // exact spelling first; from the first component that is not there on, the path stays
  // as written. A directory is read once, and again after it changed.
  std::string Resolve(std::string_view path);
  // A path without its extension (a source page's name): the directory resolved, and the
  // last component spelled as the first file whose name without extension matches it.
  std::string ResolveStem(std::string_view path);
  void Forget() { directories_.clear(); }

  // While a batch is open the file system is taken to hold still: a directory is looked at
  // once and a resolved directory is remembered, so that a thousand names in a few
  // directories cost a thousand look-ups, not one for every component of each. Batches nest.
  void BeginBatch() { ++batch_; }
  void EndBatch();

 private:
  struct TDirectory {
    std::filesystem::file_time_type Changed;
    std::unordered_map<std::string, std::vector<std::string>> ByFoldedName;
    // The same names by their folded stems, so that a page's name costs no walk through
    // a directory of thousands of files.
    std::unordered_map<std::string, std::vector<std::string>> ByFoldedStem;
  };
  struct TResolved {
    std::string Path;
    bool Whole = false;  // false: a component was not on disk, the rest is as written
  };
  const std::string* Find(const std::string& directory, const std::string& name);
  TDirectory& Read(const std::string& directory);
  // From the component at pos on; out is the resolved part before it, directory the
  // directory that component lies in.
  TResolved ResolveFrom(std::string_view path, std::size_t pos, std::string out, std::string directory);
  const TResolved& ResolvedDirectory(std::string_view directory);

  std::unordered_map<std::string, TDirectory> directories_;
  int batch_ = 0;
  std::unordered_map<std::string, TResolved> resolvedDirectories_;
  std::unordered_map<std::string, bool> checked_;
};

// A batch of the program's cache for as long as it lives.
class TRealFileNameBatch {
 public:
  TRealFileNameBatch();
  ~TRealFileNameBatch();
  TRealFileNameBatch(const TRealFileNameBatch&) = delete;
  TRealFileNameBatch& operator=(const TRealFileNameBatch&) = delete;
};

// Through the one cache of the program.
std::string RealFileName(std::string_view path);
std::string RealFileStem(std::string_view path);

}  // namespace pd
