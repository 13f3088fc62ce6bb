/*
 * Declares a dialog that owns one server link and holds the user, client and log data it works
 * with in record vectors and widgets. The button handlers and widget accessors are public, so the
 * dialog can be driven and inspected from outside without real clicks. QDialog sends both accept
 * and reject through done(), so that single override sees either way of closing.
 */
#pragma once
// "GDS Manager": the version, users, dictionaries, clients and log of a dictionary server.
// Every action is one command; a row changes only after its command succeeded.
#include <memory>
#include <string>
#include <vector>

#include "editor/ui/BaseDialog.h"
#include "server/GDSLink.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

namespace pd {

class TGDSManagerDialog : public TBaseDialog {
  Q_OBJECT
 public:
  explicit TGDSManagerDialog(const std::vector<std::string>& servers, QWidget* parent = nullptr);
  ~TGDSManagerDialog() override;
  // Returned by value, so the list outlives the dialog. GDSManagerMenuClick reads it after exec()
  // has returned.
  std::vector<std::string> Servers() const;
  // The reference belongs to this dialog and dies with it; link_ must be set before the call.
  TVxGDSLink& Link() { return *link_; }

  void ConnectButtonClick();
  void UpdateButtonClick();
  void AddUserButtonClick();
  void EditUserButtonClick();
  void RemoveUserButtonClick();
  void EditDictionaryButtonClick();
  void RemoveDictionaryButtonClick();
  void SetLogButtonClick();
  void DefaultLogButtonClick();

  QComboBox* AddressCombo() const { return address_; }
  QTabWidget* Pages() const { return pages_; }
  QTreeWidget* UsersList() const { return users_; }
  QTreeWidget* DictionariesList() const { return dictionaries_; }
  QTreeWidget* ClientTree() const { return clients_; }
  QLabel* SampleLabel() const { return sample_; }
  QLabel* ClientDetails() const { return details_; }

  // Closing disconnects.
  void done(int result) override;

 private:
  void Refresh();
  void UpdateConnectButton();
  void UpdateUserButtons();
  void UpdateDictionaryButtons();
  void UpdateClientDetails();
  void LogSettingsChanged();
  void LogTranslateClick();
  void ShowPages(bool shown);
  TGDSLog LogFromPage() const;
  void LogToPage(const TGDSLog& log);

  std::unique_ptr<TVxGDSLink> link_;
  std::vector<TGDSUserRecord> userRecords_;
  std::vector<TVxGDSClient> clientRecords_;
  // These pointers have no initializer, so the constructor must assign each one before an accessor
  // or handler reads it. periods_, groups_ and sample_ start as null instead.
  QComboBox* address_;
  QPushButton* connect_;
  QPushButton* update_;
  QTabWidget* pages_;
  QLabel* version_;
  QLabel* platform_;
  QLabel* gftp_;
  QTreeWidget* users_;
  QPushButton* addUser_;
  QPushButton* editUser_;
  QPushButton* removeUser_;
  QTreeWidget* dictionaries_;
  QPushButton* editDictionary_;
  QPushButton* removeDictionary_;
  QTreeWidget* clients_;
  QLabel* details_;
  QLineEdit* logDirectory_;
  QLineEdit* logBody_;
  QRadioButton* periods_[5] = {};
  QCheckBox* groups_[5] = {};
  QLabel* sample_ = nullptr;
  bool filling_ = false;
};

}  // namespace pd
