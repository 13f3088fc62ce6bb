/*
 * Runs the menu commands that edit or refresh locale lists. Their work goes through one wrapper
 * that ends a cancellation quietly, shows an EVxError in a message box and then takes back the
 * wait cursor. The system table is loaded from and saved to its own file, while the dictionary's
 * locales are written back through the host only when the list dialog is accepted.
 */
#include "locales/ui/LocaleCommands.h"

#include <QApplication>

#include "locales/SystemLocaleTable.h"
#include "locales/ui/LocaleListDialog.h"
#include "model/Exceptions.h"
#include "model/Translate.h"
#include "platform/Error.h"

namespace pd {
namespace {

template <class F>
void Run(F&& f) {
  try {
    f();
  } catch (const EVxCancelled&) {
  } catch (const EVxError& e) {
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
  }
  QApplication::restoreOverrideCursor();
}

}  // namespace

void TLocaleCommands::UpdateSystemLocalesClick() {
  const bool replace =
      MessageText("Should Phrasedesk update the old locales?", mtInformation, mbYes | mbNo) == mrYes;
  Run([&] {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    host_.ShowMessage(TranslateText("Updating the system locale table. This may take few minutes. Please wait."), 0);
    const TLocaleUpdate update = TSystemLocaleTable(host_.SystemLocaleFile()).Update(replace);
    host_.ShowMessage(
        FormatText("%d new locales added to the system locale table and %d old locales updated.",
                   {update.Added, update.Updated}),
        3000);
  });
}

void TLocaleCommands::SystemLocalesClick() {
  Run([&] {
    const TSystemLocaleTable table(host_.SystemLocaleFile());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The whole table: an empty line in it ends no list.
    std::vector<TVxLocale> locales = table.Load();
    // The dialog must not open under the wait cursor. Run restores once more at the end, which Qt
    // ignores when no override is left.
    QApplication::restoreOverrideCursor();
    TLocaleListDialog dialog(UiText("System Locales"), locales, nullptr, host_.Window);
    if (dialog.exec() != QDialog::Accepted) return;
    table.Save(dialog.Locales());
  });
}

void TLocaleCommands::LocalesClick() {
  if (host_.State().Mode == pmGlossary) {
    SystemLocalesClick();
    return;
  }
  Run([&] {
    const TSystemLocaleTable table(host_.SystemLocaleFile());
    TLocaleListDialog dialog(UiText("Dictionary Locales"), host_.Locales(), &table, host_.Window);
    if (dialog.exec() != QDialog::Accepted) return;
    // The host returns a reference, so this replaces the dictionary's own list; a cancelled dialog
    // leaves it and the modified mark alone.
    host_.Locales() = dialog.Locales();
    host_.SetModified();
  });
}

}  // namespace pd
