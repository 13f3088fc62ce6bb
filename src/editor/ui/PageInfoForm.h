#pragma once
// A window on top of the others that shows what the developer tells the translator about
// a source page: its screen shots one at a time, and its description.
#include <QWidget>
#include <string>
#include <vector>

class QLabel;
class QPushButton;

namespace pd {

class TSourcePage;

class TPageInfoForm : public QWidget {
  Q_OBJECT
 public:
  explicit TPageInfoForm(QWidget* parent = nullptr);

  void ShowPage(const TSourcePage& page);
  int ImageIndex() const { return index_; }
  int ImageCount() const { return static_cast<int>(images_.size()); }
  void ShowImage(int index);

  QLabel* ImageCaption() const { return caption_; }
  QLabel* Picture() const { return picture_; }
  QLabel* Description() const { return description_; }
  QPushButton* PreviousButton() const { return previous_; }
  QPushButton* NextButton() const { return next_; }

 private:
  void FitToScreen();
  void ShowCaption();

  std::vector<std::string> images_;
  int index_ = -1;
  QLabel* caption_;
  QPushButton* previous_;
  QPushButton* next_;
  QLabel* picture_;
  QLabel* description_;
};

}  // namespace pd
