/*
 * Shows a source page's screen shots one at a time above its description, in a tool window that
 * resizes itself to its content. ShowPage takes what it needs from the page: it keeps the names of
 * the image files that exist, sets the texts and ends in ShowImage or, without pictures, straight
 * in FitToScreen. The two buttons go through ShowImage as well, so index_, the caption, the button
 * states and the picture change together. Nothing of the page itself is kept after ShowPage
 * returns.
 */
#include "editor/ui/PageInfoForm.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "editor/SourcePage.h"
#include "editor/ui/BaseDialog.h"
#include "model/Translate.h"
#include "model/ui/QtTranslator.h"
#include "platform/AtomicFile.h"

namespace pd {

TPageInfoForm::TPageInfoForm(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("PageInfoForm");
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // the window follows the picture
  auto* row = new QHBoxLayout;
  caption_ = new QLabel(this);
  caption_->setObjectName("ImageCaption");
  previous_ = new QPushButton(QStringLiteral("<<"), this);
  previous_->setObjectName("PreviousButton");
  next_ = new QPushButton(QStringLiteral(">>"), this);
  next_->setObjectName("NextButton");
  for (QPushButton* b : {previous_, next_}) b->setFixedWidth(40);
  row->addWidget(caption_, 1);
  row->addWidget(previous_);
  row->addWidget(next_);
  layout->addLayout(row);
  picture_ = new QLabel(this);
  picture_->setObjectName("Picture");
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  layout->addWidget(picture_);
  description_ = new QLabel(this);
  description_->setObjectName("Description");
  description_->setWordWrap(true);
  description_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  description_->setMinimumWidth(240);
  layout->addWidget(description_);
  connect(previous_, &QPushButton::clicked, this, [this] { ShowImage(index_ - 1); });
  connect(next_, &QPushButton::clicked, this, [this] { ShowImage(index_ + 1); });
  // Its own translator, so the main window's leaves it alone: the title and the description
  // are the developer's, the caption is made here again on a language change.
  auto* translator = new TQtTranslator(this);
  translator->Translator().OnRestrictComponent = [this](TVxTranslator&, TVxComponent c, TVxRestrictions& r) {
    if (c == TQtComponentTree::Of(this) || c == TQtComponentTree::Of(caption_) ||
        c == TQtComponentTree::Of(description_) || c == TQtComponentTree::Of(picture_))
      r |= vxrsNoProperties | vxrsNoSpecial | vxrsNotInherited;
  };
  translator->Translator().OnLanguageChange = [this](TVxCustomTranslator&) { ShowCaption(); };
}

// index_ counts from 0 and the caption from 1: index 0 of three pictures reads "Image 1/3:". At -1
// there is no picture, so a language change leaves the hidden caption alone.
void TPageInfoForm::ShowCaption() {
  if (index_ >= 0) caption_->setText(QString::fromStdString(FormatText("Image %d/%d:", {index_ + 1, ImageCount()})));
}

void TPageInfoForm::ShowPage(const TSourcePage& page) {
  setWindowTitle(QString::fromStdString(page.DisplayName()));
  images_.clear();
  for (const std::string& image : page.Images())
    if (platform::FileExists(image)) images_.push_back(image);
  description_->setText(QString::fromStdString(page.Description()));
  // An empty description is hidden when there are pictures. Without pictures it stays visible even
  // when empty, as the picture row and the picture are hidden then.
  description_->setVisible(!page.Description().empty() || images_.empty());
  const bool pictures = !images_.empty();
  for (QWidget* w : {static_cast<QWidget*>(caption_), static_cast<QWidget*>(previous_),
                     static_cast<QWidget*>(next_), static_cast<QWidget*>(picture_)})
    w->setVisible(pictures);
  // Drops the position in the previous page's list, which may lie beyond the end of the new one.
  index_ = -1;
  if (pictures) ShowImage(0);
  else FitToScreen();
}

void TPageInfoForm::ShowImage(int index) {
  // An index outside the list changes nothing, which also covers an empty list, so callers may
  // pass index_ - 1 or index_ + 1 unchecked.
  if (index < 0 || index >= ImageCount()) return;
  index_ = index;
  ShowCaption();
  previous_->setEnabled(index_ > 0);
  next_->setEnabled(index_ + 1 < ImageCount());
  QPixmap pixmap(QString::fromStdString(images_[index_]));
  // A screen shot larger than the screen is scaled down so that the window fits.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // The margin leaves space for the window's other parts. An available area of 1920 x 1040
    // leaves 1860 x 880, and a picture of 2480 x 1760 then becomes 1240 x 880. A file that does
    // not load gives a null pixmap, which is not scaled and shows as an empty picture.
    const QSize room = screen->availableGeometry().size() - QSize(60, 160);
    if (!pixmap.isNull() && (pixmap.width() > room.width() || pixmap.height() > room.height()))
      pixmap = pixmap.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  picture_->setPixmap(pixmap);
  FitToScreen();
}

void TPageInfoForm::FitToScreen() {
  // The new size has to be in place before the frame is measured below.
  adjustSize();
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  QRect frame = frameGeometry();
  // Right and bottom come first, left and top last: a window larger than the screen ends with its
  // top left corner in view and runs over at the other side.
  if (frame.right() > area.right()) frame.moveRight(area.right());
  if (frame.bottom() > area.bottom()) frame.moveBottom(area.bottom());
  if (frame.left() < area.left()) frame.moveLeft(area.left());
  if (frame.top() < area.top()) frame.moveTop(area.top());
  move(frame.topLeft());
}

}  // namespace pd
