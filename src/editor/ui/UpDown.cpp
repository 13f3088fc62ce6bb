/*
 * Keeps a position within 0 and the maximum and enables each arrow only while it can still move.
 * Both setters and the arrows go through SetPosition, but only the arrows emit Clicked.
 */
#include "editor/ui/UpDown.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QToolButton>

namespace pd {

TUpDown::TUpDown(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  previous_ = new QToolButton(this);
  previous_->setObjectName("PreviousButton");
  previous_->setArrowType(Qt::LeftArrow);
  next_ = new QToolButton(this);
  next_->setObjectName("NextButton");
  next_->setArrowType(Qt::RightArrow);
  for (QToolButton* b : {previous_, next_}) {
    b->setAutoRepeat(true);
    layout->addWidget(b);
  }
  connect(previous_, &QToolButton::clicked, this, [this] { Step(-1); });
  connect(next_, &QToolButton::clicked, this, [this] { Step(1); });
  UpdateButtons();
}

void TUpDown::SetPosition(int position) {
  position_ = std::clamp(position, 0, max_);
  UpdateButtons();
}

// Lowering the maximum pulls the position along: at position 5, a maximum of 3 moves it to 3,
// without a signal.
void TUpDown::SetMax(int max) {
  max_ = std::max(0, max);
  SetPosition(position_);
}

void TUpDown::Step(int delta) {
  const int old = position_;
  SetPosition(position_ + delta);
  // A step clamped at either end changes nothing and stays silent.
  if (position_ != old) emit Clicked();
}

void TUpDown::UpdateButtons() {
  previous_->setEnabled(position_ > 0);
  next_->setEnabled(position_ < max_);
}

}  // namespace pd
