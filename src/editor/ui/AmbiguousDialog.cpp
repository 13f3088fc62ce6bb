/*
 * Asks what to do about one native string and returns the choice as a TAmbiguousAnswer. It
 * replaces the standard buttons of the base dialog with its own, each of which stores its answer
 * and then closes the dialog, so Ask can read the answer once exec returns.
 */
#include "editor/ui/AmbiguousDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pd {

TAmbiguousDialog::TAmbiguousDialog(const std::string& native, QWidget* parent)
    : TBaseDialog("A Possible Ambiguous Translation", 306, parent) {
  setObjectName("AmbiguousDialog");
  auto* text = new QLabel(Tr("The native string contains an accelerator key and the string locates on several forms. "
                             "This might prevent to choose a none ambiguous accelerator key in the translated languages."),
                          this);
  text->setWordWrap(true);
  text->setMinimumWidth(380);
  Content()->addWidget(text);
  auto* nativeLabel = new QLabel(QString::fromStdString(native), this);
  nativeLabel->setObjectName("NativeText");
  // Plain text keeps a native string that contains markup from being rendered as rich text.
  nativeLabel->setTextFormat(Qt::PlainText);
  QFont bold = nativeLabel->font();
  bold.setBold(true);
  nativeLabel->setFont(bold);
  Content()->addWidget(nativeLabel);

  // This deletes the base's buttons but not its connections to the box, so the Help button added
  // below still opens the help context.
  Buttons()->clear();
  auto add = [this](const char* name, const char* caption, TAmbiguousAnswer answer) {
    QPushButton* b = Buttons()->addButton(Tr(caption), QDialogButtonBox::ActionRole);
    b->setObjectName(name);
    // A button with ActionRole triggers neither accepted nor rejected, so each one has to close
    // the dialog itself.
    connect(b, &QPushButton::clicked, this, [this, answer] {
      answer_ = answer;
      answer == TAmbiguousAnswer::Cancel ? reject() : accept();
    });
    return b;
  };
  add("IgnoreButton", "&Ignore", TAmbiguousAnswer::Ignore)->setDefault(true);
  add("CancelButton", "Cancel", TAmbiguousAnswer::Cancel);
  add("IgnoreAllButton", "Ignore &All", TAmbiguousAnswer::IgnoreAll);
  add("ExcludeButton", "&Exclude", TAmbiguousAnswer::Exclude);
  Buttons()->addButton(Tr("&Help"), QDialogButtonBox::HelpRole)->setObjectName("HelpButton");
}

TAmbiguousAnswer TAmbiguousDialog::Ask() {
  // The reset keeps the answer of an earlier call from being returned when Escape ends this one.
  answer_ = TAmbiguousAnswer::Cancel;
  exec();
  return answer_;
}

}  // namespace pd
