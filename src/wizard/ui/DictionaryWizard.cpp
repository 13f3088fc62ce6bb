/*
 * Walks the user through creating a dictionary project or exporting one. The answers live in
 * model_, the pages are widgets in notebook_, and wizard_ steps through them by name along a
 * route. Edits go from the widgets into the model, which then says whether the page is complete;
 * entering a page fills its widgets from the model again. Before a step forward the model may
 * refuse it or switch the route. While showing_ is set, the directory and information handlers
 * ignore changes that the code itself makes.
 */
#include "wizard/ui/DictionaryWizard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "editor/ApplicationKinds.h"
#include "editor/ui/BaseDialog.h"
#include "locales/ui/LanguagesDialog.h"
#include "model/Translate.h"
#include "model/UserInterface.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Help.h"
#include "storage/Aliases.h"
#include "storage/DatabaseLogin.h"
#include "wizard/ui/StorageFrame.h"

namespace pd {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Takes the page names used by AddPage and the routes. A name not listed, the empty one included,
// gets 60, so a new page needs a line here to open its own topic.
int HelpOf(const std::string& page) {
  if (page == "Welcome") return 61;
  if (page == "Source") return 62;
  if (page == "Information") return 63;
  if (page == "Export") return 64;
  if (page == "Dictionary") return 65;
  if (page == "Languages") return 66;
  if (page == "Finish") return 67;
  return 60;
}

QLabel* Text(const char* text, QWidget* parent) {
  auto* l = new QLabel(Tr(text), parent);
  l->setWordWrap(true);
  return l;
}

}  // namespace

