/*
 * Edits the name, description and image list of a source page. The constructor copies the page
 * into the widgets, and edits stay there until Apply writes them to a page, so closing without
 * Apply leaves the page unchanged. The list widget is the only holder of the images and their
 * order: adding, removing and moving work on its items, and Images() reads the paths back. Pasting
 * is the exception, as it writes a picture file at once.
 */
#include "editor/ui/PageDialog.h"

#include <algorithm>

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/SourcePage.h"
#include "editor/ui/PageInfoForm.h"
#include "model/Translate.h"
#include "platform/AtomicFile.h"
#include "platform/ui/FileDialogs.h"

namespace pd {
namespace {

// Item data role for the full path; the visible text is only the file name, which may be the same
// for two images.
constexpr int kPathRole = Qt::UserRole;

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(Tr(caption), parent);
  b->setObjectName(name);
  // The caption's width plus 16, but at least 96: a hint of 70 gives 96, a hint of 100 gives 116.
  b->setMinimumWidth(std::max(b->sizeHint().width() + 16, 96));
  return b;
}

}  // namespace

TPageDialog::TPageDialog(const TSourcePage& page, bool readOnly, QWidget* parent)
    : TBaseDialog("Page", 0, parent), fileName_(page.FileName()), baseDirectory_(page.BaseDirectory()),
      readOnly_(readOnly) {
  setObjectName("PageDialog");
  auto* form = new QFormLayout;
  name_ = new QLineEdit(QString::fromStdString(page.PageDisplayName()), this);
  name_->setObjectName("NameEdit");
  // Without a name of its own the page goes by its file's name.
  name_->setPlaceholderText(QFileInfo(QString::fromStdString(page.FileName())).fileName());
  name_->setReadOnly(readOnly);
  form->addRow(Tr("&Name:"), name_);
  description_ = new QPlainTextEdit(QString::fromStdString(page.Description()), this);
  description_->setObjectName("DescriptionEdit");
  description_->setReadOnly(readOnly);
  description_->setMinimumSize(360, 90);
  form->addRow(Tr("&Description:"), description_);
  Content()->addLayout(form);

  auto* imagesLabel = new QLabel(Tr("&Images:"), this);
  Content()->addWidget(imagesLabel);
  auto* imagesRow = new QGridLayout;
  images_ = new QListWidget(this);
  images_->setObjectName("ImageList");
  images_->setMinimumHeight(110);
  imagesLabel->setBuddy(images_);
  for (const std::string& image : page.Images()) {
    auto* item = new QListWidgetItem(QFileInfo(QString::fromStdString(image)).fileName(), images_);
    item->setData(kPathRole, QString::fromStdString(image));
    item->setToolTip(QString::fromStdString(image));
  }
  // The list spans rows 0 to 6. The five editing buttons take rows 0 to 4, the loop leaves row at
  // 5 for the stretch, and View sits at the bottom in row 6.
  imagesRow->addWidget(images_, 0, 0, 7, 1);
  add_ = Button(this, "AddButton", "&Add...");
  remove_ = Button(this, "RemoveButton", "&Remove");
  up_ = Button(this, "UpButton", "Move &Up");
  down_ = Button(this, "DownButton", "Move Do&wn");
  paste_ = Button(this, "PasteButton", "&Paste");
  view_ = Button(this, "ViewButton", "&View...");
  int row = 0;
  for (QPushButton* b : {add_, remove_, up_, down_, paste_}) imagesRow->addWidget(b, row++, 1);
  imagesRow->setRowStretch(row, 1);
  imagesRow->addWidget(view_, 6, 1);
  Content()->addLayout(imagesRow);

  connect(add_, &QPushButton::clicked, this, [this] {
    TFileDialogOptions o;
    o.Title = "Add Image";
    o.Filter = "Bitmap files (*.bmp)|*.bmp|Picture files (*.png;*.jpg)|*.png;*.jpg|All files (*.*)|*.*";
    o.DefaultExt = "bmp";
    o.InitialDir = baseDirectory_;
    if (auto file = OpenFileDialog(o, this)) AddImage(*file);
  });
  connect(remove_, &QPushButton::clicked, this, &TPageDialog::RemoveImage);
  connect(up_, &QPushButton::clicked, this, [this] { MoveImage(-1); });
  connect(down_, &QPushButton::clicked, this, [this] { MoveImage(1); });
  connect(paste_, &QPushButton::clicked, this, &TPageDialog::PasteImage);
  connect(view_, &QPushButton::clicked, this, &TPageDialog::View);
  connect(images_, &QListWidget::currentRowChanged, this, &TPageDialog::UpdateButtons);
  // Read-only mode hides what would change the list, and Cancel, as there is nothing to discard.
  // View stays available.
  if (readOnly) {
    for (QPushButton* b : {add_, remove_, up_, down_, paste_}) b->setVisible(false);
    Buttons()->button(QDialogButtonBox::Cancel)->setVisible(false);
  }
  if (images_->count() > 0) images_->setCurrentRow(0);
  // An empty list never signals a row change, so the buttons need this first call.
  UpdateButtons();
}

