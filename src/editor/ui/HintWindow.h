#pragma once
// The grid's hint: a borderless light yellow pop-up with the text of a comment or of a
// row's locations, kept on the screen.
#include <QWidget>

namespace pd {

class TVxHintWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int Margin = 4;

  explicit TVxHintWindow(QWidget* parent = nullptr);

  void SetText(const QString& text);
  QString Text() const { return text_; }
  // The size the text needs with the margins.
  QSize HintSize() const;
  // Shows the text with its top-left corner at a point of `owner`'s client area, moved
  // back when it would cross the screen's right or bottom edge.
  void ShowAt(QWidget* owner, const QPoint& topLeft);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
};

}  // namespace pd
