/*
 * Edits a copy of a project's scan file list, with one row for each entry. Add and Edit run a
 * TScanFileDialog and take its Entry after OK; each change goes to files_ first, and ShowList then
 * rebuilds the rows. Row numbers double as indexes into files_, so the two must keep the same
 * order. The caller reads the outcome from Files, while edited class lists are written back in
 * accept.
 */
#include "scanning/ui/ScanFilesDialog.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/Translate.h"
#include "scanning/DFMReader.h"
#include "scanning/SourceFile.h"
#include "scanning/ui/ScanFileDialog.h"
#include "scanning/ui/SelectScanFileDialog.h"
#include "scanning/ui/VclOptionsDialog.h"

namespace pd {

namespace {
// The description column, translated in its parts.
QString DescriptionText(const TScanFile& e) {
  // Both parts of a source file's description are translated separately; other entries have theirs
  // translated as one text.
  if (const auto* s = dynamic_cast<const TSourceFile*>(&e))
    return Tr(s->TagType == ttExcludeTagged ? "Exclude Tagged" : "Include Tagged") + " " +
           Tr(SourceFileTypeName(s->SourceFileType));
  return Tr(e.Description().c_str());
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(Tr(caption), parent);
  b->setObjectName(name);
  return b;
}
}  // namespace

TScanFilesDialog::TScanFilesDialog(const TScanFiles& files, const TVxDetectProperties* noDetect,
                                   TVclClassLists* classLists, QWidget* parent)
    : TBaseDialog("Scan Files", 305, parent), files_(files), noDetect_(noDetect), classLists_(classLists) {
  setObjectName("ScanFilesDialog");
  // Set on the copy, which is the list that MakeDefault later works on.
  files_.NoDetect = noDetect;
  auto* grid = new QGridLayout;
  list_ = new QTreeWidget(this);
  list_->setObjectName("FileList");
  list_->setRootIsDecorated(false);
  list_->setHeaderLabels({Tr("File"), Tr("Description")});
  list_->setMinimumSize(520, 220);
  list_->header()->resizeSection(0, 340);
  list_->installEventFilter(this);
  grid->addWidget(list_, 0, 0, 6, 1);
  auto* add = Button(this, "AddButton", "&Add...");
  edit_ = Button(this, "EditButton", "&Edit...");
  remove_ = Button(this, "RemoveButton", "Re&move");
  auto* defaults = Button(this, "DefaultButton", "&Default");
  options_ = Button(this, "OptionsButton", "&Options...");
  int row = 0;
  for (QPushButton* b : {add, edit_, remove_, defaults, options_}) grid->addWidget(b, row++, 1);
  grid->setRowStretch(row, 1);
  Content()->addLayout(grid);
  const int type = files.Project.ApplicationType;
  // The class lists are offered for application types 0 to 2 and hidden for others.
  options_->setVisible(type >= 0 && type <= 2);
  connect(add, &QPushButton::clicked, this, &TScanFilesDialog::AddClick);
  connect(edit_, &QPushButton::clicked, this, &TScanFilesDialog::EditClick);
  connect(remove_, &QPushButton::clicked, this, &TScanFilesDialog::RemoveClick);
  connect(defaults, &QPushButton::clicked, this, &TScanFilesDialog::DefaultClick);
  connect(options_, &QPushButton::clicked, this, [this] {
    // The first click copies the caller's lists, or starts with default ones if there are none.
    // Later clicks go on with the same copy, so earlier edits are kept.
    if (!editedLists_) editedLists_ = std::make_unique<TVclClassLists>(classLists_ ? *classLists_ : TVclClassLists());
    EditVclOptions(*editedLists_, this);
  });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &TScanFilesDialog::EditClick);
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
    const bool selected = !list_->selectedItems().isEmpty();
    edit_->setEnabled(selected);
    remove_->setEnabled(selected);
  });
  ShowList(-1);
}

TScanFilesDialog::~TScanFilesDialog() = default;

// Rebuilds the rows and selects the given one; -1 or an index past the end selects nothing. The
// buttons are then set from the actual selection.
void TScanFilesDialog::ShowList(int select) {
  list_->clear();
  for (int i = 0; i < files_.Count(); ++i) {
    const TScanFile& e = files_.Items(i);
    new QTreeWidgetItem(list_, {QString::fromStdString(e.AbsoluteMask()), DescriptionText(e)});
  }
  if (select >= 0 && select < files_.Count()) list_->setCurrentItem(list_->topLevelItem(select));
  const bool selected = !list_->selectedItems().isEmpty();
  edit_->setEnabled(selected);
  remove_->setEnabled(selected);
}

void TScanFilesDialog::AddClick() {
  TSelectScanFileDialog select(files_.Project, this);
  if (select.exec() != QDialog::Accepted) return;
  auto entry = select.Chosen();
  // Even an accepted selection may bring no entry, and the dialog below needs one to clone.
  if (!entry) return;
  TScanFileDialog dialog(*entry, noDetect_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  files_.Add(dialog.Entry());
  ShowList(files_.Count() - 1);
}

void TScanFilesDialog::EditClick() {
  const int index = list_->indexOfTopLevelItem(list_->currentItem());
  if (index < 0) return;
  TScanFileDialog dialog(files_.Items(index), noDetect_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // The edited clone takes the place of the old entry at the same index, so the order of the list
  // is kept.
  files_.Replace(index, dialog.Entry());
  ShowList(index);
}

void TScanFilesDialog::RemoveClick() {
  const int index = list_->indexOfTopLevelItem(list_->currentItem());
  if (index < 0) return;
  files_.Remove(index);
  // Selects the row that moved up, or the new last one: removing row 2 of three gives min(2, 1) =
  // 1. When the list becomes empty, the result is -1 and nothing is selected.
  ShowList(std::min(index, files_.Count() - 1));
}

void TScanFilesDialog::DefaultClick() {
  // The whole list is replaced, so any answer but Yes leaves it as it is.
  if (MessageText("This will remove the current scan files.\r\nDo you want to continue?", mtWarning, mbYes | mbNo) !=
      mrYes)
    return;
  files_.MakeDefault();
  ShowList(-1);
}

void TScanFilesDialog::accept() {
  // Runs on OK alone, so Cancel leaves the caller's lists unchanged. Without a click on Options
  // there is no copy to write back.
  if (editedLists_ && classLists_) *classLists_ = *editedLists_;
  TBaseDialog::accept();
}

bool TScanFilesDialog::eventFilter(QObject* watched, QEvent* event) {
  // Acts like the Remove button, and just like it needs a selected row; other keys go on to the
  // base class.
  if (watched == list_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && !list_->selectedItems().isEmpty()) {
    RemoveClick();
    return true;
  }
  return TBaseDialog::eventFilter(watched, event);
}

}  // namespace pd
