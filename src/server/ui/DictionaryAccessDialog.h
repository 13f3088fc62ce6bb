/*
 * Declares a dialog that edits an owner and a user list, and a variant that adds a description.
 * Both take their starting values in the constructor and give the edited ones back through
 * getters; the second reuses the first one's widgets and layout.
 */
#pragma once
// "Dictionary Access Rights": the owner of a server dictionary and the users granted access,
// picked from the server's users.
#include <string>
#include <vector>

#include "editor/ui/BaseDialog.h"
#include "server/GDSLink.h"

class QGridLayout;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace pd {

class TDictionaryAccessDialog : public TBaseDialog {
  Q_OBJECT
 public:
  // A null caption means the standard title; the derived dialog passes its own.
  TDictionaryAccessDialog(const std::vector<TGDSUserRecord>& available, const std::string& owner,
                          const std::vector<std::string>& users, QWidget* parent = nullptr,
                          const char* caption = nullptr);
  std::string Owner() const;
  std::vector<std::string> Users() const;

  QListWidget* AvailableList() const { return available_; }
  QListWidget* UsersList() const { return users_; }
  QPushButton* OwnerButton() const { return ownerButton_; }
  QPushButton* GrantButton() const { return grantButton_; }
  QPushButton* UngrantButton() const { return ungrantButton_; }

 protected:
  // Open to derived dialogs so that they can add rows below the existing ones.
  QGridLayout* Grid() const { return grid_; }

 private:
  void UpdateButtons();
  // A copy in the same order as the rows of available_, so a row number serves as an index here.
  std::vector<TGDSUserRecord> records_;
  QGridLayout* grid_;
  QListWidget* available_;
  QListWidget* users_;
  QLineEdit* owner_;
  QPushButton* ownerButton_;
  QPushButton* grantButton_;
  // Like the other widgets, created with the dialog as parent, so Qt deletes it and there is no
  // destructor for it.
  QPushButton* ungrantButton_;
};

// "Dictionary Info": the same with the dictionary's description.
class TDictionaryInfoDialog : public TDictionaryAccessDialog {
  Q_OBJECT
 public:
  TDictionaryInfoDialog(const std::vector<TGDSUserRecord>& available, const std::string& description,
                        const std::string& owner, const std::vector<std::string>& users, QWidget* parent = nullptr);
  std::string Description() const;
  QLineEdit* DescriptionEdit() const { return description_; }

 private:
  QLineEdit* description_;
};

}  // namespace pd
