/*
 * Lists the compose entries of a code page and lets the user change the key sequence of one at a
 * time. The list dialog works on its own copy of the entries, which its caller reads back through
 * Entries. A row's position in the tree is also its index in that copy, and editing depends on
 * this. The edit dialog changes no entry itself: it checks the typed keys on acceptance, and the
 * list dialog then fetches them and stores them.
 */
#include "glossary/ui/ComposeStringsDialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/Translate.h"
#include "model/UserInterface.h"

namespace pd {

namespace {

QString Char(char16_t c) { return QString(QChar(c)); }
// The length is passed along, so the text does not end at the first zero character.
QString KeysText(const WideString& k) { return QString::fromUtf16(k.data(), static_cast<qsizetype>(k.size())); }

// Works on a copy of the widget's font, so settings other than family and size carry over.
QFont ComposeFont(QFont font) {
  font.setFamily(QStringLiteral("Arial"));
  font.setPointSize(16);
  return font;
}

}  // namespace

// Keeps a reference to the entries, not a copy, so the vector must outlive the dialog and must not
// be replaced while it is open. An index out of range throws at the at() call below.
TComposeStringDialog::TComposeStringDialog(const std::vector<TComposeMapEntry>& entries, int index, int codePage,
                                           QWidget* parent)
    : TBaseDialog("Compose String", 24, parent), entries_(entries), index_(index), codePage_(codePage) {
  setObjectName("ComposeStringDialog");
  const TComposeMapEntry& e = entries_.at(static_cast<std::size_t>(index));
  auto* row = new QHBoxLayout;
  auto* charGroup = new QGroupBox(Tr("Character"), this);
  auto* charLayout = new QVBoxLayout(charGroup);
  auto* character = new QLabel(Char(e.Char), charGroup);
  character->setObjectName("CharacterLabel");
  character->setFont(ComposeFont(character->font()));
  character->setAlignment(Qt::AlignCenter);
  charLayout->addWidget(character);
  auto* codeGroup = new QGroupBox(Tr("Code"), this);
  auto* codeLayout = new QVBoxLayout(codeGroup);
  auto* code = new QLabel(QString::number(e.Code), codeGroup);
  code->setObjectName("CodeLabel");
  code->setAlignment(Qt::AlignCenter);
  codeLayout->addWidget(code);
  row->addWidget(charGroup);
  row->addWidget(codeGroup);
  Content()->addLayout(row);
  auto* keysRow = new QHBoxLayout;
  keys_ = new QLineEdit(KeysText(e.Keys), this);
  keys_->setObjectName("ComposeEdit");
  // The limit counts UTF-16 units, so a character outside the basic plane would use up both
  // places.
  keys_->setMaxLength(2);
  auto* label = new QLabel(Tr("&Compose chars"), this);
  // The buddy lets the label's mnemonic key move the focus to the edit field.
  label->setBuddy(keys_);
  keysRow->addWidget(label);
  keysRow->addWidget(keys_);
  Content()->addLayout(keysRow);
  // With the old keys selected, typing replaces them at once.
  keys_->selectAll();
  keys_->setFocus();
}

WideString TComposeStringDialog::Keys() const {
  // The string needs a name of its own: utf16() points into it, and it has to live until the
  // result is built.
  const QString s = keys_->text();
  return WideString(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size()));
}

// A message from the check keeps the dialog open, because the base accept is not reached. The
// result Accepted therefore means that the keys passed. The index goes along so that the check
// knows which entry is being edited.
void TComposeStringDialog::accept() {
  const std::string why = CheckComposeKeys(entries_, index_, Keys(), codePage_);
  if (!why.empty()) {
    UserInterface().MessageDlg(why, mtError, mbOK, 0);
    keys_->setFocus();
    return;
  }
  TBaseDialog::accept();
}

TComposeStringsDialog::TComposeStringsDialog(std::vector<TComposeMapEntry> entries, int codePage,
                                             const std::string& name, QWidget* parent)
    : TBaseDialog("Compose strings", 23, parent), entries_(std::move(entries)), codePage_(codePage) {
  setObjectName("ComposeStringsDialog");
  setWindowTitle(QString::fromStdString(FormatText("Compose Strings of the %s Code Page", {TranslateText(name)})));
  list_ = new QTreeWidget(this);
  list_->setObjectName("ComposeList");
  list_->setRootIsDecorated(false);
  list_->setColumnCount(3);
  list_->setHeaderLabels({Tr("Code"), Tr("Char"), Tr("Compose")});
  list_->setFont(ComposeFont(list_->font()));
  list_->setMinimumSize(360, 320);
  auto* row = new QHBoxLayout;
  row->addWidget(list_, 1);
  edit_ = new QPushButton(Tr("&Edit..."), this);
  edit_->setObjectName("EditButton");
  // No row is current yet; the currentItemChanged handler below switches the button with the
  // selection.
  edit_->setEnabled(false);
  auto* side = new QVBoxLayout;
  side->addWidget(edit_);
  side->addStretch(1);
  row->addLayout(side);
  Content()->addLayout(row);
  connect(edit_, &QPushButton::clicked, this, &TComposeStringsDialog::EditClick);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { EditClick(); });
  connect(list_, &QTreeWidget::currentItemChanged, this, [this] { edit_->setEnabled(list_->currentItem() != nullptr); });
  Fill();
}

void TComposeStringsDialog::Fill() {
  // Rows are added in the order of entries_ and the tree is not sorted. Sorting it would break the
  // match between row and index that EditClick uses.
  list_->clear();
  for (const auto& e : entries_)
    list_->addTopLevelItem(new QTreeWidgetItem({QString::number(e.Code), Char(e.Char), KeysText(e.Keys)}));
  // Comes after the rows are in, since the widths are measured from the contents.
  list_->header()->resizeSections(QHeaderView::ResizeToContents);
}

void TComposeStringsDialog::EditClick() {
  QTreeWidgetItem* item = list_->currentItem();
  // The method is public and also bound to double clicks, so it cannot count on the button's state
  // to ensure a current row.
  if (!item) return;
  const int index = list_->indexOfTopLevelItem(item);
  TComposeStringDialog dialog(entries_, index, codePage_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // The entry is changed once exec has returned, as the dialog reads entries_ for its check while
  // open. The entry and its visible row are both updated, without a refill that would lose the
  // current row.
  entries_[static_cast<std::size_t>(index)].Keys = dialog.Keys();
  item->setText(2, KeysText(dialog.Keys()));
}

}  // namespace pd
