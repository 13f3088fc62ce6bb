/*
 * Builds the export dialog and keeps its file name, format and OK button in step. The constructor
 * makes the widgets, connects their signals and ends with FormatChanged, which fits the name's
 * extension to the selected format and then calls Validate. Edits of the name and changes of the
 * language selection go to Validate directly. After the dialog closes, the choice can be read
 * through Columns and FileName.
 */
#include "exchange/ui/ExportFileDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "exchange/ExchangeFormats.h"
#include "model/Translate.h"
#include "platform/ui/FileDialogs.h"

namespace pd {
namespace {
QString Tr(const char* text) { return QString::fromStdString(TranslateText(text)); }
}  // namespace

TExportFileDialog::TExportFileDialog(const std::vector<std::string>& languages, std::string initialName,
                                     std::function<std::optional<std::string>(const TFileDialogOptions&)> saveDialog,
                                     QWidget* parent)
    : QDialog(parent), saveDialog_(std::move(saveDialog)) {
  setObjectName(QStringLiteral("ExportFileDialog"));
  setWindowTitle(Tr("Export"));
  auto* v = new QVBoxLayout(this);
  auto* hint = new QLabel(Tr("Select the language(s) that you want to export."), this);
  hint->setWordWrap(true);
  v->addWidget(hint);
  auto* group = new QGroupBox(Tr("&Languages:"), this);
  auto* gl = new QVBoxLayout(group);
  languages_ = new QListWidget(group);
  languages_->setObjectName(QStringLiteral("ExportLanguages"));
  languages_->setSelectionMode(QAbstractItemView::MultiSelection);
  for (const std::string& l : languages) languages_->addItem(QString::fromStdString(l));
  // Runs before itemSelectionChanged is connected, so Validate isn't called while ok_ and file_
  // are still unset.
  languages_->selectAll();
  gl->addWidget(languages_);
  v->addWidget(group);
  auto* form = new QFormLayout;
  format_ = new QComboBox(this);
  format_->setObjectName(QStringLiteral("FormatCombo"));
  // Rows follow the order of ExchangeFormats(), and the current index is used later to look the
  // format up again. At least one format is needed: without rows the index would be -1, which is
  // no valid position in the list.
  for (const exchange::TExchangeFormat& f : exchange::ExchangeFormats())
    format_->addItem(QString::fromStdString(TranslateText(f.Description) + " (*." + f.Extension + ")"));
  form->addRow(Tr("&Format:"), format_);
  file_ = new QLineEdit(QString::fromStdString(initialName), this);
  file_->setObjectName(QStringLiteral("FileEdit"));
  auto* browse = new QPushButton(QStringLiteral("..."), this);
  browse->setObjectName(QStringLiteral("FileButton"));
  auto* row = new QHBoxLayout;
  row->addWidget(file_);
  row->addWidget(browse);
  auto* fileLabel = new QLabel(Tr("&File name:"), this);
  fileLabel->setBuddy(file_);
  form->addRow(fileLabel, row);
  v->addLayout(form);
  auto* buttons = new QHBoxLayout;
  ok_ = new QPushButton(Tr("OK"), this);
  ok_->setObjectName(QStringLiteral("OkButton"));
  ok_->setDefault(true);
  auto* cancel = new QPushButton(Tr("Cancel"), this);
  // A copy with its project and map files into another storage goes through the wizard.
  copy_ = new QPushButton(Tr("&Dictionary copy..."), this);
  copy_->setObjectName(QStringLiteral("DictionaryCopyButton"));
  // Ends the dialog with 2, which differs from QDialog's Rejected (0) and Accepted (1), so the
  // result tells the three ways out apart. Neither a language nor a file name is needed for this
  // one.
  connect(copy_, &QPushButton::clicked, this, [this] { done(kDictionaryCopy); });
  buttons->addWidget(copy_);
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  v->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(languages_, &QListWidget::itemSelectionChanged, this, [this] { Validate(); });
  connect(file_, &QLineEdit::textChanged, this, [this] { Validate(); });
  connect(format_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { FormatChanged(); });
  connect(browse, &QPushButton::clicked, this, [this] {
    const exchange::TExchangeFormat& f = exchange::ExchangeFormats()[static_cast<std::size_t>(format_->currentIndex())];
    TFileDialogOptions o;
    o.Title = UiText("Export");
    o.Filter = TranslateText(f.Description) + " (*." + f.Extension + ")|*." + f.Extension;
    o.DefaultExt = f.Extension;
    o.InitialName = file_->text().toStdString();
    // An empty saveDialog_ falls back to the platform's dialog. No name returned means the text
    // stays as it was; otherwise setText triggers Validate through textChanged.
    const auto name = saveDialog_ ? saveDialog_(o) : SaveFileDialog(o, this);
    if (name) file_->setText(QString::fromStdString(*name));
  });
  // A name that already has a format's extension chooses that format.
  if (const exchange::TExchangeFormat* f = exchange::FormatOfFile(initialName))
    format_->setCurrentIndex(static_cast<int>(f - exchange::ExchangeFormats().data()));
  // Called explicitly because setCurrentIndex emits nothing when the index stays the same. This
  // gives the initial name its extension and sets the first state of the OK button.
  FormatChanged();
  resize(440, 360);
}

void TExportFileDialog::FormatChanged() {
  const exchange::TExchangeFormat& f = exchange::ExchangeFormats()[static_cast<std::size_t>(format_->currentIndex())];
  const std::string name = file_->text().toStdString();
  // Formats are compared by address, which works because FormatOfFile points into the list that
  // ExchangeFormats() returns. An empty name stays empty instead of becoming a bare extension. The
  // part from the last dot is replaced: with a chosen extension "abc", "dict.v2.txt" becomes
  // "dict.v2.abc" and "dict" becomes "dict.abc".
  if (!name.empty() && exchange::FormatOfFile(name) != &f) {
    std::filesystem::path p(name);
    p.replace_extension(std::string(".") + f.Extension);
    file_->setText(QString::fromStdString(p.string()));
  }
  Validate();
}

void TExportFileDialog::Validate() {
  // A name of blanks counts as empty, in line with FileName, which trims too. The existence of the
  // path is not checked here.
  ok_->setEnabled(!languages_->selectedItems().isEmpty() && !file_->text().trimmed().isEmpty());
}

std::vector<int> TExportFileDialog::Columns() const {
  std::vector<int> columns;
  // Walks the rows from the top, so the order of clicks has no effect on the result. Row 0 is
  // column 1: with rows 0 and 2 selected the result is {1, 3}.
  for (int i = 0; i < languages_->count(); ++i)
    if (languages_->item(i)->isSelected()) columns.push_back(i + 1);
  return columns;
}

std::string TExportFileDialog::FileName() const { return file_->text().trimmed().toStdString(); }

}  // namespace pd
