#include "editor/ui/ExpandOptionsDialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "model/Test.h"
#include "model/Translate.h"

namespace pd {

bool ReadTestChar(QLineEdit* edit, char16_t& c) {
  const QString text = edit->text();
  if (text.isEmpty()) {
    MessageText(UiText("The character must not be null"), mtError, mbOK);
    edit->setFocus();
    return false;
  }
  const char16_t first = text.at(0).unicode();
  if (IsReservedTestChar(first)) {
    MessageText(UiText("The character must not be %, &, {, } or an apostrophe"), mtError, mbOK);
    edit->setFocus();
    return false;
  }
  c = first;
  return true;
}

TExpandOptionsDialog::TExpandOptionsDialog(const TExpandOptions& options, QWidget* parent)
    : TBaseDialog("Expand options", 14, parent), options_(options) {
  setObjectName("ExpandOptionsDialog");
  auto* group = new QGroupBox(Tr("Expand percentage"), this);
  auto* form = new QFormLayout(group);
  static const char* const kLabels[] = {"&1..5:", "&6..10:", "11..&20:", "21..&30:", "31..&50:", "&Over 50:"};
  for (std::size_t i = 0; i < percents_.size(); ++i) {
    auto* edit = new QLineEdit(group);
    edit->setObjectName(QStringLiteral("Percent%1Edit").arg(i));
    edit->setMaximumWidth(80);
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(new QLabel(QStringLiteral("%"), group));
    row->addStretch();
    auto* label = new QLabel(Tr(kLabels[i]), group);
    label->setBuddy(edit);
    form->addRow(label, row);
    percents_[i] = edit;
  }
  Content()->addWidget(group);
  auto* chars = new QFormLayout;
  expandChar_ = new QLineEdit(this);
  expandChar_->setObjectName("ExpandCharEdit");
  lastChar_ = new QLineEdit(this);
  lastChar_->setObjectName("LastCharEdit");
  for (QLineEdit* e : {expandChar_, lastChar_}) {
    e->setMaxLength(1);
    e->setMaximumWidth(40);
  }
  chars->addRow(Tr("&Expand character:"), expandChar_);
  chars->addRow(Tr("&Last character:"), lastChar_);
  Content()->addLayout(chars);
  auto* defaults = new QPushButton(Tr("&Default"), this);
  defaults->setObjectName("DefaultButton");
  connect(defaults, &QPushButton::clicked, this, &TExpandOptionsDialog::SetDefaults);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addWidget(defaults);
  buttonRow->addStretch();
  Content()->addLayout(buttonRow);
  Show(options);
}

void TExpandOptionsDialog::Show(const TExpandOptions& options) {
  for (std::size_t i = 0; i < percents_.size(); ++i) percents_[i]->setText(QString::number(options.Percents[i]));
  expandChar_->setText(QString(QChar(options.ExpandChar)));
  lastChar_->setText(QString(QChar(options.LastChar)));
}

void TExpandOptionsDialog::SetDefaults() {
  TExpandOptions defaults;
  defaults.Percents = kDefaultExpandPercents;
  Show(defaults);
}

void TExpandOptionsDialog::accept() {
  TExpandOptions read;
  for (std::size_t i = 0; i < percents_.size(); ++i) {
    bool ok = false;
    const int value = percents_[i]->text().trimmed().toInt(&ok);
    // Bounded: a larger stretch makes cells of megabytes.
    if (!ok || value < 0 || value > kMaxExpandPercent) {
      MessageText(UiText("The value is not a valid percent value"), mtError, mbOK);
      percents_[i]->setFocus();
      return;
    }
    read.Percents[i] = value;
  }
  if (!ReadTestChar(expandChar_, read.ExpandChar) || !ReadTestChar(lastChar_, read.LastChar)) return;
  options_ = read;
  TBaseDialog::accept();
}

}  // namespace pd
