/*
 * Lets the user build and order the glossary list on clones, so the caller's own list stays as it
 * is. glossaries_ and the rows of list_ run in parallel: index i of one belongs to row i of the
 * other, and adding, removing and moving must change both in step. Adding and editing go through
 * RunGlossaryDialog(), which hands out a new glossary on OK, and Holds() tests it against the
 * sources already listed. Drawing a row opens its glossary to read the languages.
 */
#include "glossary/ui/GlossariesDialog.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "glossary/Glossaries.h"
#include "glossary/ui/GlossaryDialog.h"
#include "model/Translate.h"
#include "platform/Locale.h"

namespace pd {
namespace {

// An id without locale data is shown as its number. The country is added only for a sublanguage
// other than 0: 1033 is 1 * 1024 + 9 and can get one, while 9 alone shows just the language.
std::string LanguageName(int id) {
  const auto data = platform::Locale::Get(static_cast<platform::LCID>(id));
  if (!data || data->englishLanguageName.empty()) return std::to_string(id);
  std::string name = TranslateText(data->englishLanguageName);
  if (platform::SubLangId(static_cast<platform::LCID>(id)) != 0 && !data->englishCountryName.empty())
    name += " (" + TranslateText(data->englishCountryName) + ")";
  return name;
}

}  // namespace

std::string GlossaryLanguagesText(TGlossary& glossary) {
  std::string text;
  try {
    glossary.Open();
    const int n = glossary.LanguageCount();
    for (int i = 0; i < n; ++i) text += (text.empty() ? "" : ", ") + LanguageName(glossary.LanguageId(i));
  } catch (const std::exception&) {
    // A source that cannot be read shows no languages; translating names its fault.
  }
  // Closing has its own try, so that it also runs after a failed Open() and its error does not
  // cost the text already gathered.
  try {
    glossary.Close();
  } catch (const std::exception&) {
  }
  return text;
}

// The list is kept by reference for DirectoryClick(), so it has to outlive the dialog.
TGlossariesDialog::TGlossariesDialog(const TGlossaries& list, std::vector<TVxLocale> locales, QWidget* parent)
    : TBaseDialog("Glossaries", 220, parent), source_(list), locales_(std::move(locales)) {
  setObjectName("GlossariesDialog");
  auto* row = new QHBoxLayout;
  list_ = new QTreeWidget(this);
  list_->setObjectName("GlossaryList");
  list_->setRootIsDecorated(false);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setHeaderLabels({Tr("Name"), Tr("Languages")});
  list_->setMinimumSize(520, 240);
  list_->header()->resizeSection(0, 260);
  row->addWidget(list_);
  auto* buttons = new QVBoxLayout;
  const auto button = [&](const char* name, const char* caption, const char* hint) {
    auto* b = new QPushButton(Tr(caption), this);
    b->setObjectName(name);
    if (*hint) b->setToolTip(Tr(hint));
    buttons->addWidget(b);
    return b;
  };
  add_ = button("AddButton", "&Add...", "Adds a single glossary file to the list");
  directory_ = button("DirectoryButton", "&Directory...", "Adds all the glossary files that are in a directory to the list");
  edit_ = button("EditButton", "&Edit...", "");
  remove_ = button("RemoveButton", "&Remove", "");
  up_ = button("UpButton", "&Up", "");
  down_ = button("DownButton", "&Down", "");
  buttons->addStretch();
  row->addLayout(buttons);
  Content()->addLayout(row);
  connect(add_, &QPushButton::clicked, this, &TGlossariesDialog::AddClick);
  connect(directory_, &QPushButton::clicked, this, &TGlossariesDialog::DirectoryClick);
  connect(edit_, &QPushButton::clicked, this, &TGlossariesDialog::EditClick);
  connect(remove_, &QPushButton::clicked, this, &TGlossariesDialog::RemoveClick);
  connect(up_, &QPushButton::clicked, this, [this] { MoveClick(-1); });
  connect(down_, &QPushButton::clicked, this, [this] { MoveClick(1); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { EditClick(); });
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  for (const auto& g : list.List()) Append(g->Clone());
  if (!glossaries_.empty()) Select(0);
  // Needed for an empty list, where nothing gets selected and no selection signal comes.
  UpdateButtons();
}

TGlossariesDialog::~TGlossariesDialog() = default;

QPushButton* TGlossariesDialog::Button(const char* name) const { return findChild<QPushButton*>(name); }

// except is the row being edited, which would otherwise match itself; -1 leaves out none.
bool TGlossariesDialog::Holds(const TGlossary& g, int except) const {
  for (int i = 0; i < static_cast<int>(glossaries_.size()); ++i)
    if (i != except && glossaries_[static_cast<std::size_t>(i)]->SameSource(g)) return true;
  return false;
}

// The glossary goes in before the row is drawn, because ShowRow() reads it by the new row's index.
void TGlossariesDialog::Append(std::unique_ptr<TGlossary> g) {
  glossaries_.push_back(std::move(g));
  list_->addTopLevelItem(new QTreeWidgetItem);
  ShowRow(static_cast<int>(glossaries_.size()) - 1);
}

void TGlossariesDialog::ShowRow(int row) {
  TGlossary& g = *glossaries_[static_cast<std::size_t>(row)];
  QTreeWidgetItem* item = list_->topLevelItem(row);
  item->setText(0, QString::fromStdString(g.GetName()));
  item->setText(1, QString::fromStdString(GlossaryLanguagesText(g)));
}

// A row out of range is ignored, which RemoveClick() needs when the list becomes empty. The focus
// returns to the list so that the Delete key works after a button click.
void TGlossariesDialog::Select(int row) {
  if (row < 0 || row >= list_->topLevelItemCount()) return;
  list_->setCurrentItem(list_->topLevelItem(row));
  list_->topLevelItem(row)->setSelected(true);
  list_->setFocus();
}

// A current item need not be selected, so both are tested. Of three rows, row 0 has Up disabled
// and row 2 has Down disabled, as 2 + 1 is not below 3.
void TGlossariesDialog::UpdateButtons() {
  const auto* item = list_->currentItem();
  const int row = item && item->isSelected() ? list_->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) : -1;
  edit_->setEnabled(row >= 0);
  remove_->setEnabled(row >= 0);
  up_->setEnabled(row > 0);
  down_->setEnabled(row >= 0 && row + 1 < list_->topLevelItemCount());
}

// shown is null for a new glossary, and row is the place left out of the duplicate test. result is
// set only when true is returned.
bool TGlossariesDialog::RunGlossaryDialog(const TGlossary* shown, int row, std::unique_ptr<TGlossary>& result) {
  TGlossaryDialog dialog(locales_, this);
  dialog.Show(shown);
  dialog.Exists = [this, row](const TGlossary& g) { return Holds(g, row); };
  if (BeforeGlossaryDialog) BeforeGlossaryDialog(dialog);
  if (dialog.exec() != QDialog::Accepted) return false;
  result = dialog.Glossary();
  return true;
}

void TGlossariesDialog::AddClick() {
  std::unique_ptr<TGlossary> g;
  // The order of the tests matters: after Cancel g is still null and must not be dereferenced.
  if (RunGlossaryDialog(nullptr, -1, g) && !Holds(*g)) {
    Append(std::move(g));
    Select(list_->topLevelItemCount() - 1);
  }
  UpdateButtons();
}

void TGlossariesDialog::DirectoryClick() {
  std::optional<std::string> dir;
  if (ChooseDirectory) {
    dir = ChooseDirectory();
  } else {
    const QString chosen = QFileDialog::getExistingDirectory(this, Tr("Choose Directory"));
    if (!chosen.isEmpty()) dir = chosen.toStdString();
  }
  if (dir) {
    TGlossaries found;
    found.ProgramDirectory = source_.ProgramDirectory;
    found.CustomGlossaryFile = source_.CustomGlossaryFile;
    found.AddDefaultGlossaries(*dir);
    // Clones are taken because found owns its glossaries and ends with this block. Holds() also
    // sees rows appended earlier in the loop, so a source found twice is added once.
    for (const auto& g : found.List())
      if (!Holds(*g)) Append(g->Clone());
  }
  UpdateButtons();
}

// The accepted glossary takes the old one's index, so the order stays; on Cancel the old one is
// kept.
void TGlossariesDialog::EditClick() {
  const int row = list_->currentItem() ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
  if (row < 0) return;
  std::unique_ptr<TGlossary> g;
  if (RunGlossaryDialog(glossaries_[static_cast<std::size_t>(row)].get(), row, g)) {
    glossaries_[static_cast<std::size_t>(row)] = std::move(g);
    ShowRow(row);
  }
  UpdateButtons();
}

// takeTopLevelItem() hands over the item, hence the delete. Removing row 2 of rows 0 to 2 selects
// min(2, 1) = 1; removing the only row gives min(0, -1) = -1, which selects nothing.
void TGlossariesDialog::RemoveClick() {
  const int row = list_->currentItem() ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
  if (row < 0) return;
  glossaries_.erase(glossaries_.begin() + row);
  delete list_->takeTopLevelItem(row);
  Select(std::min(row, list_->topLevelItemCount() - 1));
  UpdateButtons();
}

// The rows stay in place and are redrawn after the swap. Without a current row, a step of 1 makes
// other 0, which is why row is tested separately.
void TGlossariesDialog::MoveClick(int step) {
  const int row = list_->currentItem() ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
  const int other = row + step;
  if (row < 0 || other < 0 || other >= list_->topLevelItemCount()) return;
  std::swap(glossaries_[static_cast<std::size_t>(row)], glossaries_[static_cast<std::size_t>(other)]);
  ShowRow(row);
  ShowRow(other);
  list_->clearSelection();
  Select(other);
  UpdateButtons();
}

// Delete removes a row only while the list has the focus; otherwise the key goes to the base
// dialog.
void TGlossariesDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete && list_->hasFocus()) {
    RemoveClick();
    return;
  }
  TBaseDialog::keyPressEvent(event);
}

}  // namespace pd
