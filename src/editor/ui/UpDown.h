#pragma once
// Two arrow buttons that step a position between a minimum and a maximum, the page
// selector's companion: left steps back, right steps on.
#include <QWidget>

class QToolButton;

namespace pd {

class TUpDown : public QWidget {
  Q_OBJECT
 public:
  explicit TUpDown(QWidget* parent = nullptr);

  int Position() const { return position_; }
  void SetPosition(int position);
  int Max() const { return max_; }
  void SetMax(int max);
  QToolButton* PreviousButton() const { return previous_; }
  QToolButton* NextButton() const { return next_; }

 signals:
  // After a button moved the position.
  void Clicked();

 private:
  void Step(int delta);
  void UpdateButtons();

  QToolButton* previous_;
  QToolButton* next_;
  int position_ = 0;
  int max_ = 0;
};

}  // namespace pd
