/*
 * Shows the native text read-only above an editable memo of the translation and hands the memo's
 * text back through Text(). The text goes in with its line ends turned into plain line feeds and
 * comes out with CR LF. The composer is handed to the memo and reports back through callbacks that
 * show, fill or hide one label below it. A bound dialog also takes its group caption, code page
 * and input method hints from the language.
 */
#include "editor/ui/EditTranslationDialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/EditLanguage.h"
#include "editor/ui/InplaceEdit.h"
#include "glossary/Composer.h"
#include "glossary/ui/TranslationMemo.h"
#include "model/Translate.h"

namespace pd {
namespace {

// A cell's lines end at carriage returns, with or without a line feed after them.
QString MemoText(const WideString& text) {
  QString s = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
  // CR LF has to go first: if the lone CRs were replaced before it, "a\r\nb" would come out with
  // an empty line between a and b.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

}  // namespace

TEditTranslationDialog::TEditTranslationDialog(const WideString& native, const WideString& text,
                                               const TVxEditLanguage& language, bool bound, QWidget* parent)
    : TBaseDialog("Edit Translation", 203, parent), composer_(std::make_unique<TComposer>()) {
  setObjectName("EditTranslationDialog");
  auto* nativeLabel = new QLabel(Tr("Native String:"), this);
  native_ = new QPlainTextEdit(MemoText(native), this);
  native_->setObjectName("NativeMemo");
  native_->setReadOnly(true);
  native_->setTabChangesFocus(true);
  native_->setMinimumSize(420, 70);
  Content()->addWidget(nativeLabel);
  Content()->addWidget(native_);

  group_ = new QGroupBox(bound ? QString::fromStdString(FormatText("%s string:", {language.Name}))
                               : Tr("Language String:"),
                         this);
  group_->setObjectName("LanguageGroup");
  auto* groupLayout = new QVBoxLayout(group_);
  memo_ = new TTranslationMemo(MemoText(text), *composer_, group_);
  memo_->setObjectName("LanguageMemo");
  memo_->setMinimumSize(420, 110);
  // Tab moves on to the buttons, as in any dialog; a cell holds no tab characters.
  memo_->setTabChangesFocus(true);
  QFont font = memo_->font();
  // A name or size that is not set leaves that part of the memo's default font as it is.
  if (!language.EditFontName.empty()) font.setFamily(QString::fromStdString(language.EditFontName));
  if (language.EditFontSize > 0) font.setPointSize(language.EditFontSize);
  memo_->setFont(font);
  // Bound to the column, the memo takes its input method mode as the in-place editor does;
  // the hints apply while the memo has the focus.
  if (bound) memo_->setInputMethodHints(TVxInplaceEdit::HintsOfImeMode(language.Supported ? language.ImeMode : imeDisable));
  groupLayout->addWidget(memo_);
  composing_ = new QLabel(Tr(TVxInplaceEdit::ComposingText()), group_);
  composing_->setObjectName("ComposingLabel");
  composing_->hide();
  groupLayout->addWidget(composing_);
  // OnMessage writes its messages into the same label, so the standard text is put back each time
  // composing starts.
  composer_->OnActivate = [this] {
    composing_->setText(Tr(TVxInplaceEdit::ComposingText()));
    composing_->show();
  };
  composer_->OnDeactivate = [this] { composing_->hide(); };
  composer_->OnMessage = [this](const std::string& message) {
    composing_->setText(QString::fromStdString(message));
    composing_->show();
  };
  if (bound) composer_->SetCodePage(language.CodePage);
  Content()->addWidget(group_, 1);

  removeCRs_ = new QPushButton(Tr("Remove CRs"), this);
  removeCRs_->setObjectName("RemoveCRsButton");
  Buttons()->addButton(removeCRs_, QDialogButtonBox::ActionRole);
  connect(removeCRs_, &QPushButton::clicked, this, &TEditTranslationDialog::RemoveCRsClick);
  connect(memo_, &QPlainTextEdit::textChanged, this, &TEditTranslationDialog::MemoChange);
  // The memo got its text before textChanged was connected, so the button's first state has to be
  // set by hand.
  MemoChange();
  memo_->setFocus();
}

TEditTranslationDialog::~TEditTranslationDialog() {
  // The memo goes first: it holds the composer.
  disconnect(memo_, nullptr, this, nullptr);
  // Left to the base class, which deletes the child widgets, the memo would go only after
  // composer_ had been destroyed with the other members.
  delete memo_;
  memo_ = nullptr;
}

void TEditTranslationDialog::MemoChange() { removeCRs_->setEnabled(memo_->document()->blockCount() > 1); }

// The lines are joined with nothing between them: "ab" above "cd" becomes "abcd". The change of
// text then disables the button through MemoChange.
void TEditTranslationDialog::RemoveCRsClick() { memo_->setPlainText(memo_->toPlainText().remove(QLatin1Char('\n'))); }

WideString TEditTranslationDialog::Text() const {
  // toPlainText separates the lines with single line feeds. A cell that came in with lone CRs
  // therefore leaves with CR LF.
  const QString s = memo_->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return WideString(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size()));
}

}  // namespace pd
