/*
 * Builds a five-page dialog and turns what the user enters into one package request. The
 * constructor creates the pages and hands their order, validation and page-entry work to a
 * TVxWizard through callbacks. The widgets themselves hold the choices until Finish reads them;
 * only the files added by hand are kept apart, in setup_.CustomFiles. Entering a later page fills
 * it from the earlier ones: the package name comes from the languages, the file list from the name
 * and check boxes, and the output path from the name and the project's folder. Finish writes
 * either an installer or a dictionary package.
 */
#include "exchange/ui/ExchangeWizard.h"

#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "editor/FilePaths.h"
#include "editor/HelpFiles.h"
#include "exchange/ExchangePackage.h"
#include "model/Translate.h"
#include "model/UserInterface.h"
#include "platform/AtomicFile.h"
#include "platform/Strings.h"

namespace pd {

namespace {
// fromStdString reads the translated text as UTF-8.
QString Tr(const char* text) { return QString::fromStdString(TranslateText(text)); }
}  // namespace

// Picks the description from the file name alone, without opening the file. The name is lowered
// first, so "MAP1.TXT" and "map1.txt" get the same text. An unknown extension gives an empty
// string, which leaves the description label blank.
std::string IncludedFileDescription(const std::string& fileName) {
  const std::string name = AsciiLowerCopy(ExtractFileName(fileName));
  const std::string::size_type dot = name.find_last_of('.');
  // Only the last extension counts: "a.b.pdf" gives "pdf". A name without a dot gives an empty
  // one, which is why "pdesk" is compared by its whole name below.
  const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  if (ext == "exe" || name == "pdesk") return TranslateText("Phrasedesk's or Application's executable file");
  if (ext == "hlp" || ext == "cnt") return TranslateText("Phrasedesk's help file");
  if (ext == "pdf") return TranslateText("Phrasedesk's manual");
  if (ext == "gfm") return TranslateText("Phrasedesk's glossary file");
  if (ext == "gfl") return TranslateText("Phrasedesk's system locale file");
  if (ext == "pds") return TranslateText("Phrasedesk's include string file");
  if (ext == "pdp") return TranslateText("The project file of the dictionary");
  if (ext == "pdm") return TranslateText("The map file of the dictionary");
  if (ext == "gfd") return TranslateText("Binary dictionary file");
  if (ext == "db" || ext == "px") return TranslateText("Paradox dictionary file");
  if (ext == "dbf" || ext == "ndx") return TranslateText("dBASE dictionary file");
  // The prefix tests must stay before the plain "txt" case, which would otherwise claim these
  // files too: "isotonls.txt" is a conversion file, "words.txt" a text dictionary. rfind with
  // position 0 matches only at the start of the name.
  if (ext == "txt" && name.rfind("map", 0) == 0) return TranslateText("Phrasedesk's character composing file");
  if (ext == "txt" && name.rfind("iso", 0) == 0)
    return TranslateText("Phrasedesk's ISO language and country conversion file");
  if (ext == "txt") return TranslateText("Text dictionary file");
  return {};
}

TExchangeWizard::TExchangeWizard(TExchangeWizardSetup setup, QWidget* parent)
    : QDialog(parent), setup_(std::move(setup)) {
  setObjectName(QStringLiteral("ExchangeWizard"));
  setWindowTitle(Tr("Exchange Wizard"));
  notebook_ = new QStackedWidget(this);
  notebook_->setObjectName(QStringLiteral("Notebook"));

  QWidget* page = AddPage("Languages", UiText("Languages"));
  auto* v = new QVBoxLayout(page);
  auto* intro = new QLabel(Tr("This wizard will allow you to package your dictionary files and Phrasedesk files into a Self-Extracting EXE file."), page);
  intro->setWordWrap(true);
  v->addWidget(intro);
  auto* caption = new QLabel(Tr("&Languages:"), page);
  languages_ = new QListWidget(page);
  languages_->setObjectName(QStringLiteral("LanguageList"));
  languages_->setSelectionMode(QAbstractItemView::MultiSelection);
  for (const std::string& l : setup_.Languages) languages_->addItem(QString::fromStdString(l));
  // With each language selected at the start, the first page is valid at once unless the list is
  // empty. The selection signal is connected only after wizard_ exists, so this call does not
  // reach it.
  languages_->selectAll();
  // The buddy makes the caption's shortcut letter move the focus to the list, as a QLabel cannot
  // take it itself.
  caption->setBuddy(languages_);
  untranslated_ = new QCheckBox(Tr("Exchange only &untranslated strings"), page);
  v->addWidget(caption);
  v->addWidget(languages_);
  v->addWidget(untranslated_);

  page = AddPage("Dictionary", UiText("Dictionary"));
  auto* f = new QFormLayout(page);
  packageName_ = new QLineEdit(page);
  packageName_->setObjectName(QStringLiteral("PackageName"));
  description_ = new QLineEdit(page);
  author_ = new QLineEdit(page);
  includeExe_ = new QCheckBox(Tr("Include application's &EXE file"), page);
  // Without an existing application file the box stays disabled and unchecked, so the later
  // isChecked() tests leave the EXE out.
  includeExe_->setEnabled(!setup_.State.ApplicationFile.empty() && platform::FileExists(setup_.State.ApplicationFile));
  f->addRow(Tr("Dictionary &name:"), packageName_);
  f->addRow(Tr("&Description:"), description_);
  f->addRow(Tr("&Author:"), author_);
  f->addRow(includeExe_);

  page = AddPage("Phrasedesk", UiText("Phrasedesk"));
  v = new QVBoxLayout(page);
  includeLM_ = new QCheckBox(Tr("&Phrasedesk"), page);
  includeLM_->setObjectName(QStringLiteral("IncludeLM"));
  includeManual_ = new QCheckBox(Tr("Phrasedesk manuals in Adobe &Acrobat format"), page);
  glossaries_ = new QCheckBox(Tr("&Glossaries"), page);
  // The manuals are looked for in a "docs" folder beside the program directory, not in it;
  // ToolFiles builds the same path. One of the two files is enough to enable the box.
  const std::string docs = ExtractFileDir(setup_.ProgramDirectory) + "/docs/";
  const bool manuals = platform::FileExists(docs + "pdesk.pdf") || platform::FileExists(docs + "linguist.pdf");
  // Captures manuals by value because the connection outlives this constructor. Disabling a box
  // does not uncheck it, so code that reads includeManual_ has to test isEnabled() as well.
  auto toolChanged = [this, manuals] {
    includeManual_->setEnabled(includeLM_->isChecked() && manuals);
    glossaries_->setEnabled(includeLM_->isChecked());
  };
  connect(includeLM_, &QCheckBox::toggled, this, toolChanged);
  // toggled comes only when the state changes, so the first state of the dependent boxes has to be
  // set by hand.
  toolChanged();
  v->addWidget(includeLM_);
  v->addWidget(includeManual_);
  v->addWidget(glossaries_);
  v->addStretch();

  page = AddPage("IncludedFiles", UiText("Included files"));
  v = new QVBoxLayout(page);
  included_ = new QListWidget(page);
  included_->setObjectName(QStringLiteral("IncludedFiles"));
  auto* row = new QHBoxLayout;
  add_ = new QPushButton(Tr("&Add..."), page);
  remove_ = new QPushButton(Tr("&Remove"), page);
  row->addWidget(add_);
  row->addWidget(remove_);
  row->addStretch();
  fileDescription_ = new QLabel(page);
  v->addWidget(included_);
  v->addLayout(row);
  v->addWidget(fileDescription_);
  connect(included_, &QListWidget::currentRowChanged, this, [this] { ShowDescription(); });
  connect(add_, &QPushButton::clicked, this, [this] {
    // A missing chooser counts as a cancelled dialog: both give nullopt and change nothing.
    auto file = setup_.ChooseIncludeFile ? setup_.ChooseIncludeFile({}) : std::nullopt;
    if (!file) return;
    // Names are compared without their folders and against the whole list, the package's own files
    // included. A second "readme.txt" from another folder is therefore refused.
    for (int i = 0; i < included_->count(); ++i)
      if (SameFileName(ExtractFileName(included_->item(i)->text().toStdString()), ExtractFileName(*file))) {
        if (setup_.Ui) setup_.Ui->MessageDlg(TranslateText("The package already contains the file!"), mtWarning, mbOK, 0);
        return;
      }
    // The list widget is only a view: the path goes into CustomFiles and the list is built again
    // from there. Adding a row alone would lose the file at the next page entry and leave it out
    // of the request.
    setup_.CustomFiles.push_back(*file);
    EnterIncludedFiles();
  });
  connect(remove_, &QPushButton::clicked, this, [this] {
    if (!included_->currentItem()) return;
    // The user role holds the full path as it stands in CustomFiles. Rows the wizard adds by
    // itself have an empty one, and ShowDescription disables Remove for them.
    const std::string f = included_->currentItem()->data(Qt::UserRole).toString().toStdString();
    setup_.CustomFiles.erase(std::remove(setup_.CustomFiles.begin(), setup_.CustomFiles.end(), f), setup_.CustomFiles.end());
    // takeItem gives up the list's ownership of the row, so the item has to be deleted here.
    delete included_->takeItem(included_->currentRow());
  });

  page = AddPage("PackageFile", UiText("Package file"));
  v = new QVBoxLayout(page);
  prompt_ = new QLabel(page);
  row = new QHBoxLayout;
  setupFile_ = new QLineEdit(page);
  setupFile_->setObjectName(QStringLiteral("SetupFile"));
  auto* browse = new QPushButton(QStringLiteral("..."), page);
  browse->setObjectName(QStringLiteral("BrowseButton"));
  row->addWidget(setupFile_);
  row->addWidget(browse);
  separateFiles_ = new QLabel(page);
  // The installer carries its package inside: no files beside it to name.
  separateFiles_->setVisible(false);
  progress_ = new QProgressBar(page);
  progress_->setRange(0, 100);
  progress_->setValue(0);
  v->addWidget(prompt_);
  v->addLayout(row);
  v->addWidget(separateFiles_);
  v->addStretch();
  v->addWidget(progress_);
  // This handler uses wizard_, which is created further down, so the field must not be given a
  // text before then. EnterPackageFile sets the first one, when the page is entered.
  connect(setupFile_, &QLineEdit::textChanged, this, [this] {
    SetupFileChanged();
    wizard_->Validate();
  });
  connect(browse, &QPushButton::clicked, this, [this] {
    auto file = setup_.ChoosePackageFile ? setup_.ChoosePackageFile(setupFile_->text().toStdString()) : std::nullopt;
    if (file) setupFile_->setText(QString::fromStdString(*file));
  });

  auto* buttons = new QHBoxLayout;
  auto* help = new QPushButton(Tr("&Help"), this);
  back_ = new QPushButton(this);
  back_->setObjectName(QStringLiteral("BackButton"));
  next_ = new QPushButton(this);
  next_->setObjectName(QStringLiteral("NextButton"));
  auto* cancel = new QPushButton(Tr("Cancel"), this);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  help->setEnabled(false);
  buttons->addWidget(help);
  buttons->addStretch();
  buttons->addWidget(back_);
  buttons->addWidget(next_);
  buttons->addWidget(cancel);
  auto* main = new QVBoxLayout(this);
  main->addWidget(notebook_);
  main->addLayout(buttons);
  resize(520, 380);

  wizard_ = new TVxWizard(this);
  // The names in the route and in the callbacks below are those given to AddPage. A page renamed
  // in one place has to be renamed in all of them.
  wizard_->Routes = {{"Route", {"Languages", "Dictionary", "Phrasedesk", "IncludedFiles", "PackageFile"}}};
  wizard_->DefaultRoute = "Route";
  wizard_->SetNotebook(notebook_);
  wizard_->SetButtonNext(next_);
  wizard_->SetButtonBack(back_);
  // Pages not named here keep the value of valid that the caller passed in. Names are trimmed
  // first, so blanks alone do not count as an entry.
  wizard_->OnValidatePage = [this](const std::string& p, bool& valid) {
    if (p == "Languages") valid = !languages_->selectedItems().isEmpty();
    if (p == "Dictionary") valid = !packageName_->text().trimmed().isEmpty();
    if (p == "PackageFile") valid = !setupFile_->text().trimmed().isEmpty();
  };
  wizard_->OnPageChange = [this](const std::string& p) {
    // Only an empty name is filled in, with the first selected language in list order. A name that
    // is already there survives going back and choosing other languages.
    if (p == "Dictionary" && packageName_->text().isEmpty()) {
      for (int i = 0; i < languages_->count(); ++i)
        if (languages_->item(i)->isSelected()) {
          packageName_->setText(languages_->item(i)->text());
          break;
        }
    }
    if (p == "IncludedFiles") EnterIncludedFiles();
    if (p == "PackageFile") EnterPackageFile();
  };
  wizard_->OnBeforeNext = [this](const std::string& p, bool& allow) {
    if (p != "PackageFile") return;
    const std::string file = setupFile_->text().toStdString();
    if (platform::FileExists(file) && setup_.Ui &&
        setup_.Ui->MessageDlg(FormatText("%s already exists. Do you want to overwrite?", {file}), mtWarning, mbYes | mbNo, 0) != mrYes)
      allow = false;
  };
  wizard_->OnFinish = [this] { Finish(); };
  // These connections wait until wizard_ is set, since both handlers call it.
  connect(languages_, &QListWidget::itemSelectionChanged, this, [this] { wizard_->Validate(); });
  connect(packageName_, &QLineEdit::textChanged, this, [this] { wizard_->Validate(); });
  // Start comes last, when the pages, the buttons and the callbacks are all in place.
  wizard_->Start();
}

// Creates an empty page owned by notebook_ and appends it to the stack. The name becomes the
// object name and stays untranslated, as code compares it; the caption is translated here, so
// callers pass the source text.
QWidget* TExchangeWizard::AddPage(const char* name, const char* caption) {
  auto* page = new QWidget(notebook_);
  page->setObjectName(QString::fromLatin1(name));
  page->setWindowTitle(Tr(caption));
  notebook_->addWidget(page);
  return page;
}

// Lists the program's own files for the installer, or nothing when the program is not included.
// The fixed names are listed without a look at the disk: EnterIncludedFiles shows only those that
// exist, while Finish passes the list on as it is.
std::vector<std::string> TExchangeWizard::ToolFiles() const {
  std::vector<std::string> files;
  if (!includeLM_->isChecked()) return files;
  const std::string dir = setup_.ProgramDirectory + "/";
  for (const char* n : {"pdesk", "setup.bin", "pdesk.gfl", "isotonls.txt", "pdesk.gfd"}) files.push_back(dir + n);
  QDir programDir(QString::fromStdString(setup_.ProgramDirectory));
  for (const QString& n : programDir.entryList({QStringLiteral("map*.txt"), QStringLiteral("*.pds")}, QDir::Files))
    files.push_back(dir + n.toStdString());
  // The help pages, with their folders.
  const std::filesystem::path help = std::filesystem::path(setup_.ProgramDirectory) / kHelpDirectoryName;
  std::error_code ec;
  std::vector<std::string> pages;
  // The error_code overloads keep a missing or unreadable help folder from throwing: ec is then
  // set and the loop ends with the pages found so far.
  for (std::filesystem::recursive_directory_iterator it(help, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && !it->is_symlink(ec)) pages.push_back(it->path().string());
  // A directory is walked in no set order; sorting gives the same list on each run.
  std::sort(pages.begin(), pages.end());
  files.insert(files.end(), pages.begin(), pages.end());
  // The box keeps its check mark while disabled, so both states are tested: a mark made earlier
  // does not count without manuals.
  if (includeManual_->isChecked() && includeManual_->isEnabled()) {
    const std::string docs = ExtractFileDir(setup_.ProgramDirectory) + "/docs/";
    for (const char* n : {"pdesk.pdf", "linguist.pdf"}) files.push_back(docs + n);
  }
  return files;
}

// Rebuilds the list from the current choices each time the page is entered or a file is added. The
// order of the add calls matters: the first entry with a given file name wins, so the package's
// own files come before the custom and tool files.
void TExchangeWizard::EnterIncludedFiles() {
  included_->clear();
  const std::string name = packageName_->text().trimmed().toStdString();
  std::vector<std::pair<std::string, std::string>> shown;  // shown name, file
  auto add = [&](const std::string& label, const std::string& file) {
    for (auto& s : shown)
      if (SameFileName(ExtractFileName(s.first), ExtractFileName(label))) return;
    shown.push_back({label, file});
  };
  // The empty second value marks a row that belongs to the package and cannot be removed; custom
  // files carry their path there instead.
  add(name + ".pdp", {});
  add(name + ".pdm", {});
  // A binary dictionary keeps its own file name. For another type the name comes from the package:
  // "Swedish" gives "Swedish.gfd".
  add(setup_.State.DictionaryType == dtBinaryFile ? ExtractFileName(setup_.State.DictionaryName) : name + ".gfd", {});
  if (includeExe_->isChecked()) add(setup_.State.ApplicationFile, {});
  for (const std::string& f : setup_.CustomFiles) add(f, f);
  for (const std::string& f : ToolFiles())
    if (platform::FileExists(f)) add(f, {});
  for (auto& [label, file] : shown) {
    // Passing the list as parent both appends the item and gives the list its ownership.
    auto* item = new QListWidgetItem(QString::fromStdString(label), included_);
    item->setData(Qt::UserRole, QString::fromStdString(file));
  }
  // clear() has dropped the current item, so the description and the Remove button are brought in
  // line here, whether or not a signal did it.
  ShowDescription();
}

// Runs for no current item as well: the description is then empty and Remove is disabled. Remove
// is enabled only for rows with a path in the user role, which are the custom files.
void TExchangeWizard::ShowDescription() {
  QListWidgetItem* item = included_->currentItem();
  fileDescription_->setText(item ? QString::fromStdString(IncludedFileDescription(item->text().toStdString())) : QString());
  remove_->setEnabled(item && !item->data(Qt::UserRole).toString().isEmpty());
}

void TExchangeWizard::EnterPackageFile() {
  const bool tool = includeLM_->isChecked();
  prompt_->setText(tool ? Tr("Specify the file name of the Self-Extracting EXE file:") : Tr("Specify the file name of the dictionary package file:"));
  const std::string dir = ExtractFileDir(setup_.State.ProjectFileName);
  const std::string name = packageName_->text().trimmed().toStdString();
  // A path that is already there is kept. Otherwise project "/work/app.pdp" and package "Swedish"
  // give "/work/Swedish.gfp", or "/work/Swedish.exe" with the program included.
  if (setupFile_->text().isEmpty()) setupFile_->setText(QString::fromStdString(dir + "/" + name + (tool ? ".exe" : ".gfp")));
  // The names also depend on includeLM_, which may have changed while the path did not, and then
  // no textChanged comes.
  SetupFileChanged();
}

void TExchangeWizard::SetupFileChanged() {
  const std::string base = RemoveFileExt(setupFile_->text().toStdString());
  if (includeLM_->isChecked())
    separateFiles_->setText(QString::fromStdString(ExtractFileName(base + ".pd1") + "\n" + ExtractFileName(base + ".pd2") + "\n" +
                                                   ExtractFileName(base + ".pd3")));
  else
    separateFiles_->setText(QString::fromStdString(ExtractFileName(base + ".gfp")));
}

std::vector<std::string> TExchangeWizard::SelectedLanguages() const {
  std::vector<std::string> names;
  // Walking the rows gives the names in list order; selectedItems() promises no order.
  for (int i = 0; i < languages_->count(); ++i)
    if (languages_->item(i)->isSelected()) names.push_back(languages_->item(i)->text().toStdString());
  return names;
}

// Collects the widgets' values into a request and writes the package. An EVxError is shown and the
// dialog stays open with its entries, so the user can change them and try again; only a finished
// write reaches accept().
void TExchangeWizard::Finish() {
  const std::string file = setupFile_->text().trimmed().toStdString();
  try {
    if (includeLM_->isChecked()) {
      exchange::TPackageRequest request;
      request.PackageFile = file;
      request.PackageName = packageName_->text().trimmed().toStdString();
      request.Description = description_->text().toStdString();
      request.Author = author_->text().toStdString();
      request.CustomFiles = setup_.CustomFiles;
      request.IncludeExe = includeExe_->isChecked();
      request.Languages = SelectedLanguages();
      request.UntranslatedOnly = untranslated_->isChecked();
      // The installer also takes the tool files and the program directory, which a dictionary
      // package does without. The progress value goes straight into a bar that runs from 0 to 100.
      const exchange::TPackageResult r = exchange::WriteInstaller(setup_.State, request, ToolFiles(), setup_.ProgramDirectory,
                                                                  [this](int p) { progress_->setValue(p); });
      // The message is stored before accept(), so Result() is already filled when the dialog
      // reports that it has closed.
      result_ = r.Message;
      if (setup_.Ui) setup_.Ui->ShowMessage(r.Message);
      accept();
      return;
    }
    exchange::TPackageRequest request;
    // The extension is replaced, or added if there is none: both "sv.exe" and "sv" become
    // "sv.gfp".
    request.PackageFile = RemoveFileExt(file) + ".gfp";
    request.PackageName = packageName_->text().trimmed().toStdString();
    request.Description = description_->text().toStdString();
    request.Author = author_->text().toStdString();
    request.CustomFiles = setup_.CustomFiles;
    request.IncludeExe = includeExe_->isChecked();
    request.Languages = SelectedLanguages();
    request.UntranslatedOnly = untranslated_->isChecked();
    const exchange::TPackageResult r =
        exchange::WriteDictionaryPackage(setup_.State, request, [this](int p) { progress_->setValue(p); });
    result_ = r.Message;
    if (setup_.Ui) setup_.Ui->ShowMessage(r.Message);
    accept();
  } catch (const EVxError& e) {
    if (setup_.Ui) setup_.Ui->MessageDlg(e.what(), mtError, mbOK, 0);
  }
}

}  // namespace pd
