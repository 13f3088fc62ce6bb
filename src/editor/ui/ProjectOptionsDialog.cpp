/*
 * Presents a project's options on tabbed sheets and hands back the edited set. The constructor
 * turns the project state and options into one set of values through ProjectOptionsValues and
 * fills the widgets from it; Values reads the same widgets into a new set. Neither the state nor
 * the options are changed here, so it is the caller who applies the result. The state's
 * application type decides whether the format can be chosen and whether the Application sheet is
 * shown.
 */
#include "editor/ui/ProjectOptionsDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/FileDialogs.h"

namespace pd {
namespace {

// Adds a tab whose page already has a vertical layout, which LayoutOf relies on. The object name
// is the fixed handle of the page, while the caption goes through Tr.
QWidget* Sheet(QTabWidget* sheets, const char* name, const char* caption) {
  auto* page = new QWidget(sheets);
  page->setObjectName(name);
  new QVBoxLayout(page);
  sheets->addTab(page, Tr(caption));
  return page;
}

// The cast is unchecked: it holds only for widgets whose layout is a QVBoxLayout, such as the
// pages made by Sheet.
QVBoxLayout* LayoutOf(QWidget* w) { return static_cast<QVBoxLayout*>(w->layout()); }

QCheckBox* Check(QWidget* parent, const char* name, const char* caption, bool checked) {
  auto* box = new QCheckBox(Tr(caption), parent);
  box->setObjectName(name);
  box->setChecked(checked);
  return box;
}

}  // namespace

// Builds the sheets in tab order. Widgets are created with their sheet or group box as parent, so
// Qt deletes them with the dialog and the members are plain pointers.
TProjectOptionsDialog::TProjectOptionsDialog(const ProjectState& state, const TProjectOptions& options,
                                             QWidget* parent)
    : TBaseDialog("Project Options", 3140, parent) {
  setObjectName("ProjectOptionsDialog");
  const TProjectOptionsValues v = ProjectOptionsValues(state, options);
  sheets_ = new QTabWidget(this);
  sheets_->setObjectName("Sheets");
  // Every sheet's tab shows; the dialog is as wide as they need.
  sheets_->setUsesScrollButtons(false);
  Content()->addWidget(sheets_);

  QWidget* dictionary = Sheet(sheets_, "DictionarySheet", "Dictionary");
  auto* format = new QGroupBox(Tr("Dictionary format:"), dictionary);
  format->setObjectName("FormatGroup");
  auto* formatLayout = new QVBoxLayout(format);
  // The two radio buttons share the group box as parent, which makes them exclude each other
  // without a button group. A format other than 1 shows as flat.
  flat_ = new QRadioButton(Tr("&Flat"), format);
  flat_->setObjectName("FlatRadio");
  contextSensitive_ = new QRadioButton(Tr("&Context sensitive"), format);
  contextSensitive_->setObjectName("ContextSensitiveRadio");
  (v.DictionaryFormat == 1 ? contextSensitive_ : flat_)->setChecked(true);
  formatLayout->addWidget(flat_);
  formatLayout->addWidget(contextSensitive_);
  // When the type leaves no choice the group is only disabled: the format is still shown, and
  // Values still returns it.
  format->setEnabled(FormatChoiceEnabled(state.ApplicationType));
  LayoutOf(dictionary)->addWidget(format);
  deployed_ = Check(dictionary, "DeployedCheck", "&Deployed dictionary", v.Deployed);
  LayoutOf(dictionary)->addWidget(deployed_);
  LayoutOf(dictionary)->addStretch();

  QWidget* grid = Sheet(sheets_, "GridSheet", "Grid");
  grayUnsupported_ = Check(grid, "GrayUnsupportedCheck", "&Gray unsupported languages", v.GrayUnsupported);
  LayoutOf(grid)->addWidget(grayUnsupported_);
  auto* longGroup = new QGroupBox(Tr("Long Translations:"), grid);
  longGroup->setObjectName("LongGroup");
  auto* longLayout = new QHBoxLayout(longGroup);
  highlight_ = Check(longGroup, "HighlightCheck", "&Highlight", v.HighlightLong);
  threshold_ = new QSpinBox(longGroup);
  threshold_->setObjectName("ThresholdEdit");
  // The range has to be set before the value: a spin box starts with a maximum of 99, so 150 % set
  // first would be cut to 99. Values above 1000 are cut to 1000.
  threshold_->setRange(0, 1000);
  threshold_->setSuffix(QStringLiteral(" %"));
  threshold_->setValue(v.LongPercent);
  auto* thresholdLabel = new QLabel(Tr("&Treshold:"), longGroup);
  // The buddy makes the label's shortcut move the focus to the spin box, as a label cannot take it
  // itself.
  thresholdLabel->setBuddy(threshold_);
  longLayout->addWidget(highlight_);
  longLayout->addStretch();
  longLayout->addWidget(thresholdLabel);
  longLayout->addWidget(threshold_);
  LayoutOf(grid)->addWidget(longGroup);
  LayoutOf(grid)->addStretch();

  QWidget* translation = Sheet(sheets_, "TranslationSheet", "Translation");
  auto* mode = new QGroupBox(Tr("Translate mode:"), translation);
  mode->setObjectName("TranslateModeGroup");
  auto* modeLayout = new QVBoxLayout(mode);
  // The position of a caption is the TranslateMode value that its button stands for, both here and
  // in Values.
  const char* const captions[] = {"Translate only &empty strings", "&Prompt if differs", "&Overwrite"};
  for (int i = 0; i < 3; ++i) {
    translateModes_[i] = new QRadioButton(Tr(captions[i]), mode);
    translateModes_[i]->setObjectName(QStringLiteral("TranslateMode%1").arg(i));
    modeLayout->addWidget(translateModes_[i]);
  }
  // A mode outside 0 to 2 falls back to the first button, which also keeps the index inside the
  // array.
  translateModes_[v.TranslateMode >= 0 && v.TranslateMode <= 2 ? v.TranslateMode : 0]->setChecked(true);
  LayoutOf(translation)->addWidget(mode);
  duplicates_ = Check(translation, "DuplicatesCheck", "Translate &duplicate strings automatically",
                      v.AutoTranslateDuplicates);
  LayoutOf(translation)->addWidget(duplicates_);
  LayoutOf(translation)->addStretch();

  QWidget* application = Sheet(sheets_, "ApplicationSheet", "Application");
  auto* exeRow = new QHBoxLayout;
  exeFile_ = new QLineEdit(QString::fromStdString(v.ApplicationFile), application);
  exeFile_->setObjectName("ExeFileEdit");
  auto* exeLabel = new QLabel(Tr("&EXE File:"), application);
  exeLabel->setBuddy(exeFile_);
  auto* browse = new QToolButton(application);
  browse->setObjectName("BrowseButton");
  browse->setText(QStringLiteral("..."));
  // The dialog starts from the name now in the field. A cancelled dialog returns no file and
  // leaves the field untouched.
  connect(browse, &QToolButton::clicked, this, [this] {
    TFileDialogOptions o;
    o.Title = "Application File";
    o.Filter = "Application files (*.exe)|*.exe|All files (*.*)|*.*";
    o.DefaultExt = "exe";
    o.InitialName = exeFile_->text().toStdString();
    if (auto file = OpenFileDialog(o, this)) exeFile_->setText(QString::fromStdString(*file));
  });
  exeRow->addWidget(exeLabel);
  exeRow->addWidget(exeFile_, 1);
  exeRow->addWidget(browse);
  LayoutOf(application)->addLayout(exeRow);
  LayoutOf(application)->addStretch();
  // removeTab takes away the tab but does not delete the page. exeFile_ therefore stays valid, and
  // Values returns the application file as it came in. Hiding the page keeps it from showing
  // without its tab.
  if (!ApplicationSheetVisible(state.ApplicationType)) {
    sheets_->removeTab(sheets_->indexOf(application));
    application->hide();
  }

  QWidget* other = Sheet(sheets_, "OtherSheet", "Other");
  showMapInfo_ = Check(other, "ShowMapInfoCheck", "&Show map info", v.ShowMapInfo);
  keyboardLayout_ =
      Check(other, "KeyboardLayoutCheck", "&Change keyboard layout to match locale", v.ChangeKeyboardLayout);
  LayoutOf(other)->addWidget(showMapInfo_);
  LayoutOf(other)->addWidget(keyboardLayout_);
  LayoutOf(other)->addStretch();
}

// Reads the widgets as they are now, including those on sheets that were never opened or whose tab
// was removed. It may be called more than once, as it changes nothing in the dialog.
TProjectOptionsValues TProjectOptionsDialog::Values() const {
  TProjectOptionsValues v;
  v.DictionaryFormat = contextSensitive_->isChecked() ? 1 : 0;
  v.Deployed = deployed_->isChecked();
  v.GrayUnsupported = grayUnsupported_->isChecked();
  v.HighlightLong = highlight_->isChecked();
  v.LongPercent = threshold_->value();
  // The buttons share a parent and one was checked at the start, so exactly one of them matches
  // here.
  for (int i = 0; i < 3; ++i)
    if (translateModes_[i]->isChecked()) v.TranslateMode = i;
  v.AutoTranslateDuplicates = duplicates_->isChecked();
  v.ApplicationFile = exeFile_->text().toStdString();
  v.ShowMapInfo = showMapInfo_->isChecked();
  v.ChangeKeyboardLayout = keyboardLayout_->isChecked();
  return v;
}

}  // namespace pd
