/*
 * Lets the user choose which sub-languages of one language a column serves, and its default.
 * Entries are moved between the available and the selected list, not copied, and each carries its
 * sub-language number in the user role. Changed() runs after moves, selection changes and new
 * defaults, and brings default_, the label and the buttons in line with the lists. The column
 * itself is only read at construction; ApplyTo() writes the result.
 */
#include "locales/ui/SubLanguagesDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/LocaleConverter.h"
#include "model/Translate.h"
#include "platform/Error.h"

namespace pd {

TSubLanguagesDialog::TSubLanguagesDialog(const TVxEditLanguage& column, const std::vector<const TVxLocale*>& locales,
                                         QWidget* parent)
    : TBaseDialog(UiText("Sub languages"), 6, parent), default_(column.SubLanguage) {
  setObjectName("SubLanguagesDialog");
  available_ = new QListWidget(this);
  available_->setObjectName("AvailableList");
  available_->setSortingEnabled(true);
  selected_ = new QListWidget(this);
  selected_->setObjectName("SelectedList");
  for (QListWidget* l : {available_, selected_}) l->setMinimumSize(180, 180);
  for (const TVxLocale* locale : locales) {
    // Only positive numbers are offered, since the rest of the class treats a default of 0 or less
    // as not set.
    if (locale->PrimaryLanguage != column.PrimaryLanguage || locale->SubLanguage <= 0) continue;
    if (!available_->findItems(QString::fromStdString(locale->EnglishCountryName), Qt::MatchExactly).isEmpty()) continue;
    auto* item = new QListWidgetItem(QString::fromStdString(TranslateText(locale->EnglishCountryName)));
    item->setData(Qt::UserRole, locale->SubLanguage);
    available_->addItem(item);
  }
  // Follows the column's order, so selected_ starts in that order. The stored text is compared
  // with the decimal form of the number: "2" matches an entry holding 2.
  for (const std::string& text : column.SubLanguages) {
    for (int i = 0; i < available_->count(); ++i) {
      if (std::to_string(available_->item(i)->data(Qt::UserRole).toInt()) == text) {
        selected_->addItem(available_->takeItem(i));
        // takeItem() has shifted the rows behind it, so the scan stops and starts afresh for the
        // next text.
        break;
      }
    }
  }
  addButton_ = new QPushButton(Tr("&>>"), this);
  addButton_->setObjectName("AddButton");
  removeButton_ = new QPushButton(Tr("&<<"), this);
  removeButton_->setObjectName("RemoveButton");
  defaultButton_ = new QPushButton(QStringLiteral(">"), this);
  defaultButton_->setObjectName("DefaultButton");
  defaultLabel_ = new QLabel(this);
  defaultLabel_->setObjectName("DefaultLabel");

  auto* grid = new QGridLayout;
  auto* availableLabel = new QLabel(Tr("&Available:"), this);
  availableLabel->setBuddy(available_);
  grid->addWidget(availableLabel, 0, 0);
  // Spans two rows to stand as tall as the selected list and the default label together.
  grid->addWidget(available_, 1, 0, 2, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addStretch();
  buttons->addWidget(addButton_);
  buttons->addWidget(removeButton_);
  buttons->addWidget(defaultButton_);
  buttons->addStretch();
  grid->addLayout(buttons, 1, 1, 2, 1);
  auto* selectedLabel = new QLabel(Tr("&Sub languages:"), this);
  selectedLabel->setBuddy(selected_);
  grid->addWidget(selectedLabel, 0, 2);
  grid->addWidget(selected_, 1, 2);
  grid->addWidget(defaultLabel_, 2, 2);
  Content()->addLayout(grid);

  connect(addButton_, &QPushButton::clicked, this, &TSubLanguagesDialog::AddClick);
  connect(removeButton_, &QPushButton::clicked, this, &TSubLanguagesDialog::RemoveClick);
  connect(defaultButton_, &QPushButton::clicked, this, &TSubLanguagesDialog::DefaultClick);
  connect(available_, &QListWidget::itemDoubleClicked, this, [this] {
    if (selected_->count() == 0) DefaultClick();
  });
  // With entries selected, the default is picked here, by a double click on one of them;
  // DefaultButton serves only the empty case.
  connect(selected_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    default_ = item->data(Qt::UserRole).toInt();
    Changed();
  });
  for (QListWidget* l : {available_, selected_}) connect(l, &QListWidget::currentRowChanged, this, [this] { Changed(); });
  selected_->installEventFilter(this);
  // Settles the first state. It may already replace the column's default in default_ if that is
  // not among the selected entries.
  Changed();
}

// Returning true consumes the Delete key, so the list does not handle it as well. Without a
// current row Move() returns early and nothing is removed.
bool TSubLanguagesDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == selected_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    RemoveClick();
    return true;
  }
  return TBaseDialog::eventFilter(watched, event);
}