// The order of the steps matters: the storage lists are filled before the frame is built on them,
// the pages exist before the wizard gets the notebook, and the wizard's handlers are set before
// the first directory is entered and before Start.
TDictionaryWizard::TDictionaryWizard(TDictionaryWizardSetup setup, QWidget* parent)
    : QDialog(parent), setup_(std::move(setup)) {
  setObjectName(QStringLiteral("DictionaryWizard"));
  setWindowTitle(Tr(setup_.ExportMode ? "Export Wizard" : "Dictionary Wizard"));
  // Replaces the whole model, so it must come before availability, servers and aliases are put
  // into it. BuildExport also takes its language list from this model.
  if (setup_.ExportMode) model_ = TDictionaryWizardModel::ForExport(setup_.Project, setup_.Columns);
  model_.Storage.Availability = TStorageAvailability::OfBuild();
  model_.Storage.ServerAddresses = setup_.ServerAddresses;
  if (!setup_.ServerAddresses.empty()) model_.Storage.Settings.ServerAddress = setup_.ServerAddresses.front();
  model_.Storage.Aliases.clear();
  ListAliases(model_.Storage.Aliases, 3);
  model_.Storage.DataSources = ListDataSources();

  notebook_ = new QStackedWidget(this);
  notebook_->setObjectName(QStringLiteral("Notebook"));
  BuildWelcome();
  BuildSource();
  BuildInformation();
  BuildExport();
  QWidget* page = AddPage("Dictionary", UiText("Dictionary"));
  storage_ = new TStorageFrame(model_.Storage, Ui(), page);
  storage_->SaveDialog = setup_.SaveDialog;
  storage_->ListServer = setup_.ListServer;
  storage_->ListAliasTables = [](const std::string& alias, std::vector<std::string>& tables) {
    return pd::ListAliasTables(alias, tables, DatabaseLogon());
  };
  storage_->ListDataSourceTables = [](const std::string& source, std::vector<std::string>& tables) {
    return ListDataSourceTables(source, tables, DatabaseLogon());
  };
  // wizard_ is created further down; the lambda looks it up through this when it runs, not when it
  // is set.
  storage_->OnChange = [this] { wizard_->Validate(); };
  storage_->SetExportMode(setup_.ExportMode);
  (new QVBoxLayout(page))->addWidget(storage_);
  BuildLanguages();
  BuildFinish();

  auto* buttons = new QHBoxLayout;
  auto* help = new QPushButton(Tr("&Help"), this);
  help->setObjectName(QStringLiteral("HelpButton"));
  back_ = new QPushButton(this);
  back_->setObjectName(QStringLiteral("BackButton"));
  next_ = new QPushButton(this);
  next_->setObjectName(QStringLiteral("NextButton"));
  auto* cancel = new QPushButton(Tr("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [this] { ShowHelpContext(HelpOf(wizard_->CurrentPage())); });
  buttons->addWidget(help);
  buttons->addStretch();
  buttons->addWidget(back_);
  buttons->addWidget(next_);
  buttons->addWidget(cancel);
  auto* main = new QVBoxLayout(this);
  main->addWidget(notebook_, 1);
  main->addLayout(buttons);
  resize(720, 520);

  wizard_ = new TVxWizard(this);
  // These are the object names given to AddPage, and HelpOf, ReadPage and PageChange compare
  // against the same strings, so a page is renamed in all of these places or in none. The project
  // route is the new one without Languages.
  wizard_->Routes = {{kRouteNew, {"Welcome", "Source", "Information", "Dictionary", "Languages", "Finish"}},
                     {kRouteProject, {"Welcome", "Source", "Information", "Dictionary", "Finish"}},
                     {kRouteExport, {"Export", "Dictionary", "Finish"}}};
  wizard_->DefaultRoute = setup_.ExportMode ? kRouteExport : kRouteNew;
  wizard_->Caption = setup_.ExportMode ? "Export Wizard - %s" : "Dictionary Wizard - %s";
  wizard_->SetNotebook(notebook_);
  wizard_->SetButtonNext(next_);
  wizard_->SetButtonBack(back_);
  wizard_->OnValidatePage = [this](const std::string& p, bool& valid) { Validate(p, valid); };
  wizard_->OnPageChange = [this](const std::string& p) { PageChange(p); };
  wizard_->OnBeforeNext = [this](const std::string& p, bool& allow) { BeforeNext(p, allow); };
  wizard_->OnFinish = [this] { accept(); };

  if (!setup_.ExportMode) {
    // Detection starts in the current directory.
    const std::string dir = setup_.Directory.empty() ? QDir::currentPath().toStdString() : setup_.Directory;
    // Setting the text runs DirectoryChanged at once, which uses the model, the frame and the
    // wizard; that is why it waits until all three are there.
    directory_->setText(Q(dir));
    std::vector<const TVxLocale*> locales;
    // The pointers lead into the list kept in setup_, not to copies, so that list must not be
    // changed while they are in use.
    for (const TVxLocale& l : setup_.SystemLocales) locales.push_back(&l);
    model_.FillLanguages(locales);
    languages_ = new TLanguagesDialog(model_.Languages, model_.Storage.Settings.Type,
                                      notebook_->findChild<QWidget*>(QStringLiteral("Languages")));
    // A QDialog is a window of its own even with a parent; as a plain widget it can sit in the
    // page's layout. Its own buttons are hidden because the wizard's buttons do their work, and
    // the event filter takes over the keys that would close it.
    languages_->setWindowFlags(Qt::Widget);
    languages_->Buttons()->hide();
    languages_->installEventFilter(this);
    languages_->parentWidget()->layout()->addWidget(languages_);
    QAbstractItemModel* selected = languages_->SelectedList()->model();
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
      connect(selected, signal, this, [this] { wizard_->Validate(); });
    // modelReset has other parameters than the two row signals, so it cannot stand in the list
    // above. It covers a selected list that is refilled in one go rather than row by row.
    connect(selected, &QAbstractItemModel::modelReset, this, [this] { wizard_->Validate(); });
  } else {
    // The export route has no Source page where a kind could be picked, so the project's own kind
    // sets up the storage page.
    model_.Storage.Setup(setup_.Project.ApplicationType);
    storage_->Show();
  }
  wizard_->Start();
}

// Qt deletes the child widgets in the base class destructor, when model_ and the other members are
// already gone. The callbacks that lead back here are therefore cut first. In export mode
// languages_ is null and there is no list to disconnect.
TDictionaryWizard::~TDictionaryWizard() {
  // The pages go before the frame: nothing validates on the way.
  if (languages_) languages_->SelectedList()->model()->disconnect(this);
  storage_->OnChange = nullptr;
}

TUserInterface& TDictionaryWizard::Ui() const { return setup_.Ui ? *setup_.Ui : UserInterface(); }

// The order of the calls does not decide the order of the pages for the user; the routes do that
// by name.
QWidget* TDictionaryWizard::AddPage(const char* name, const char* caption) {
  auto* page = new QWidget(notebook_);
  page->setObjectName(QString::fromLatin1(name));
  page->setWindowTitle(Tr(caption));
  notebook_->addWidget(page);
  return page;
}

void TDictionaryWizard::BuildWelcome() {
  QWidget* page = AddPage("Welcome", UiText("Welcome"));
  auto* v = new QVBoxLayout(page);
  auto* title = new QLabel(Tr("Welcome to the Dictionary Wizard"), page);
  QFont f = title->font();
  f.setPointSize(f.pointSize() + 4);
  f.setBold(true);
  title->setFont(f);
  v->addWidget(title);
  v->addWidget(Text("This wizard creates a new dictionary project. It finds the kind of your application from its "
                    "source directory, asks for the project's name, and lets you choose where the dictionary is "
                    "stored and which languages it holds.",
                    page));
  v->addStretch();
}

// The edit is the master of the two directory controls. A click in the tree only writes its path
// into the edit, whose textChanged then runs DirectoryChanged; that in turn moves the tree to a
// typed path.
void TDictionaryWizard::BuildSource() {
  QWidget* page = AddPage("Source", UiText("Source"));
  auto* h = new QHBoxLayout(page);
  auto* left = new QVBoxLayout;
  directory_ = new QLineEdit(page);
  directory_->setObjectName(QStringLiteral("DirectoryEdit"));
  auto* label = new QLabel(Tr("D&irectory:"), page);
  label->setBuddy(directory_);
  left->addWidget(label);
  left->addWidget(directory_);
  fileSystem_ = new QFileSystemModel(this);
  fileSystem_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  fileSystem_->setRootPath(QDir::rootPath());
  tree_ = new QTreeView(page);
  tree_->setObjectName(QStringLiteral("DirectoryTree"));
  tree_->setModel(fileSystem_);
  // Column 0 is the name; size, type and date are of no use for choosing a directory.
  for (int c = 1; c < fileSystem_->columnCount(); ++c) tree_->hideColumn(c);
  tree_->header()->hide();
  left->addWidget(tree_, 1);
  h->addLayout(left, 1);
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
    // showing_ is set while DirectoryChanged moves the tree, and the index is invalid when the
    // tree loses its current item.
    if (showing_ || !index.isValid()) return;
    directory_->setText(fileSystem_->filePath(index));
  });
  connect(directory_, &QLineEdit::textChanged, this, &TDictionaryWizard::DirectoryChanged);

  auto* box = new QGroupBox(Tr("Application type:"), page);
  box->setObjectName(QStringLiteral("ApplicationType"));
  auto* v = new QVBoxLayout(box);
  kindGroup_ = new QButtonGroup(box);
  for (const TKindButton& k : KindButtons) {
    auto* r = new QRadioButton(Tr(k.Caption), box);
    // A hidden kind still has its button in the exclusive group, so ShowKind can check it and the
    // visible buttons then all stand unchecked.
    r->setVisible(!k.Hidden);
    kindGroup_->addButton(r, k.Kind);
    v->addWidget(r);
  }
  v->addStretch();
  h->addWidget(box);
  // idClicked comes from the user's click and not from setChecked, so ShowKind can set a button
  // without coming back to SetKind. The frame is shown again because the kinds of storage offered
  // depend on the application kind.
  connect(kindGroup_, &QButtonGroup::idClicked, this, [this](int kind) {
    model_.SetKind(kind);
    storage_->Show();
    wizard_->Validate();
  });
}

