#pragma once
// The about box and the splash window: the program's name, version and what it is.
#include <QDialog>
#include <QWidget>

namespace pd {

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;
};

// Shown while the program starts; a click closes it early.
class TSplashForm : public QWidget {
  Q_OBJECT
 public:
  TSplashForm();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};

// The version the build was made with.
QString ProgramVersion();

}  // namespace pd
