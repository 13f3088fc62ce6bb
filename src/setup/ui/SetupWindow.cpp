/*
 * Leads the user through three stacked pages and starts the installation from the last one. The
 * constructor reads the package's support record, builds the pages and fills both directory fields
 * from the options. ShowPage alone changes the page, the window title and the button texts
 * together. Next steps forward until the last page, where Install copies the fields back into
 * options_, runs setup::Install and closes the window. The outcome stays in result_ for the caller
 * to read afterwards.
 */
#include "setup/ui/SetupWindow.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "model/Translate.h"
#include "model/UserInterface.h"
#include "platform/Error.h"

namespace pd {

namespace {
QString Tr(const char* text) { return QString::fromStdString(TranslateText(text)); }
// Texts of the package are shown as they are, never as markup.
QLabel* Plain(const std::string& text, QWidget* parent) {
  auto* l = new QLabel(QString::fromStdString(text), parent);
  l->setTextFormat(Qt::PlainText);
  return l;
}
}  // namespace

// record_ is read from options_, not from the moved-from parameter, so options_ has to stay
// declared before record_ in the class. An EVxError from the record leaves here before any page is
// built.
TSetupWindow::TSetupWindow(setup::TInstallOptions options, QWidget* parent)
    : QDialog(parent), options_(std::move(options)), record_(setup::ReadSupportRecord(options_.InstallerFile)) {
  setObjectName(QStringLiteral("SetupWindow"));
  pages_ = new QStackedWidget(this);

  auto* welcome = new QWidget(pages_);
  auto* v = new QVBoxLayout(welcome);
  auto* heading = new QLabel(Tr("Glottaform Package"), welcome);
  QFont f = heading->font();
  f.setPointSize(f.pointSize() + 6);
  f.setBold(true);
  heading->setFont(f);
  auto* text = new QLabel(Tr("Welcome to the Glottaform Package setup program. This program will install dictionary files and Phrasedesk on your computer."), welcome);
  text->setWordWrap(true);
  auto* info = new QFormLayout;
  info->addRow(Tr("Description:"), Plain(record_.Description, welcome));
  info->addRow(Tr("Author:"), Plain(record_.Author, welcome));
  info->addRow(Tr("Created:"), Plain(setup::CreatedText(record_.Created), welcome));
  v->addWidget(heading);
  v->addWidget(text);
  v->addLayout(info);
  v->addStretch();
  pages_->addWidget(welcome);

  // Builds one directory page and returns its layout, so that the caller can add more below the
  // group. field refers to the member pointer, which is set here.
  auto directoryPage = [this](const char* intro, QLineEdit*& field, const char* name) {
    auto* page = new QWidget(pages_);
    auto* pv = new QVBoxLayout(page);
    pv->addWidget(new QLabel(Tr(intro), page));
    auto* group = new QGroupBox(Tr("&Destination Directory"), page);
    auto* row = new QHBoxLayout(group);
    field = new QLineEdit(group);
    field->setObjectName(QString::fromLatin1(name));
    auto* browse = new QPushButton(Tr("&Browse..."), group);
    row->addWidget(field);
    row->addWidget(browse);
    pv->addWidget(group);
    // f keeps a copy of the pointer, so the handler still knows its own line edit after the lambda
    // has returned.
    connect(browse, &QPushButton::clicked, this, [this, f = field] {
      QString dir = QFileDialog::getExistingDirectory(this, QString(), f->text());
      if (dir.isEmpty()) return;
      f->setText(dir);
      // A browsed program folder also resets the dictionary folder: /opt/gf with the package Legal
      // gives /opt/gf/Legal, replacing what was typed there. A program folder typed by hand leaves
      // the other field alone.
      if (f == gfDirectory_) dictionaryDirectory_->setText(dir + "/" + QString::fromStdString(record_.PackageName));
    });
    pages_->addWidget(page);
    return pv;
  };
  // Pages are numbered in the order they are added: 0 welcome, 1 program, 2 dictionary. ShowPage
  // and Next rely on these numbers.
  directoryPage(UiText("Setup will install Phrasedesk into following directory."), gfDirectory_, "GFDirectory")->addStretch();
  QVBoxLayout* dv = directoryPage(UiText("Setup will install the dictionary into following directory."), dictionaryDirectory_,
                                  "DictionaryDirectory");
  openDictionary_ = new QCheckBox(Tr("&Open dictionary after installation"), this);
  openDictionary_->setChecked(true);
  progressLabel_ = new QLabel(Tr("Installing files..."), this);
  progress_ = new QProgressBar(this);
  progress_->setRange(0, 100);
  progressLabel_->hide();
  progress_->hide();
  dv->addWidget(openDictionary_);
  dv->addStretch();
  dv->addWidget(progressLabel_);
  dv->addWidget(progress_);

  gfDirectory_->setText(QString::fromStdString(options_.ProgramRoot));
  dictionaryDirectory_->setText(QString::fromStdString(options_.ProgramRoot + "/" + record_.PackageName));

  back_ = new QPushButton(Tr("< &Back"), this);
  back_->setObjectName(QStringLiteral("BackButton"));
  next_ = new QPushButton(this);
  next_->setObjectName(QStringLiteral("NextButton"));
  next_->setDefault(true);
  cancel_ = new QPushButton(Tr("Cancel"), this);
  connect(back_, &QPushButton::clicked, this, [this] { ShowPage(Page() - 1); });
  connect(next_, &QPushButton::clicked, this, [this] { Next(); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(back_);
  buttons->addWidget(next_);
  buttons->addWidget(cancel_);
  auto* main = new QVBoxLayout(this);
  main->addWidget(pages_);
  main->addLayout(buttons);
  setFixedSize(520, 340);
  ShowPage(0);
}

int TSetupWindow::Page() const { return pages_->currentIndex(); }

// page indexes kTitles, so it must be 0 to 2. Back is hidden on page 0, which keeps its Page() - 1
// from going below zero.
void TSetupWindow::ShowPage(int page) {
  static const char* const kTitles[] = {UiText("Welcome"), UiText("Phrasedesk"), UiText("Dictionary")};
  pages_->setCurrentIndex(page);
  setWindowTitle(Tr("Glottaform Dictionary Setup") + QStringLiteral(" - ") + Tr(kTitles[page]));
  back_->setVisible(page > 0);
  next_->setText(page == 2 ? Tr("&Install") : Tr("&Next >"));
}

void TSetupWindow::Next() {
  if (Page() < 2) {
    ShowPage(Page() + 1);
    return;
  }
  Install();
}

// Back and Cancel are not enabled again, because the window closes at the end whether the
// installation worked or not.
void TSetupWindow::Install() {
  progressLabel_->show();
  progress_->show();
  back_->setEnabled(false);
  cancel_->setEnabled(false);
  options_.ProgramRoot = gfDirectory_->text().toStdString();
  options_.DictionaryDirectory = dictionaryDirectory_->text().toStdString();
  options_.OpenDictionary = openDictionary_->isChecked();
  // The closing message goes through options_.Ui, so it needs a value even when the caller gave
  // none.
  if (!options_.Ui) options_.Ui = &UserInterface();
  options_.Progress = [this](int p) { progress_->setValue(p); };
  try {
    result_ = setup::Install(options_);
    progress_->setValue(100);
  } catch (const EVxError& e) {
    // When setup::Install throws, result_ has not been assigned and Complete is still false, so
    // the message below appears as an error with the exception's text as its reason.
    result_.Message = TranslateText("Glottaform Dictionary setup failed!");
    result_.NotWritten.push_back(e.what());
  }
  std::string text = result_.Message;
  for (const std::string& n : result_.NotWritten) text += "\n" + n;
  options_.Ui->MessageDlg(text, result_.Complete ? mtInformation : mtError, mbOK, 0);
  // The dialog is accepted after a failure too; a caller learns of success from Result().Complete,
  // not from the dialog code.
  accept();
}

}  // namespace pd