void TDictionaryWizard::BuildInformation() {
  QWidget* page = AddPage("Information", UiText("Information"));
  auto* f = new QFormLayout(page);
  projectName_ = new QLineEdit(page);
  projectName_->setObjectName(QStringLiteral("ProjectNameEdit"));
  applicationFile_ = new QLineEdit(page);
  applicationFile_->setObjectName(QStringLiteral("ApplicationFileEdit"));
  description_ = new QLineEdit(page);
  description_->setObjectName(QStringLiteral("DescriptionEdit"));
  author_ = new QLineEdit(page);
  author_->setObjectName(QStringLiteral("AuthorEdit"));
  company_ = new QLineEdit(page);
  company_->setObjectName(QStringLiteral("CompanyEdit"));
  // Returns the label so that the application file's row can be hidden as a whole, label and edit.
  const auto row = [&](const char* caption, QLineEdit* edit) {
    auto* l = new QLabel(Tr(caption), page);
    l->setBuddy(edit);
    f->addRow(l, edit);
    return l;
  };
  row("&Project Name:", projectName_);
  applicationFileLabel_ = row("&Application File:", applicationFile_);
  row("&Description:", description_);
  row("A&uthor:", author_);
  row("&Company:", company_);
  for (QLineEdit* e : {projectName_, applicationFile_, description_, author_, company_})
    connect(e, &QLineEdit::textChanged, this, [this] {
      // ShowInformation fills the edits one after another. Without this test, setting the project
      // name would run ReadPage while the description edit still held its old text, and that old
      // text would replace the model's description.
      if (showing_) return;
      ReadPage();
      wizard_->Validate();
    });
}

