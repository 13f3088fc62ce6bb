#pragma once
// File > Export... into an exchange file: the languages to export, the format and the file.
// A format of one language per file writes a file per language beside the name chosen.
#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace pd {

struct TFileDialogOptions;

class TExportFileDialog : public QDialog {
  Q_OBJECT

 public:
  // The result of "Dictionary copy...": the copy into another storage, by the wizard.
  static constexpr int kDictionaryCopy = 2;
  // languages: the English names of the columns from 1 on.
  TExportFileDialog(const std::vector<std::string>& languages, std::string initialName,
                    std::function<std::optional<std::string>(const TFileDialogOptions&)> saveDialog,
                    QWidget* parent = nullptr);

  // Columns (from 1) chosen, in column order.
  std::vector<int> Columns() const;
  // The file name with the chosen format's extension.
  std::string FileName() const;

  QListWidget* ExportLanguages() const { return languages_; }
  QComboBox* FormatCombo() const { return format_; }
  QLineEdit* FileEdit() const { return file_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* DictionaryCopyButton() const { return copy_; }

 private:
  void Validate();
  void FormatChanged();

  std::function<std::optional<std::string>(const TFileDialogOptions&)> saveDialog_;
  QListWidget* languages_;
  QComboBox* format_;
  QLineEdit* file_;
  QPushButton* ok_;
  QPushButton* copy_;
};

}  // namespace pd
