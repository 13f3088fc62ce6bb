/*
 * Lets the user edit the program's options and hands the result back on request. The constructor
 * copies the settings into the widgets, and Apply copies the widgets into a settings object, so
 * nothing changes until the caller calls Apply. The language travels as the item data of its combo
 * box: -1 for the default, otherwise the position in the dictionary's language list.
 */
#include "editor/ui/OptionsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/Settings.h"
#include "editor/ui/UiLanguageDialog.h"
#include "model/Dictionary.h"
#include "platform/Strings.h"

namespace pd {

TOptionsDialog::TOptionsDialog(const TSettings& settings, TVxDictionary* uiDictionary, QWidget* parent)
    : TBaseDialog("Options", 710, parent) {
  setObjectName("OptionsDialog");
  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);

  language_ = new QComboBox(this);
  language_->setObjectName("LanguageCombo");
  language_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // "Default" follows the user's locale; then the languages of the dictionary that
  // translates the program, each in its own name.
  language_->addItem(Tr("Default"), -1);
  // With no dictionary, or an inactive one, "Default" stays the only entry; Apply recognises that
  // case by the count.
  if (uiDictionary && uiDictionary->Active()) {
    const auto languages = uiDictionary->GetLanguages();
    for (int i = 0; i < static_cast<int>(languages.size()); ++i)
      language_->addItem(QString::fromStdString(UiLanguageName(*languages[static_cast<size_t>(i)])), i);
  }
  const int current = language_->findData(settings.Language);
  // A stored language that is not offered falls back to the first entry: with three languages
  // listed, a stored 5 is not found and "Default" is shown.
  language_->setCurrentIndex(current < 0 ? 0 : current);
  auto* languageLabel = new QLabel(Tr("User interface &language:"), this);
  languageLabel->setBuddy(language_);
  form->addRow(languageLabel, language_);

  directory_ = new QComboBox(this);
  directory_->setObjectName("DirectoryCombo");
  directory_->setEditable(true);
  // Typed text does not become a list entry by itself; the history grows only through AddDirectory
  // in Apply.
  directory_->setInsertPolicy(QComboBox::NoInsert);
  directory_->setMinimumContentsLength(32);
  directory_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  for (const std::string& d : settings.Directories) directory_->addItem(QString::fromStdString(d));
  // Set after the entries are added, because the first item put into an empty combo box becomes
  // current and would replace the text.
  directory_->setEditText(QString::fromStdString(settings.DefaultDirectory));
  auto* browse = new QToolButton(this);
  browse->setObjectName("BrowseButton");
  browse->setText(QStringLiteral("..."));
  connect(browse, &QToolButton::clicked, this, [this] {
    const QString dir =
        QFileDialog::getExistingDirectory(this, Tr("Default directory"), directory_->currentText(),
                                          QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // A cancelled dialog returns an empty string, which must not wipe the directory already
    // entered.
    if (!dir.isEmpty()) directory_->setEditText(dir);
  });
  auto* directoryRow = new QHBoxLayout;
  directoryRow->addWidget(directory_, 1);
  directoryRow->addWidget(browse);
  auto* directoryLabel = new QLabel(Tr("&Default directory:"), this);
  directoryLabel->setBuddy(directory_);
  form->addRow(directoryLabel, directoryRow);
  Content()->addLayout(form);

  showHints_ = new QCheckBox(Tr("&Show hints"), this);
  showHints_->setObjectName("ShowHintsCheck");
  showHints_->setChecked(settings.ShowHint);
  helpEnabled_ = new QCheckBox(Tr("Enable &online help"), this);
  helpEnabled_->setObjectName("HelpEnabledCheck");
  helpEnabled_->setChecked(settings.HelpEnabled);
  Content()->addWidget(showHints_);
  Content()->addWidget(helpEnabled_);
  Content()->addStretch();
}

void TOptionsDialog::Apply(TSettings& settings) const {
  // Without a dictionary to choose from, the stored choice stays for when one is there.
  if (language_->count() > 1) settings.Language = language_->currentData().toInt();
  const std::string typed = Trim(directory_->currentText().toStdString());
  // A blank entry leaves both the default directory and its history as they were.
  if (!typed.empty()) {
    settings.DefaultDirectory = typed;
    settings.AddDirectory(typed);
  }
  settings.ShowHint = showHints_->isChecked();
  settings.HelpEnabled = helpEnabled_->isChecked();
}

}  // namespace pd