// Searches both lists, because the default may be in either. A number found in neither is shown as
// digits, so 9 gives "9".
QString TSubLanguagesDialog::CountryOf(int sub) const {
  for (QListWidget* l : {available_, selected_})
    for (int i = 0; i < l->count(); ++i)
      if (l->item(i)->data(Qt::UserRole).toInt() == sub) return l->item(i)->text();
  return QString::number(sub);
}

void TSubLanguagesDialog::Changed() {
  // The default is one of the served sub-languages while there are any.
  const std::vector<int> subs = SubLanguages();
  // With a default of 1 and selected entries 2 and 3, the default becomes 2. With nothing selected
  // the default stays as it is.
  if (!subs.empty() && std::find(subs.begin(), subs.end(), default_) == subs.end()) default_ = subs.front();
  defaultLabel_->setText(Tr("Default sub language:") + QLatin1Char(' ') + (default_ > 0 ? CountryOf(default_) : QString()));
  addButton_->setEnabled(available_->currentRow() >= 0);
  removeButton_->setEnabled(selected_->currentRow() >= 0);
  // A default can be taken from the available list only while no sub-language is selected;
  // otherwise the line above would replace it at once.
  defaultButton_->setEnabled(selected_->count() == 0 && available_->currentRow() >= 0);
}

// takeItem() hands the item over and addItem() passes ownership to the other list. It can also
// fire currentRowChanged, and so Changed(), while the item is in neither list; the closing
// Changed() corrects what that left.
void TSubLanguagesDialog::Move(QListWidget* from, QListWidget* to) {
  const int row = from->currentRow();
  if (row < 0) return;
  to->addItem(from->takeItem(row));
  to->setCurrentRow(to->count() - 1);
  // Keeps the same row so that repeated clicks walk through the list: taking row 2 of 3 leaves
  // min(2, 1) = 1.
  if (from->count() > 0) from->setCurrentRow(std::min(row, from->count() - 1));
  Changed();
}

void TSubLanguagesDialog::AddClick() { Move(available_, selected_); }
void TSubLanguagesDialog::RemoveClick() { Move(selected_, available_); }

void TSubLanguagesDialog::DefaultClick() {
  if (QListWidgetItem* item = available_->currentItem()) default_ = item->data(Qt::UserRole).toInt();
  Changed();
}

std::vector<int> TSubLanguagesDialog::SubLanguages() const {
  std::vector<int> subs;
  for (int i = 0; i < selected_->count(); ++i) subs.push_back(selected_->item(i)->data(Qt::UserRole).toInt());
  return subs;
}

// Rebuilds the column's sub-languages from selected_, in list order. A default of 0 or less leaves
// the column's own SubLanguage in place.
void TSubLanguagesDialog::ApplyTo(TVxEditLanguage& column) const {
  column.SubLanguages.clear();
  if (default_ > 0) column.SubLanguage = default_;
  for (const int sub : SubLanguages()) column.AddSubLanguage(sub);
  try {
    const std::string code = TVxLocaleConverter::IsoLanguageCode(column.PrimaryLanguage);
    if (code != "??" && code != "  ") column.LanguageCode = code;
    // The country follows the first served sub-language, and the default only when none is served.
    const int first = column.SubLanguages.empty() ? column.SubLanguage : column.FirstSubLanguage();
    const std::string country = TVxLocaleConverter::IsoCountryCode(column.PrimaryLanguage, first);
    if (country != "??" && country != "  ") column.CountryCode = country;
  } catch (const EVxError&) {
    // Without the table the codes stay as they were.
  }
  // Support and input method mode as a reset gives them; the edit font and view stay.
  TVxEditLanguage reset(static_cast<const TVxLanguage&>(column));
  // The cast above picks the constructor that takes the base type. A plain copy of the column
  // would bring along its present support and mode, and nothing would be reset.
  column.Supported = reset.Supported;
  column.ImeMode = reset.ImeMode;
}

}  // namespace pd
