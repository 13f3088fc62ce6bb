/*
 * Lets a user choose the owner of a dictionary and the users who may use it, from a list of server
 * users. The constructor copies the records and shows them in the same order, so a row of the
 * available list leads straight to its record. The button handlers change only the widgets, and
 * UpdateButtons follows each change to decide which moves are allowed next. Nothing is sent to the
 * server here: the caller reads Owner and Users after the dialog has been accepted. The derived
 * dialog adds a description line to the same grid.
 */
#include "server/ui/DictionaryAccessDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/Translate.h"
#include "server/ServerManager.h"

namespace pd {

TDictionaryAccessDialog::TDictionaryAccessDialog(const std::vector<TGDSUserRecord>& available,
                                                 const std::string& owner, const std::vector<std::string>& users,
                                                 QWidget* parent, const char* caption)
    : TBaseDialog(caption ? caption : UiText("Dictionary Access Rights"), 312, parent), records_(available) {
  setObjectName("DictionaryAccessDialog");
  grid_ = new QGridLayout;
  available_ = new QListWidget(this);
  available_->setObjectName("AvailableList");
  // Row i must show records_[i], since the handlers and UpdateButtons use the row as an index.
  // Sorting the list or leaving out a record would pick the wrong user. The shown text also
  // carries the type, so it cannot serve as the name.
  for (const TGDSUserRecord& u : records_)
    available_->addItem(QStringLiteral("%1 (%2)").arg(QString::fromStdString(u.Name), Tr(UserTypeName(u.Type))));
  users_ = new QListWidget(this);
  users_->setObjectName("UsersList");
  for (const std::string& u : users) users_->addItem(QString::fromStdString(u));
  owner_ = new QLineEdit(QString::fromStdString(owner), this);
  owner_->setObjectName("OwnerEdit");
  owner_->setReadOnly(true);
  ownerButton_ = new QPushButton(QStringLiteral(">>"), this);
  ownerButton_->setObjectName("OwnerButton");
  grantButton_ = new QPushButton(Tr("&>>"), this);
  grantButton_->setObjectName("GrantButton");
  ungrantButton_ = new QPushButton(Tr("&<<"), this);
  ungrantButton_->setObjectName("UngrantButton");
  auto* availableLabel = new QLabel(Tr("&Available users:"), this);
  availableLabel->setBuddy(available_);
  auto* ownerLabel = new QLabel(Tr("&Owner:"), this);
  ownerLabel->setBuddy(owner_);
  auto* usersLabel = new QLabel(Tr("&Dictionary users:"), this);
  usersLabel->setBuddy(users_);
  grid_->addWidget(availableLabel, 0, 0);
  // The list spans rows 1 to 4 beside the owner and the dictionary users, which leaves row 5
  // onwards free for derived dialogs.
  grid_->addWidget(available_, 1, 0, 4, 1);
  grid_->addWidget(ownerButton_, 1, 1);
  grid_->addWidget(ownerLabel, 0, 2);
  grid_->addWidget(owner_, 1, 2);
  grid_->addWidget(grantButton_, 3, 1);
  grid_->addWidget(ungrantButton_, 4, 1);
  grid_->addWidget(usersLabel, 2, 2);
  grid_->addWidget(users_, 3, 2, 2, 1);
  Content()->addLayout(grid_);
  // The row signal also comes when a selection is lost, so the buttons are disabled again then.
  connect(available_, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  connect(users_, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  connect(ownerButton_, &QPushButton::clicked, this, [this] {
    const int row = available_->currentRow();
    if (row < 0) return;
    // The name comes from the record because the list text has the type appended, as in "anna
    // (...)".
    owner_->setText(QString::fromStdString(records_[static_cast<std::size_t>(row)].Name));
    UpdateButtons();
  });
  connect(grantButton_, &QPushButton::clicked, this, [this] {
    const int row = available_->currentRow();
    if (row < 0) return;
    const QString name = QString::fromStdString(records_[static_cast<std::size_t>(row)].Name);
    // The exact, case-sensitive search keeps a name from being added twice; "Anna" and "anna"
    // count as different users.
    if (users_->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) users_->addItem(name);
    UpdateButtons();
  });
  connect(ungrantButton_, &QPushButton::clicked, this, [this] {
    // takeItem hands the item over to the caller, so it has to be deleted here. Without a current
    // row it returns null, and deleting null does nothing.
    delete users_->takeItem(users_->currentRow());
    UpdateButtons();
  });
  // No signal has set the button states yet, so they are worked out once by hand.
  UpdateButtons();
}

void TDictionaryAccessDialog::UpdateButtons() {
  const int row = available_->currentRow();
  const TGDSUserRecord* selected = row >= 0 ? &records_[static_cast<std::size_t>(row)] : nullptr;
  // A user of type 1 cannot be made owner; types 2 and 3 can.
  ownerButton_->setEnabled(selected && selected->Type > 1);
  // The current owner cannot be added to the users. As this depends on the owner field, the owner
  // button's handler has to call this method after changing it.
  grantButton_->setEnabled(selected && QString::fromStdString(selected->Name) != owner_->text());
  ungrantButton_->setEnabled(users_->currentRow() >= 0);
}

std::string TDictionaryAccessDialog::Owner() const { return owner_->text().toStdString(); }

// The names are returned in list order: those passed in first, then the ones granted, less any
// removed.
std::vector<std::string> TDictionaryAccessDialog::Users() const {
  std::vector<std::string> out;
  for (int i = 0; i < users_->count(); ++i) out.push_back(users_->item(i)->text().toStdString());
  return out;
}

TDictionaryInfoDialog::TDictionaryInfoDialog(const std::vector<TGDSUserRecord>& available,
                                             const std::string& description, const std::string& owner,
                                             const std::vector<std::string>& users, QWidget* parent)
    : TDictionaryAccessDialog(available, owner, users, parent, UiText("Dictionary Info")) {
  // Replaces the object name set by the base constructor, which has already run.
  setObjectName("DictionaryInfoDialog");
  description_ = new QLineEdit(QString::fromStdString(description), this);
  description_->setObjectName("DescriptionEdit");
  auto* label = new QLabel(Tr("&Description:"), this);
  label->setBuddy(description_);
  // The base layout fills rows 0 to 4, so the description goes into rows 5 and 6, with the field
  // across all three columns.
  Grid()->addWidget(label, 5, 0);
  Grid()->addWidget(description_, 6, 0, 1, 3);
}

std::string TDictionaryInfoDialog::Description() const { return description_->text().toStdString(); }

}  // namespace pd