void TDictionaryWizard::BuildExport() {
  QWidget* page = AddPage("Export", UiText("Export"));
  auto* g = new QGridLayout(page);
  auto* box = new QGroupBox(Tr("&Languages:"), page);
  auto* bv = new QVBoxLayout(box);
  exportLanguages_ = new QListWidget(box);
  exportLanguages_->setObjectName(QStringLiteral("ExportLanguages"));
  exportLanguages_->setSelectionMode(QAbstractItemView::MultiSelection);
  // The rows keep the order of the model's list, because ReadPage and the click handler use the
  // row number as the index.
  for (const TExportLanguage& l : model_.ExportLanguages) exportLanguages_->addItem(Q(l.Name));
  bv->addWidget(exportLanguages_);
  g->addWidget(box, 0, 0, 2, 1);
  g->addWidget(Text("Select the language(s) that you want to export.", page), 0, 1);
  g->addWidget(Text("The export dictionary will contain the native language and the language(s) that you have "
                    "selected on the left list box.",
                    page),
               1, 1);
  translateOnly_ = new QCheckBox(Tr("&Mark dictionary translate only"), page);
  translateOnly_->setObjectName(QStringLiteral("TranslateOnly"));
  g->addWidget(translateOnly_, 2, 0);
  g->addWidget(Text("The exported dictionary can be marked translate-only. The user can only translate such a "
                    "dictionary. No scanning, language add or remove, row add or remove is allowed.",
                    page),
               2, 1);
  auto* fileBox = new QGroupBox(Tr("&Project file name of the export dictionary:"), page);
  auto* fh = new QHBoxLayout(fileBox);
  exportProject_ = new QLineEdit(fileBox);
  exportProject_->setObjectName(QStringLiteral("ExportProject"));
  auto* browse = new QPushButton(Tr("&..."), fileBox);
  browse->setObjectName(QStringLiteral("ExportButton"));
  fh->addWidget(exportProject_);
  fh->addWidget(browse);
  g->addWidget(fileBox, 3, 0, 1, 2);
  connect(exportLanguages_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    // The model gets the row and may propose a project file, so its name is put in the edit before
    // ReadPage takes the page back into the model.
    model_.ExportLanguageClicked(exportLanguages_->row(item), model_.SourceDirectory);
    exportProject_->setText(Q(model_.ExportProject));
    ReadPage();
    wizard_->Validate();
  });
  // The selection can also change from the keyboard, without a click. The flags are then read just
  // the same, but the project file name is left alone.
  connect(exportLanguages_, &QListWidget::itemSelectionChanged, this, [this] {
    ReadPage();
    wizard_->Validate();
  });
  connect(exportProject_, &QLineEdit::textChanged, this, [this] {
    ReadPage();
    wizard_->Validate();
  });
  // Goes straight to the model, as ReadPage does not read this box.
  connect(translateOnly_, &QCheckBox::toggled, this, [this](bool on) { model_.TranslateOnly = on; });
  connect(browse, &QPushButton::clicked, this, [this] {
    TFileDialogOptions o;
    o.Title = UiText("Export Project");
    o.Filter = std::string(UiText("Phrasedesk project (*.pdp)")) + "|*.pdp";
    o.DefaultExt = "pdp";
    o.InitialName = exportProject_->text().toStdString();
    // A dialog supplied in the setup takes the place of the platform's. A cancelled dialog gives
    // no value and the edit keeps its text; a chosen name is read and validated through
    // textChanged.
    const auto chosen = setup_.SaveDialog ? setup_.SaveDialog(o) : SaveFileDialog(o, this);
    if (chosen) exportProject_->setText(Q(*chosen));
  });
}