TPageDialog::~TPageDialog() = default;

// Also called after each change to the list, since Move Down depends on the count as well as on
// the row. With three images, row 0 allows only down and row 2 only up; with no current row, -1
// disables all three.
void TPageDialog::UpdateButtons() {
  const int row = images_->currentRow();
  remove_->setEnabled(row >= 0);
  up_->setEnabled(row > 0);
  down_->setEnabled(row >= 0 && row + 1 < images_->count());
}

std::vector<std::string> TPageDialog::Images() const {
  std::vector<std::string> out;
  for (int i = 0; i < images_->count(); ++i) out.push_back(images_->item(i)->data(kPathRole).toString().toStdString());
  return out;
}

// Writes to whichever page it is given, which lets View use it on a temporary one. CheckImages
// comes last because it has to see the new list.
void TPageDialog::Apply(TSourcePage& page) const {
  page.SetPageDisplayName(name_->text().trimmed().toStdString());
  page.SetDescription(description_->toPlainText().toStdString());
  page.SetImages(Images());
  page.CheckImages();
}

void TPageDialog::AddImage(const std::string& fileName) {
  // Paths are compared as exact text, so the same file spelled differently counts as another
  // image. For a duplicate the selection stays where it was.
  for (const std::string& image : Images())
    if (image == fileName) return;
  auto* item = new QListWidgetItem(QFileInfo(QString::fromStdString(fileName)).fileName(), images_);
  item->setData(kPathRole, QString::fromStdString(fileName));
  item->setToolTip(QString::fromStdString(fileName));
  images_->setCurrentItem(item);
  UpdateButtons();
}

void TPageDialog::RemoveImage() {
  const int row = images_->currentRow();
  if (row < 0) return;
  // takeItem hands the item over to the caller, so it has to be deleted here.
  delete images_->takeItem(row);
  UpdateButtons();
}

void TPageDialog::MoveImage(int delta) {
  const int row = images_->currentRow();
  const int to = row + delta;
  // Ignores a missing selection and a move past either end: in a list of three, row 2 moved by 1
  // would be 3.
  if (row < 0 || to < 0 || to >= images_->count()) return;
  QListWidgetItem* item = images_->takeItem(row);
  // The same item goes back in, so its path and tooltip move with it. Moving A down in A, B, C
  // leaves B, C after the take, and inserting at 1 gives B, A, C.
  images_->insertItem(to, item);
  // Keeps the moved image selected, so repeated clicks carry the same one further.
  images_->setCurrentRow(to);
  UpdateButtons();
}

void TPageDialog::PasteImage() {
  const QImage image = QGuiApplication::clipboard()->image();
  if (image.isNull()) {
    MessageText("The clipboard holds no picture", mtInformation, mbOK);
    return;
  }
  // The extension is appended, not replaced: a page file "main.frm" gives "main.frm.bmp". Each
  // page therefore has one paste target, and pasting again replaces that picture after a question.
  const std::string target = fileName_ + ".bmp";
  if (platform::FileExists(target) &&
      MessageFormat("Do you want to replace %s?", {target}, mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  if (!image.save(QString::fromStdString(target), "BMP")) {
    MessageFormat("Cannot create file %s", {target}, mtError, mbOK);
    return;
  }
  // After a replacement the path may already be in the list; AddImage then adds no second entry.
  AddImage(target);
}

// Fills a temporary page from the widgets, so the viewer shows edits that have not been applied to
// the real page.
void TPageDialog::View() {
  TSourcePage shown(fileName_, baseDirectory_);
  Apply(shown);
  // Created on first use and kept for later calls; as its parent, the dialog deletes it.
  if (!viewer_) viewer_ = new TPageInfoForm(this);
  viewer_->ShowPage(shown);
  viewer_->show();
  viewer_->raise();
}

}  // namespace pd
