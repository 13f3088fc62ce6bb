/*
 * Asks the user which of several glossary answers to use and returns the choice as one integer.
 * Choose runs the dialog modally; the constructor lists the answers in the order of Results, so a
 * row number is also an index into them. Each change of row goes through ShowGlossary, which names
 * the glossary behind the current answer.
 */
#include "glossary/ui/SelectDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/Translate.h"
#include "platform/CodePage.h"

namespace pd {
namespace {

// Result code for done(), distinct from QDialog::Accepted (1) and QDialog::Rejected (0), so that
// Choose can tell Skip from Cancel.
constexpr int kSkipped = 100;

QString Text(std::u16string_view s) { return QString::fromStdString(platform::CodePage::WideToUtf8(s)); }

}  // namespace

// The question is kept by reference, so the caller's object must outlive the dialog.
TSelectDialog::TSelectDialog(const TGlossaryString& question, QWidget* parent)
    : TBaseDialog("Select Translation", 222, parent), question_(question) {
  setObjectName("SelectDialog");
  Content()->addWidget(new QLabel(Tr("There exist several translations for the following string:"), this));
  // Plain text: every "&" shows as itself, none marks a hotkey.
  auto* key = new QLabel(Text(question.Key), this);
  key->setObjectName("KeyLabel");
  key->setTextFormat(Qt::PlainText);
  QFont bold = key->font();
  bold.setBold(true);
  key->setFont(bold);
  Content()->addWidget(key);
  auto* caption = new QLabel(Tr("&Select the translation that you want to use:"), this);
  Content()->addWidget(caption);
  list_ = new QListWidget(this);
  list_->setObjectName("TranslationList");
  for (const auto& r : question.Results) list_->addItem(Text(r.Text));
  list_->setCurrentRow(0);
  list_->setMinimumSize(380, 140);
  caption->setBuddy(list_);
  Content()->addWidget(list_);
  glossary_ = new QLabel(this);
  glossary_->setObjectName("GlossaryLabel");
  glossary_->setTextFormat(Qt::PlainText);
  Content()->addWidget(glossary_);
  skip_ = Buttons()->addButton(Tr("&Skip"), QDialogButtonBox::ActionRole);
  skip_->setObjectName("SkipButton");
  connect(skip_, &QPushButton::clicked, this, [this] { done(kSkipped); });
  connect(list_, &QListWidget::currentRowChanged, this, [this] { ShowGlossary(); });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
  // Row 0 was selected before the signal was connected, so the label needs this first call.
  ShowGlossary();
  list_->setFocus();
}

int TSelectDialog::Selected() const { return list_->currentRow(); }

// With no current row, or an answer without a glossary, the name is empty and the label shows its
// caption alone.
void TSelectDialog::ShowGlossary() {
  const int i = list_->currentRow();
  std::string name;
  if (i >= 0 && i < static_cast<int>(question_.Results.size()) && question_.Results[static_cast<std::size_t>(i)].Glossary)
    name = question_.Results[static_cast<std::size_t>(i)].Glossary->GetName();
  glossary_->setText(QString::fromStdString(FormatText("Glossary name: %s", {name})));
}

int TSelectDialog::Choose(const TGlossaryString& question, QWidget* parent) {
  TSelectDialog dialog(question, parent);
  const int result = dialog.exec();
  if (result == QDialog::Accepted) return dialog.Selected();
  return result == kSkipped ? -1 : -2;
}

}  // namespace pd
