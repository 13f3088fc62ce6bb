#pragma once
// "Scan Files": the project's scan file list, edited on clones; OK hands the new list over.
#include "editor/ui/BaseDialog.h"
#include "scanning/ScanFiles.h"

class QPushButton;
class QTreeWidget;

namespace pd {

class TVxDetectProperties;
struct TVclClassLists;

class TScanFilesDialog : public TBaseDialog {
  Q_OBJECT
 public:
  // classLists (may be absent) is what "&Options..." edits; taken over on OK.
  TScanFilesDialog(const TScanFiles& files, const TVxDetectProperties* noDetect, TVclClassLists* classLists,
                   QWidget* parent = nullptr);
  ~TScanFilesDialog() override;

  const TScanFiles& Files() const { return files_; }
  QTreeWidget* FileList() const { return list_; }
  QPushButton* EditButton() const { return edit_; }
  QPushButton* RemoveButton() const { return remove_; }
  QPushButton* OptionsButton() const { return options_; }

  void AddClick();
  void EditClick();
  void RemoveClick();
  void DefaultClick();
  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowList(int select);

  TScanFiles files_;
  const TVxDetectProperties* noDetect_;
  TVclClassLists* classLists_;
  std::unique_ptr<TVclClassLists> editedLists_;
  QTreeWidget* list_;
  QPushButton* edit_;
  QPushButton* remove_;
  QPushButton* options_;
};

}  // namespace pd
