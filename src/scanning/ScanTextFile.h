#pragma once
// A scan file entry of delimited text files: the chosen fields of every line are strings.
// (TVxTextFile of TextFile.h is the text file reader; this is the entry kind.)
#include "scanning/ScanFile.h"

namespace pd {

class TTextFile : public TScanFile {
 public:
  explicit TTextFile(TScanProject project) : TScanFile(std::move(project)) {}

  // Decimal digits of the fields taken, numbered from 0; empty takes every field.
  std::string Indexes;
  // The separator's character code, read as a decimal number (0 when not a number).
  std::string Separator = "9";

  void SetDefaults() override;
  std::unique_ptr<TScanFile> Clone() const override { return std::make_unique<TTextFile>(*this); }
  int ExtensionCount() const override { return 1; }
  std::string Extension(int) const override { return "txt"; }
  std::string Description() const override { return "Text file"; }
  void SaveTo(TIniSection& section) const override;
  void LoadFrom(const TIniSection& section) override;
  const char* TypeName() const override { return "TextFile"; }

  char SeparatorChar() const;
  bool TakesField(int index) const;
};

}  // namespace pd
