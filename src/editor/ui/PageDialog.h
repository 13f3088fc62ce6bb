#pragma once
// Edits what the translator is told about a source page: its name, a description and
// screen shots of the form. For a deployed dictionary it only shows them.
#include <string>
#include <vector>

#include "editor/ui/BaseDialog.h"

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace pd {

class TSourcePage;
class TPageInfoForm;

class TPageDialog : public TBaseDialog {
  Q_OBJECT
 public:
  TPageDialog(const TSourcePage& page, bool readOnly, QWidget* parent = nullptr);
  ~TPageDialog() override;

  // The edited values into the page.
  void Apply(TSourcePage& page) const;
  std::vector<std::string> Images() const;

  // The clipboard's picture saved as the page's file name + ".bmp" and added.
  void PasteImage();
  void AddImage(const std::string& fileName);
  void RemoveImage();
  void MoveImage(int delta);
  void View();

  QLineEdit* NameEdit() const { return name_; }
  QPlainTextEdit* DescriptionEdit() const { return description_; }
  QListWidget* ImageList() const { return images_; }

 private:
  void UpdateButtons();

  std::string fileName_;
  std::string baseDirectory_;
  bool readOnly_;
  QLineEdit* name_;
  QPlainTextEdit* description_;
  QListWidget* images_;
  QPushButton* add_;
  QPushButton* remove_;
  QPushButton* up_;
  QPushButton* down_;
  QPushButton* paste_;
  QPushButton* view_;
  TPageInfoForm* viewer_ = nullptr;
};

}  // namespace pd
