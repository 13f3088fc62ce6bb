/*
 * Lets the user choose a font name and size and shows a sample in that font. The name list depends
 * on the character set, while both boxes also accept typed text. Changes in either box lead to
 * UpdateSample through the signals connected in the constructor. Sizes go through ParseFontSize,
 * where 0 stands for no size; accept is where a refused size keeps the dialog open.
 */
#include "locales/ui/FontDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

#include "locales/LanguageSettings.h"
#include "model/Translate.h"

namespace pd {

QFontDatabase::WritingSystem WritingSystemOfCharset(int charset) {
  switch (charset) {
    case 128: return QFontDatabase::Japanese;
    case 129: case 130: return QFontDatabase::Korean;
    case 134: return QFontDatabase::SimplifiedChinese;
    case 136: return QFontDatabase::TraditionalChinese;
    case 161: return QFontDatabase::Greek;
    case 163: return QFontDatabase::Vietnamese;
    case 177: return QFontDatabase::Hebrew;
    case 178: return QFontDatabase::Arabic;
    case 204: return QFontDatabase::Cyrillic;
    case 222: return QFontDatabase::Thai;
    case 2: return QFontDatabase::Symbol;
    default: return QFontDatabase::Latin;  // ANSI, Turkish, Baltic, East Europe
  }
}

TFontDialog::TFontDialog(const std::string& caption, QWidget* parent) : TBaseDialog(caption, 28, parent) {
  setObjectName("FontDialog");
  auto* form = new QFormLayout;
  name_ = new QComboBox(this);
  name_->setObjectName("FontNameCombo");
  name_->setEditable(true);
  name_->setMinimumWidth(240);
  size_ = new QComboBox(this);
  size_->setObjectName("FontSizeCombo");
  size_->setEditable(true);
  for (const char* s : {"10", "12", "14", "16", "18", "20", "24"}) size_->addItem(QString::fromLatin1(s));
  sample_ = new QLabel(QStringLiteral("AaBbXxZz"), this);
  sample_->setObjectName("SamplePanel");
  sample_->setFrameShape(QFrame::Panel);
  sample_->setFrameShadow(QFrame::Sunken);
  sample_->setAlignment(Qt::AlignCenter);
  sample_->setMinimumHeight(60);
  form->addRow(Tr("&Font:"), name_);
  form->addRow(Tr("&Size:"), size_);
  Content()->addLayout(form);
  Content()->addWidget(sample_);
  connect(name_, &QComboBox::currentTextChanged, this, &TFontDialog::UpdateSample);
  connect(size_, &QComboBox::currentTextChanged, this, &TFontDialog::UpdateSample);
  // Comes last, as it fills name_ and then calls UpdateSample, which reads size_ and sets the font
  // of sample_.
  SetCharset(0);
}

void TFontDialog::SetCharset(int charset) {
  charset_ = charset;
  // Clearing and refilling the list changes the edit text, so the name is saved here and put back
  // afterwards, even if the new character set has no such family. Signals are blocked meanwhile,
  // so the sample is updated once at the end and not for each passing text.
  const QString current = name_->currentText();
  name_->blockSignals(true);
  name_->clear();
  QStringList families = QFontDatabase::families(WritingSystemOfCharset(charset));
  families.sort(Qt::CaseInsensitive);
  name_->addItems(families);
  name_->setEditText(current);
  name_->blockSignals(false);
  UpdateSample();
}

void TFontDialog::SetFontName(const std::string& name) {
  const QString text = QString::fromStdString(name);
  const int index = name_->findText(text, Qt::MatchFixedString);  // case-insensitive
  if (index >= 0) {
    // Choosing the list's entry shows the family in the list's own spelling; a name that is not
    // listed is kept as given.
    name_->setCurrentIndex(index);
  } else {
    name_->setEditText(text);
  }
  UpdateSample();
}

void TFontDialog::SetFontSize(int size) {
  if (size == 0) {
    // An empty box is read back by FontSize as 0, so no size survives the round trip.
    size_->setEditText(QString());
  } else {
    size_->setEditText(QString::number(size));
  }
}

std::string TFontDialog::FontName() const { return name_->currentText().toStdString(); }

// A refused size such as 2000 also reads as 0 here, so the sample can be drawn while the user is
// still typing.
int TFontDialog::FontSize() const { return ParseFontSize(size_->currentText().toStdString()).value_or(0); }

void TFontDialog::UpdateSample() {
  QFont font(name_->currentText());
  const int size = FontSize();
  // Without a size the sample is drawn at 10 points; FontSize still returns 0.
  font.setPointSize(size > 0 ? size : 10);
  sample_->setFont(font);
}

void TFontDialog::accept() {
  // Only nullopt stops the dialog: 2000 is refused with the message, while an empty box or a text
  // such as "abc" parses as 0 and is accepted as no size.
  if (!ParseFontSize(size_->currentText().toStdString())) {
    MessageFormat("Size: %s is not a font size from 1 to %d", {size_->currentText().toStdString(), kMaxFontSize},
                  mtError, mbOK);
    size_->setFocus();
    return;
  }
  TBaseDialog::accept();
}

}  // namespace pd
