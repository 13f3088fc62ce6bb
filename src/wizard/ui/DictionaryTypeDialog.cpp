/*
 * Lets the user edit a project's storage on the same page object and frame that the wizard uses.
 * The constructor fills page_ from the given state and hands it to the frame. Each change then
 * runs Validate, which ties the OK button to page_.Complete(), and accept reads the fields again
 * before it runs the closing checks. The choice stays in page_, and nothing here writes it into a
 * project.
 */
#include "wizard/ui/DictionaryTypeDialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/Translate.h"
#include "model/UserInterface.h"
#include "server/ServerLogon.h"
#include "storage/Aliases.h"
#include "storage/DatabaseLogin.h"
#include "wizard/ui/StorageFrame.h"

namespace pd {

TDictionaryTypeDialog::TDictionaryTypeDialog(const ProjectState& state, const std::vector<std::string>& serverAddresses,
                                             TUserInterface* ui, QWidget* parent)
    : TBaseDialog(UiText("Dictionary Type"), 309, parent), state_(state), ui_(ui) {
  setObjectName(QStringLiteral("DictionaryTypeDialog"));
  page_.Availability = TStorageAvailability::OfBuild();
  page_.FromState(state);
  page_.ServerAddresses = serverAddresses;
  // An address that came with the project wins; the first known server fills in only when there is
  // none.
  if (page_.Settings.ServerAddress.empty() && !serverAddresses.empty())
    page_.Settings.ServerAddress = serverAddresses.front();
  ListAliases(page_.Aliases, 3);
  page_.DataSources = ListDataSources();
  TUserInterface& asker = ui_ ? *ui_ : UserInterface();
  frame_ = new TStorageFrame(page_, asker, this);
  frame_->ListServer = [](const std::string& address, std::vector<std::string>& names) {
    return ListServerDictionaries(address, names);
  };
  frame_->ListAliasTables = [](const std::string& alias, std::vector<std::string>& tables) {
    return pd::ListAliasTables(alias, tables, DatabaseLogon());
  };
  frame_->ListDataSourceTables = [](const std::string& source, std::vector<std::string>& tables) {
    return ListDataSourceTables(source, tables, DatabaseLogon());
  };
  frame_->OnChange = [this] { Validate(); };
  Content()->addWidget(frame_);
  resize(640, 420);
  // No change has been reported yet, so the OK button gets its first state here.
  Validate();
}

void TDictionaryTypeDialog::Validate() {
  Buttons()->button(QDialogButtonBox::Ok)->setEnabled(page_.Complete());
}

void TDictionaryTypeDialog::accept() {
  // Complete, SameAs and BeforeNext all judge page_, so what is on screen has to be in it first.
  frame_->Read();
  if (!page_.Complete()) return;

  // The project's own storage is no other dictionary.
  if (!page_.SameAs(state_)) {
    bool useExisting = false;
    TUserInterface& asker = ui_ ? *ui_ : UserInterface();
    if (!page_.BeforeNext(asker, useExisting)) return;
    // No keeps the dialog open: choose another place, or Cancel.
    if (useExisting) return;
  }
  TBaseDialog::accept();
}

}  // namespace pd
