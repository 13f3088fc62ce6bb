#pragma once
// File open and save dialogs with a title, a filter list in the stored form
// "Text files (*.txt)|*.txt|All files (*.*)|*.*", a default extension and an initial name.
#include <QString>
#include <optional>
#include <string>

class QWidget;

namespace pd {

struct TFileDialogOptions {
  std::string Title;       // translated here
  std::string Filter;      // description|patterns|description|patterns...; descriptions translated
  std::string DefaultExt;  // without the dot; added to a typed name without extension
  std::string InitialName; // file name, may carry a directory
  std::string InitialDir;
  int FilterIndex = 1;     // 1-based, as the stored filters count
};

// "Text|*.txt;*.text|All|*.*" → "Text (*.txt *.text);;All (*.*)". A description that
// already ends with its patterns in parentheses is taken as it is.
QString QtFilterList(const std::string& filter);

// The chosen full path, or nothing when the user cancelled.
std::optional<std::string> OpenFileDialog(const TFileDialogOptions& options, QWidget* parent = nullptr);
std::optional<std::string> SaveFileDialog(const TFileDialogOptions& options, QWidget* parent = nullptr);

}  // namespace pd
