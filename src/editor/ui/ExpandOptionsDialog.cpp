/*
 * Edits six percentages and two characters, and checks a field both when it loses the focus and
 * when OK reads it. Both ways end in the same readers, which report an error through Refuse and
 * put the focus back into the field. A property on the field links the two, so that an error just
 * shown on leaving is not repeated by the reading that follows. accept() fills a local copy and
 * stores it only when all the fields have passed.
 */
#include "editor/ui/ExpandOptionsDialog.h"

#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include "model/Test.h"
#include "model/Translate.h"

namespace pd {

namespace {

constexpr const char* kLeftRefused = "leftRefused";

// The error of a field, unless leaving the field has just shown it.
bool Refuse(QLineEdit* edit, const char* message) {
  // The mark silences one refusal only. It is cleared here, so another OK on the same bad text
  // shows the message again.
  if (edit->property(kLeftRefused).toBool()) edit->setProperty(kLeftRefused, false);
  else MessageText(message, mtError, mbOK);
  edit->setFocus();
  return false;
}

// Runs a field's check after the focus has left it and marks the field when the check refused. It
// is a child of the field and is deleted with it.
class TLeaveCheck : public QObject {
 public:
  TLeaveCheck(QLineEdit* edit, bool (*check)(QLineEdit*)) : QObject(edit), check_(check) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // The field is the timer's context, so a check still pending when the field is deleted is
    // dropped.
    if (edit && event->type() == QEvent::FocusOut && !checking_)
      // Once the focus has gone where it goes: Cancel and a check that already refused
      // (and took the focus back) need no word from here.
      QTimer::singleShot(0, edit, [this, edit] { Check(edit); });
    return false;
  }

 private:
  void Check(QLineEdit* edit) {
    if (!edit->isEnabled() || !edit->isVisible() || edit->hasFocus()) return;
    const QWidget* focus = QApplication::focusWidget();
    // Cancel is recognised by its object name alone, so this string has to match the name the
    // button is given.
    if (focus && focus->objectName() == QLatin1String("CancelButton")) return;
    checking_ = true;
    // A mark left from an earlier refusal would make Refuse swallow this message, so it is cleared
    // before the check and set again only after a refusal.
    edit->setProperty(kLeftRefused, false);
    if (!check_(edit)) edit->setProperty(kLeftRefused, true);
    checking_ = false;
  }

  bool (*check_)(QLineEdit*);
  // True while the check runs, so that focus changes during its message or its setFocus do not
  // schedule another check.
  bool checking_ = false;
};

}  // namespace

bool ReadTestChar(QLineEdit* edit, char16_t& c) {
  const QString text = edit->text();
  if (text.isEmpty()) return Refuse(edit, UiText("The character must not be null"));
  const char16_t first = text.at(0).unicode();
  if (IsReservedTestChar(first)) return Refuse(edit, UiText("The character must not be %, &, {, } or an apostrophe"));
  edit->setProperty(kLeftRefused, false);
  // Written only after both tests, so a refusal leaves the caller's value as it was.
  c = first;
  return true;
}

bool ReadPercent(QLineEdit* edit, int& value) {
  bool ok = false;
  // " 25 " reads as 25, while an empty field, "25%" and "2.5" do not parse and are refused.
  const int v = edit->text().trimmed().toInt(&ok);
  // Bounded: a larger stretch makes cells of megabytes.
  if (!ok || v < 0 || v > kMaxExpandPercent) return Refuse(edit, UiText("The value is not a valid percent value"));
  edit->setProperty(kLeftRefused, false);
  value = v;
  return true;
}

void CheckOnLeave(QLineEdit* edit, bool (*check)(QLineEdit*)) {
  edit->installEventFilter(new TLeaveCheck(edit, check));
}

bool CheckTestChar(QLineEdit* edit) {
  char16_t c = 0;
  return ReadTestChar(edit, c);
}

namespace {

bool CheckPercent(QLineEdit* edit) {
  int v = 0;
  return ReadPercent(edit, v);
}

}  // namespace

TExpandOptionsDialog::TExpandOptionsDialog(const TExpandOptions& options, QWidget* parent)
    : TBaseDialog("Expand options", 14, parent), options_(options) {
  setObjectName("ExpandOptionsDialog");
  auto* group = new QGroupBox(Tr("Expand percentage"), this);
  auto* form = new QFormLayout(group);
  // The order is that of TExpandOptions::Percents: index 2 is the field for 11..20 and index 5 the
  // one for over 50.
  static const char* const kLabels[] = {"&1..5:", "&6..10:", "11..&20:", "21..&30:", "31..&50:", "&Over 50:"};
  for (std::size_t i = 0; i < percents_.size(); ++i) {
    auto* edit = new QLineEdit(group);
    edit->setObjectName(QStringLiteral("Percent%1Edit").arg(i));
    edit->setMaximumWidth(80);
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(new QLabel(QStringLiteral("%"), group));
    row->addStretch();
    auto* label = new QLabel(Tr(kLabels[i]), group);
    label->setBuddy(edit);
    form->addRow(label, row);
    percents_[i] = edit;
  }
  Content()->addWidget(group);
  auto* chars = new QFormLayout;
  expandChar_ = new QLineEdit(this);
  expandChar_->setObjectName("ExpandCharEdit");
  lastChar_ = new QLineEdit(this);
  lastChar_->setObjectName("LastCharEdit");
  for (QLineEdit* e : {expandChar_, lastChar_}) {
    e->setMaxLength(1);
    e->setMaximumWidth(40);
  }
  chars->addRow(Tr("&Expand character:"), expandChar_);
  chars->addRow(Tr("&Last character:"), lastChar_);
  Content()->addLayout(chars);
  auto* defaults = new QPushButton(Tr("&Default"), this);
  defaults->setObjectName("DefaultButton");
  connect(defaults, &QPushButton::clicked, this, &TExpandOptionsDialog::SetDefaults);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addWidget(defaults);
  buttonRow->addStretch();
  Content()->addLayout(buttonRow);
  Show(options);
  for (QLineEdit* e : percents_) CheckOnLeave(e, CheckPercent);
  CheckOnLeave(expandChar_, CheckTestChar);
  CheckOnLeave(lastChar_, CheckTestChar);
}

void TExpandOptionsDialog::Show(const TExpandOptions& options) {
  for (std::size_t i = 0; i < percents_.size(); ++i) percents_[i]->setText(QString::number(options.Percents[i]));
  expandChar_->setText(QString(QChar(options.ExpandChar)));
  lastChar_->setText(QString(QChar(options.LastChar)));
}

void TExpandOptionsDialog::SetDefaults() {
  TExpandOptions defaults;
  // Percents starts as zeros in a new TExpandOptions and has to be filled, while the two
  // characters already have their defaults from the struct. Only the fields change here; options_
  // waits for OK.
  defaults.Percents = kDefaultExpandPercents;
  Show(defaults);
}

// Stops at the first field refused, so one click reports at most one error and the dialog stays
// open with options_ unchanged.
void TExpandOptionsDialog::accept() {
  TExpandOptions read;
  for (std::size_t i = 0; i < percents_.size(); ++i)
    if (!ReadPercent(percents_[i], read.Percents[i])) return;
  if (!ReadTestChar(expandChar_, read.ExpandChar) || !ReadTestChar(lastChar_, read.LastChar)) return;
  options_ = read;
  TBaseDialog::accept();
}

}  // namespace pd