// Makes only the empty page and its layout. The constructor finds the page by its name and puts
// the languages dialog in it, once the model's languages are filled. The margins are zero because
// the embedded dialog brings its own.
void TDictionaryWizard::BuildLanguages() {
  QWidget* page = AddPage("Languages", UiText("Languages"));
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 0, 0, 0);
}

void TDictionaryWizard::BuildFinish() {
  QWidget* page = AddPage("Finish", UiText("Finish"));
  auto* v = new QVBoxLayout(page);
  // Both labels start empty; PageChange fills them each time the page is entered, when the answers
  // are known.
  finishText_ = Text("", page);
  finishNote_ = Text("", page);
  finishNote_->setObjectName(QStringLiteral("FinishNote"));
  v->addWidget(finishText_);
  v->addWidget(finishNote_);
  v->addStretch();
}

bool TDictionaryWizard::eventFilter(QObject* watched, QEvent* event) {
  // The Languages dialog inside the page: Escape and Enter belong to the wizard.
  if (watched == languages_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
      // Left to the embedded dialog, Escape would only hide that dialog and leave an empty page in
      // an open wizard.
      reject();
      return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // The key is consumed even when Next is disabled, so the embedded dialog does not act on it
      // as its own Enter.
      if (next_->isEnabled()) wizard_->Next();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TDictionaryWizard::DirectoryChanged(const QString& text) {
  if (showing_) return;
  const QDir dir(text);
  // While a path is half typed the model keeps the last directory that existed. The empty text
  // needs its own test because QDir takes it as the current directory, which exists.
  if (text.isEmpty() || !dir.exists()) {
    wizard_->Validate();
    return;
  }
  model_.SetDirectory(text.toStdString());
  // Moving the tree would otherwise write the path back into the edit in the middle of typing:
  // "/src/app/" would turn into "/src/app" and lose the separator just typed.
  showing_ = true;
  const QModelIndex index = fileSystem_->index(text);
  if (index.isValid()) {
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index);
  }
  showing_ = false;
  // The new directory may have brought another kind, so the radio buttons and the storage frame
  // are set from the model before the page is validated.
  ShowKind();
  storage_->Show();
  wizard_->Validate();
}

// A kind that has no button leaves the earlier one checked.
void TDictionaryWizard::ShowKind() {
  if (QAbstractButton* b = kindGroup_->button(model_.Kind)) b->setChecked(true);
}

void TDictionaryWizard::ShowInformation() {
  showing_ = true;
  projectName_->setText(Q(model_.ProjectName));
  applicationFile_->setText(Q(model_.ApplicationFile));
  // Hidden or not, the edit is filled above and read back by ReadPage, so the model's value
  // survives for kinds that do not show it.
  applicationFile_->setVisible(model_.ShowsApplicationFile());
  applicationFileLabel_->setVisible(model_.ShowsApplicationFile());
  description_->setText(Q(model_.Description));
  author_->setText(Q(model_.Author));
  company_->setText(Q(model_.Company));
  showing_ = false;
}

// Copies only the current page into the model, so edits on other pages are not touched. Until
// wizard_ exists the name is empty and nothing is read. Source has no branch because its controls
// write to the model as they change.
void TDictionaryWizard::ReadPage() {
  const std::string page = wizard_ ? wizard_->CurrentPage() : std::string();
  if (page == "Information") {
    // The project name and the file names lose surrounding blanks, so " App " becomes "App";
    // description, author and company are kept as typed.
    model_.ProjectName = projectName_->text().trimmed().toStdString();
    model_.ApplicationFile = applicationFile_->text().trimmed().toStdString();
    model_.Description = description_->text().toStdString();
    model_.Author = author_->text().toStdString();
    model_.Company = company_->text().toStdString();
  } else if (page == "Export") {
    model_.ExportProject = exportProject_->text().trimmed().toStdString();
    // Rows and flags match by position, and the loop stops at the shorter of the two: with 4 rows
    // and 3 flags, rows 0 to 2 are read.
    for (int i = 0; i < exportLanguages_->count() && i < static_cast<int>(model_.ExportSelected.size()); ++i)
      model_.ExportSelected[static_cast<std::size_t>(i)] = exportLanguages_->item(i)->isSelected();
  } else if (page == "Dictionary") {
    storage_->Read();
  } else if (page == "Languages" && languages_) {
    model_.Languages.Selected = languages_->Selected();
  }
}

void TDictionaryWizard::PageChange(const std::string& page) {
  if (page == "Source") {
    ShowKind();
    storage_->Show();
  }
  if (page == "Information") ShowInformation();
  if (page == "Dictionary") storage_->Show();
  // The dialog was built with the type set at that time. The Dictionary page comes before this one
  // and may have changed it, so the type is passed again on each entry.
  if (page == "Languages" && languages_) languages_->SetDictionaryType(model_.Storage.Settings.Type);
  if (page == "Finish") {
    finishText_->setText(Tr(model_.ExportMode ? "Press Finish to export the dictionary."
                                              : "Press Finish to create the project."));
    const std::string note = model_.FinishNote();
    // An empty note is not looked up for translation, and its label is hidden below.
    finishNote_->setText(Q(note.empty() ? note : TranslateText(note)));
    finishNote_->setVisible(!note.empty());
  }
}

void TDictionaryWizard::Validate(const std::string& page, bool& valid) {
  // The signals of the selected list only call for validation, without ReadPage, so the selection
  // is fetched here before the model judges it.
  if (page == "Languages" && languages_) model_.Languages.Selected = languages_->Selected();
  valid = model_.Complete(page);
}

void TDictionaryWizard::BeforeNext(const std::string& page, bool& allow) {
  // Read first, so that the model's checks and questions concern what is on screen.
  ReadPage();
  const std::string routeBefore = model_.Route;
  allow = model_.BeforeNext(page, Ui());
  // The wizard is told of a route only when the step is allowed and the model has really changed
  // it. Going from kRouteNew to kRouteProject, for example, takes Languages out of the pages still
  // to come.
  if (allow && model_.Route != routeBefore) wizard_->SetRoute(model_.Route);
}

}  // namespace pd
