/*
 * Manages a dictionary server from one window: its users, dictionaries, connected clients and log
 * settings. ConnectButtonClick logs in over link_, reads the version and calls Refresh, and only
 * then are the pages shown. Refresh loads userRecords_ and clientRecords_ next to the widgets that
 * show them, and the edit handlers use positions in those vectors, so widget and vector must
 * change together. Each change goes to the server first and reaches the window only if that call
 * did not throw. Closing the dialog drops the connection.
 */
#include "server/ui/GDSManagerDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <chrono>

#include "model/Translate.h"
#include "platform/Error.h"
#include "model/UserInterface.h"
#include "platform/Strings.h"
#include "server/ServerLogon.h"
#include "server/ServerManager.h"
#include "server/ui/DSUserDialog.h"
#include "server/ui/DictionaryAccessDialog.h"

namespace pd {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(Tr(caption), parent);
  b->setObjectName(name);
  return b;
}

// Builds a flat table, one column for each caption. The root decoration is off because these rows
// have no children to expand.
QTreeWidget* List(QWidget* parent, const char* name, std::initializer_list<const char*> columns) {
  auto* t = new QTreeWidget(parent);
  t->setObjectName(name);
  t->setRootIsDecorated(false);
  QStringList headers;
  for (const char* c : columns) headers << Tr(c);
  t->setHeaderLabels(headers);
  return t;
}

// The format must hold exactly one %s, which takes the exception's text.
void ShowError(const char* format, const std::exception& e) {
  UserInterface().MessageDlg(FormatText(format, {std::string(e.what())}), mtError, mbOK, 0);
}

std::chrono::year_month_day Today() {
  // Flooring to whole days drops the time of day. The system clock counts in UTC, so this is the
  // UTC date.
  return std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
}

}  // namespace

TGDSManagerDialog::TGDSManagerDialog(const std::vector<std::string>& servers, QWidget* parent)
    : TBaseDialog(UiText("GDS Manager"), 705, parent), link_(std::make_unique<TVxGDSLink>()) {
  setObjectName("GDSManagerDialog");
  // Changes are sent to the server as they are made, so there is nothing to cancel and the one
  // remaining button just closes the window.
  Buttons()->button(QDialogButtonBox::Cancel)->hide();
  Buttons()->button(QDialogButtonBox::Ok)->setText(Tr("&Close"));
  auto* top = new QHBoxLayout;
  address_ = new QComboBox(this);
  address_->setObjectName("AddressCombo");
  address_->setEditable(true);
  address_->setMinimumWidth(240);
  for (const std::string& s : servers) address_->addItem(Q(s));
  // The first entry is the server connected to last, because ConnectButtonClick moves the address
  // it used to the front.
  if (!servers.empty()) address_->setCurrentIndex(0);
  connect_ = Button(this, "ConnectButton", "&Connect...");
  update_ = Button(this, "UpdateButton", "&Update");
  // Refreshing needs a login, so this stays disabled until ConnectButtonClick succeeds.
  update_->setEnabled(false);
  auto* addressLabel = new QLabel(Tr("&Server:"), this);
  addressLabel->setBuddy(address_);
  top->addWidget(addressLabel);
  top->addWidget(address_, 1);
  top->addWidget(connect_);
  top->addWidget(update_);
  Content()->addLayout(top);

  pages_ = new QTabWidget(this);
  pages_->setObjectName("Pages");
  pages_->setMinimumSize(560, 340);
  // Server
  auto* server = new QWidget;
  auto* serverForm = new QFormLayout(server);
  version_ = new QLabel(server);
  version_->setObjectName("VersionLabel");
  platform_ = new QLabel(server);
  platform_->setObjectName("PlatformLabel");
  gftp_ = new QLabel(server);
  gftp_->setObjectName("GftpVersionLabel");
  serverForm->addRow(Tr("Server version:"), version_);
  serverForm->addRow(Tr("Server platform:"), platform_);
  serverForm->addRow(Tr("GFTP version:"), gftp_);
  // The order in which the tabs are added matters: ShowPages treats indexes 0 to 2 as open to
  // every login and the later ones as restricted, and LogTranslateClick expects the log page at
  // index 4.
  pages_->addTab(server, Tr("Server"));
  // Users
  auto* usersPage = new QWidget;
  auto* usersLayout = new QHBoxLayout(usersPage);
  users_ = List(usersPage, "UsersList", {"Name", "Type", "Description"});
  usersLayout->addWidget(users_, 1);
  auto* userButtons = new QVBoxLayout;
  addUser_ = Button(usersPage, "AddUserButton", "&Add...");
  editUser_ = Button(usersPage, "EditUserButton", "&Edit...");
  removeUser_ = Button(usersPage, "RemoveUserButton", "&Remove");
  for (auto* b : {addUser_, editUser_, removeUser_}) userButtons->addWidget(b);
  userButtons->addStretch();
  usersLayout->addLayout(userButtons);
  pages_->addTab(usersPage, Tr("Users"));
  // Dictionaries
  auto* dictPage = new QWidget;
  auto* dictLayout = new QHBoxLayout(dictPage);
  dictionaries_ = List(dictPage, "DictionariesList", {"Name", "Owner", "Description"});
  dictLayout->addWidget(dictionaries_, 1);
  auto* dictButtons = new QVBoxLayout;
  editDictionary_ = Button(dictPage, "EditDictionaryButton", "&Edit...");
  removeDictionary_ = Button(dictPage, "RemoveDictionaryButton", "&Remove");
  dictButtons->addWidget(editDictionary_);
  dictButtons->addWidget(removeDictionary_);
  dictButtons->addStretch();
  dictLayout->addLayout(dictButtons);
  pages_->addTab(dictPage, Tr("Dictionaries"));
  // Clients
  auto* clientPage = new QWidget;
  auto* clientLayout = new QHBoxLayout(clientPage);
  // A tree and not a flat list, since the clients are shown under group nodes; their details go
  // into the label beside it.
  clients_ = new QTreeWidget(clientPage);
  clients_->setObjectName("ClientTree");
  clients_->setHeaderHidden(true);
  details_ = new QLabel(clientPage);
  details_->setObjectName("ClientDetails");
  details_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  details_->setMinimumWidth(220);
  clientLayout->addWidget(clients_, 1);
  clientLayout->addWidget(details_);
  pages_->addTab(clientPage, Tr("Clients"));
  // Log
  auto* logPage = new QWidget;
  auto* logLayout = new QVBoxLayout(logPage);
  auto* logForm = new QFormLayout;
  logDirectory_ = new QLineEdit(logPage);
  logDirectory_->setObjectName("LogDirectoryEdit");
  logBody_ = new QLineEdit(logPage);
  logBody_->setObjectName("LogBodyEdit");
  logForm->addRow(Tr("&Directory:"), logDirectory_);
  logForm->addRow(Tr("File &body:"), logBody_);
  logLayout->addLayout(logForm);
  auto* boxes = new QHBoxLayout;
  auto* periodBox = new QGroupBox(Tr("Change log file"), logPage);
  auto* periodLayout = new QVBoxLayout(periodBox);
  const char* periodNames[5] = {UiText("&Never"), UiText("&Annually"), UiText("&Monthly"), UiText("&Weekly"),
                                UiText("&Daily")};
  // The button's index is the period number that LogFromPage stores and LogToPage reads, so the
  // captions must keep this order.
  for (int i = 0; i < 5; ++i) {
    periods_[i] = new QRadioButton(Tr(periodNames[i]), periodBox);
    periods_[i]->setObjectName(QStringLiteral("Period%1Button").arg(i));
    periodLayout->addWidget(periods_[i]);
    // Choosing another period toggles two buttons, the old one off and the new one on, so the
    // sample is worked out twice.
    connect(periods_[i], &QRadioButton::toggled, this, [this] { LogSettingsChanged(); });
  }
  // One period is checked from the start, so LogFromPage finds a choice even before any settings
  // have come from the server. This already fires LogSettingsChanged, at a point where the group
  // boxes have not been created.
  periods_[0]->setChecked(true);
  auto* groupBox = new QGroupBox(Tr("Messages"), logPage);
  auto* groupLayout = new QVBoxLayout(groupBox);
  const char* groupNames[5] = {UiText("&Login messages"), UiText("&Translate messages"), UiText("&Get messages"),
                               UiText("&Set messages"), UiText("&Edit messages")};
  for (int i = 0; i < 5; ++i) {
    groups_[i] = new QCheckBox(Tr(groupNames[i]), groupBox);
    // Box i stands for bit 1 << i of the log groups, and the object name carries that bit value:
    // Group1Check, Group2Check, Group4Check, Group8Check and Group16Check.
    groups_[i]->setObjectName(QStringLiteral("Group%1Check").arg(1 << i));
    groupLayout->addWidget(groups_[i]);
    connect(groups_[i], &QCheckBox::toggled, this, [this] { LogSettingsChanged(); });
  }
  // The translate box has this second handler, which asks for confirmation. It runs after the one
  // that updates the sample, as Qt calls slots in the order they were connected.
  connect(groups_[1], &QCheckBox::toggled, this, [this] { LogTranslateClick(); });
  boxes->addWidget(periodBox);
  boxes->addWidget(groupBox);
  logLayout->addLayout(boxes);
  auto* sampleBox = new QGroupBox(Tr("Appearance sample"), logPage);
  auto* sampleLayout = new QHBoxLayout(sampleBox);
  sample_ = new QLabel(sampleBox);
  sample_->setObjectName("SampleLabel");
  sampleLayout->addWidget(sample_);
  logLayout->addWidget(sampleBox);
  auto* logButtons = new QHBoxLayout;
  auto* setLog = Button(logPage, "SetLogButton", "S&et");
  auto* defaultLog = Button(logPage, "DefaultLogButton", "De&fault");
  logButtons->addStretch();
  logButtons->addWidget(setLog);
  logButtons->addWidget(defaultLog);
  logLayout->addLayout(logButtons);
  pages_->addTab(logPage, Tr("Log"));
  Content()->addWidget(pages_, 1);
  // Nothing can be shown before a login, so the window starts with the address row alone.
  ShowPages(false);

  connect(address_, &QComboBox::editTextChanged, this, [this] { UpdateConnectButton(); });
  connect(connect_, &QPushButton::clicked, this, &TGDSManagerDialog::ConnectButtonClick);
  connect(update_, &QPushButton::clicked, this, &TGDSManagerDialog::UpdateButtonClick);
  connect(addUser_, &QPushButton::clicked, this, &TGDSManagerDialog::AddUserButtonClick);
  connect(editUser_, &QPushButton::clicked, this, &TGDSManagerDialog::EditUserButtonClick);
  connect(removeUser_, &QPushButton::clicked, this, &TGDSManagerDialog::RemoveUserButtonClick);
  // A double click does the same as the Edit button; the handler works on the current item.
  connect(users_, &QTreeWidget::itemDoubleClicked, this, [this] { EditUserButtonClick(); });
  connect(users_, &QTreeWidget::currentItemChanged, this, [this] { UpdateUserButtons(); });
  connect(editDictionary_, &QPushButton::clicked, this, &TGDSManagerDialog::EditDictionaryButtonClick);
  connect(removeDictionary_, &QPushButton::clicked, this, &TGDSManagerDialog::RemoveDictionaryButtonClick);
  connect(dictionaries_, &QTreeWidget::itemDoubleClicked, this, [this] { EditDictionaryButtonClick(); });
  connect(dictionaries_, &QTreeWidget::currentItemChanged, this, [this] { UpdateDictionaryButtons(); });
  connect(clients_, &QTreeWidget::currentItemChanged, this, [this] { UpdateClientDetails(); });
  connect(setLog, &QPushButton::clicked, this, &TGDSManagerDialog::SetLogButtonClick);
  connect(defaultLog, &QPushButton::clicked, this, &TGDSManagerDialog::DefaultLogButtonClick);
  connect(logDirectory_, &QLineEdit::textChanged, this, [this] { LogSettingsChanged(); });
  connect(logBody_, &QLineEdit::textChanged, this, [this] { LogSettingsChanged(); });
  // The address, the lists and the log fields were set up before their signals were connected, so
  // the states that depend on them are worked out here once.
  UpdateConnectButton();
  UpdateUserButtons();
  UpdateDictionaryButtons();
  UpdateClientDetails();
  LogSettingsChanged();
  if (!servers.empty()) connect_->setFocus();
}

TGDSManagerDialog::~TGDSManagerDialog() = default;

// QDialog ends both accepting and rejecting in done, so the link is dropped either way. An error
// while disconnecting is swallowed because it must not keep the window from closing.
void TGDSManagerDialog::done(int result) {
  try {
    link_->Disconnect();
  } catch (const EVxError&) {
  }
  TBaseDialog::done(result);
}

// Gives the addresses back in list order, the one used last in front, so the caller can pass them
// to a later dialog.
std::vector<std::string> TGDSManagerDialog::Servers() const {
  std::vector<std::string> out;
  for (int i = 0; i < address_->count(); ++i) out.push_back(address_->itemText(i).toStdString());
  return out;
}

void TGDSManagerDialog::ShowPages(bool shown) {
  // The first three tabs are there for every login, while Clients and Log need access level 3, the
  // same level at which Refresh loads their data. With shown false the level is not asked for at
  // all.
  for (int i = 0; i < pages_->count(); ++i) pages_->setTabVisible(i, shown && (i < 3 || link_->AccessLevel() >= 3));
  pages_->setVisible(shown);
}

void TGDSManagerDialog::UpdateConnectButton() { connect_->setEnabled(!address_->currentText().trimmed().isEmpty()); }

void TGDSManagerDialog::UpdateUserButtons() {
  QTreeWidgetItem* item = users_->currentItem();
  editUser_->setEnabled(item != nullptr);
  // The user master can be edited but not removed. RemoveUserButtonClick repeats this test, so the
  // rule does not hang on the button state alone.
  removeUser_->setEnabled(item && !SameTextAscii(item->text(0).toStdString(), "master"));
}

void TGDSManagerDialog::UpdateDictionaryButtons() {
  const bool selected = dictionaries_->currentItem() != nullptr;
  editDictionary_->setEnabled(selected);
  removeDictionary_->setEnabled(selected);
}

void TGDSManagerDialog::ConnectButtonClick() {
  // A second connect first leaves the old server: the pages are hidden before the link goes down,
  // so that no page of the old server stays usable while the new login runs.
  if (link_->Connected()) {
    ShowPages(false);
    update_->setEnabled(false);
    link_->Disconnect();
    ServerLogon().Valid = false;
  }
  // A copy is needed because changing the items of the combo box below can also change its current
  // text.
  const std::string address = Trim(address_->currentText().toStdString());
  link_->SetAddress(address);
  try {
    // A false result ends the attempt without a message from here. The pages stay hidden and the
    // address list is left as it was.
    if (!ServerLogin(*link_, false, 1)) return;
    TGDSVersion v = link_->GetVersion();
    version_->setText(Q(Format("%d.%d.%d", {v.Major, v.Minor, v.Release})));
    platform_->setText(v.Platform == 1 ? QStringLiteral("Java") : QStringLiteral("Windows NT"));
    // The protocol version arrives in tenths, so 12 is shown as 1.2.
    gftp_->setText(Q(Format("%1.1f", {v.Protocol / 10.0})));
    // Loaded inside the try block and before the pages are shown. If a list cannot be read, the
    // link is closed again and no half-filled page appears.
    Refresh();
  } catch (const EVxError& e) {
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
    link_->Disconnect();
    return;
  }
  // Drops earlier entries for this address whatever their letter case, so that it is listed once,
  // at the front. Counting down keeps the remaining indexes valid after a removal: with "a", "b",
  // "A" and the address "A", items 2 and 0 go and the list becomes "A", "b".
  for (int i = address_->count() - 1; i >= 0; --i)
    if (SameTextAscii(address_->itemText(i).toStdString(), address)) address_->removeItem(i);
  address_->insertItem(0, Q(address));
  address_->setCurrentIndex(0);
  ShowPages(true);
  update_->setEnabled(true);
}

// If loading fails, the link stays open and the window keeps whatever had been filled in by then,
// so the update can be tried again.
void TGDSManagerDialog::UpdateButtonClick() {
  try {
    Refresh();
  } catch (const EVxError& e) {
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
  }
}

void TGDSManagerDialog::Refresh() {
  // Fetched before the list is cleared, so a failure here leaves the old rows and records as they
  // were. From then on row i of users_ belongs to userRecords_[i], which the edit and remove
  // handlers rely on.
  userRecords_ = link_->GetUsers();
  users_->clear();
  for (const TGDSUserRecord& u : userRecords_)
    users_->addTopLevelItem(new QTreeWidgetItem({Q(u.Name), Tr(UserTypeName(u.Type)), Q(u.Description)}));
  dictionaries_->clear();
  for (const auto& d : link_->GetDictionaries())
    dictionaries_->addTopLevelItem(new QTreeWidgetItem({Q(d.Name), Q(d.Owner), Q(d.Description)}));
  clients_->clear();
  // Emptied for lower access levels too, so that no client details from an earlier login remain.
  clientRecords_.clear();
  if (link_->AccessLevel() >= 3) {
    clientRecords_ = link_->GetClients();
    // The lambda calls itself for the children. It therefore needs a named std::function captured
    // by reference, as a plain auto lambda cannot refer to itself.
    std::function<void(QTreeWidgetItem*, const TClientNode&)> add = [&](QTreeWidgetItem* parent, const TClientNode& n) {
      // A node with a Client index of 0 or more is a real client and its text is shown as it is. A
      // negative index marks a group, whose caption is translated.
      auto* item = new QTreeWidgetItem({n.Client >= 0 ? Q(n.Text) : Tr(n.Text.c_str())});
      // The index into clientRecords_ travels with the item, since a position in the tree says
      // nothing about the position in the vector.
      item->setData(0, Qt::UserRole, n.Client);
      // Nodes without a parent go to the top level. In both cases the tree takes ownership of the
      // item.
      parent ? parent->addChild(item) : clients_->addTopLevelItem(item);
      for (const TClientNode& c : n.Children) add(item, c);
    };
    for (const TClientNode& n : BuildClientTree(clientRecords_)) add(nullptr, n);
    clients_->expandAll();
    LogToPage(link_->GetLog());
  }
  // Clearing and refilling the lists changes the selection, so the buttons and details that hang
  // on it are brought up to date.
  UpdateUserButtons();
  UpdateDictionaryButtons();
  UpdateClientDetails();
}

void TGDSManagerDialog::UpdateClientDetails() {
  QTreeWidgetItem* item = clients_->currentItem();
  // No selection and a group node both give a negative index, and the details are hidden for them.
  // The upper bound guards against an item whose index no longer fits the vector.
  const int index = item ? item->data(0, Qt::UserRole).toInt() : -1;
  details_->setVisible(index >= 0 && index < static_cast<int>(clientRecords_.size()));
  if (!details_->isVisibleTo(this) && index < 0) return;
  if (index < 0 || index >= static_cast<int>(clientRecords_.size())) return;
  const TVxGDSClient& c = clientRecords_[static_cast<std::size_t>(index)];
  char when[64];
  std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second);
  // Each entry becomes one line of the label. The protocol version is in tenths here as well, so
  // 11 reads 1.1; character set 0 is shown as Unicode and byte order 0 as big endian.
  std::vector<std::string> lines{
      FormatText("Address: %s", {c.Address}),
      FormatText("GFTP version: %0.1f", {c.Version / 10.0}),
      FormatText("Client type: %s", {TranslateText(ClientTypeName(c.ClientType))}),
      FormatText("Client version: %s", {c.ClientVersion}),
      FormatText("User name: %s", {c.UserName}),
      FormatText("Character set: %s", {c.CharacterSet == 0 ? std::string("Unicode") : std::string("Ansi")}),
      FormatText("Byte order: %s", {TranslateText(c.ByteOrder == 0 ? UiText("Big endian") : UiText("Little endian"))}),
      FormatText("Login time: %s", {std::string(when)})};
  // These lines are added only for a client that names a dictionary; without one they would have
  // nothing to describe.
  if (!c.DictionaryName.empty()) {
    lines.push_back(FormatText("Dictionary: %s", {c.DictionaryName}));
    lines.push_back(FormatText("Read only: %s", {TranslateText(c.ReadOnly ? UiText("True") : UiText("False"))}));
    lines.push_back(FormatText("Language index: %d", {c.LanguageIndex}));
    lines.push_back(FormatText("Language: %s", {ClientLanguageName(c.LanguageId)}));
    lines.push_back(FormatText("Locale: %s", {ClientLocaleName(c.LocaleId)}));
  }
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  details_->setText(Q(text));
}

void TGDSManagerDialog::AddUserButtonClick() {
  std::vector<std::string> owners;
  // Every known user is offered as owner, and the dialog preselects the one who is logged in.
  for (const auto& u : userRecords_) owners.push_back(u.Name);
  TDSUserDialog dialog(owners, link_->AccessLevel(), false, this);
  dialog.SetOwner(ServerLogon().UserName);
  if (dialog.exec() != QDialog::Accepted) return;
  TGDSUserRecord u = dialog.User();
  try {
    // The server decides first. If it refuses, neither the list nor the vector has been touched
    // and they still match.
    link_->AddUser(u);
  } catch (const EVxError& e) {
    return ShowError(UiText("Could not add the user id: %s"), e);
  }
  // The password is wiped before the record is kept, since the window needs it no longer once the
  // server has it.
  u.Password.clear();
  // Record and row are both appended at the end, which keeps their positions equal.
  userRecords_.push_back(u);
  users_->addTopLevelItem(new QTreeWidgetItem({Q(u.Name), Tr(UserTypeName(u.Type)), Q(u.Description)}));
}

void TGDSManagerDialog::EditUserButtonClick() {
  QTreeWidgetItem* item = users_->currentItem();
  if (!item) return;
  // The row doubles as the index into userRecords_, which holds as long as the list is not sorted.
  const std::size_t row = static_cast<std::size_t>(users_->indexOfTopLevelItem(item));
  std::vector<std::string> owners;
  for (const auto& u : userRecords_) owners.push_back(u.Name);
  TDSUserDialog dialog(owners, link_->AccessLevel(), true, this);
  dialog.SetUser(userRecords_[row]);
  if (dialog.exec() != QDialog::Accepted) return;
  TGDSUserRecord u = dialog.User();
  try {
    // The old name goes along with the new record because the name itself may have been edited,
    // and the server must still find the user.
    link_->EditUser(userRecords_[row].Name, u);
  } catch (const EVxError& e) {
    UserInterface().MessageDlg(TranslateText(UiText("Could not edit the user id: ")) + e.what(), mtError, mbOK, 0);
    return;
  }
  u.Password.clear();
  // Replaced only after the server has accepted the change; the next edit starts from this record
  // and the next call uses its name.
  userRecords_[row] = u;
  item->setText(0, Q(u.Name));
  item->setText(1, Tr(UserTypeName(u.Type)));
  item->setText(2, Q(u.Description));
}

void TGDSManagerDialog::RemoveUserButtonClick() {
  QTreeWidgetItem* item = users_->currentItem();
  if (!item || SameTextAscii(item->text(0).toStdString(), "master")) return;
  // Anything but an explicit yes, such as closing the question, leaves the user in place.
  if (UserInterface().MessageDlg(TranslateText(UiText("You are about to delete a user permanently.\r\nDo you want "
                                                      "to proceed?")),
                                 mtConfirmation, mbYes | mbNo, 0) != mrYes)
    return;
  const int row = users_->indexOfTopLevelItem(item);
  try {
    link_->DeleteUser(item->text(0).toStdString());
  } catch (const EVxError& e) {
    return ShowError(UiText("Could not remove the user: %s"), e);
  }
  // The record has to go along with the row. If user 2 is removed, the former user 3 moves to
  // position 2 in both, and a later edit still finds the right one.
  userRecords_.erase(userRecords_.begin() + row);
  // Deleting a tree item also takes it out of its tree.
  delete item;
  UpdateUserButtons();
}

void TGDSManagerDialog::EditDictionaryButtonClick() {
  QTreeWidgetItem* item = dictionaries_->currentItem();
  if (!item) return;
  const std::string name = item->text(0).toStdString();
  std::string description, owner;
  std::vector<std::string> users;
  std::vector<TGDSUserRecord> available;
  try {
    // Read again from the server instead of using userRecords_, so the choice of users is current.
    available = link_->GetUsers();
    link_->SetRemoteDictionaryName(name);
    link_->OpenDictionary(true);
    // The information is read from an open dictionary, so the name must be set and the dictionary
    // opened first. It is closed before the dialog appears and does not stay open while the user
    // is thinking.
    link_->GetInfo(description, owner, users);
    link_->CloseDictionary();
  } catch (const EVxError& e) {
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
    return;
  }
  TDictionaryInfoDialog dialog(available, description, owner, users, this);
  if (dialog.exec() != QDialog::Accepted) return;
  try {
    // This call names the dictionary itself and comes after the close above. Note the order of the
    // arguments: the users stand before the owner, unlike in GetInfo.
    link_->SetInfo(name, dialog.Description(), dialog.Users(), dialog.Owner());
  } catch (const EVxError& e) {
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
    return;
  }
  // The name cannot change in this dialog, so only the owner and description columns are updated.
  item->setText(1, Q(dialog.Owner()));
  item->setText(2, Q(dialog.Description()));
}

void TGDSManagerDialog::RemoveDictionaryButtonClick() {
  QTreeWidgetItem* item = dictionaries_->currentItem();
  if (!item) return;
  if (UserInterface().MessageDlg(TranslateText(UiText("You are about to delete a dictionary permanently.\r\nDo you "
                                                      "want to proceed?")),
                                 mtConfirmation, mbYes | mbNo, 0) != mrYes)
    return;
  try {
    // The item is deleted after this call has returned, so a refused removal leaves the dictionary
    // listed. There is no vector to keep in step for dictionaries.
    link_->DeleteDictionary(item->text(0).toStdString());
  } catch (const EVxError& e) {
    return ShowError(UiText("Could not remove the dictionary: %s"), e);
  }
  delete item;
  UpdateDictionaryButtons();
}

// Turns the widgets into a settings record. The checked period gives its index and each checked
// box adds its bit: login and get messages, boxes 0 and 2, add 1 and 4, which makes 5.
TGDSLog TGDSManagerDialog::LogFromPage() const {
  TGDSLog l;
  l.Directory = logDirectory_->text().toStdString();
  l.Body = logBody_->text().toStdString();
  for (int i = 0; i < 5; ++i) {
    if (periods_[i]->isChecked()) l.Period = i;
    if (groups_[i]->isChecked()) l.Groups |= 1 << i;
  }
  return l;
}

void TGDSManagerDialog::LogToPage(const TGDSLog& l) {
  // filling_ marks changes made by the program, so that checking the translate box here does not
  // bring up its warning.
  filling_ = true;
  logDirectory_->setText(Q(l.Directory));
  logBody_->setText(Q(l.Body));
  // A period outside 0 to 4 falls back to the first button, which also keeps the index inside the
  // array.
  periods_[l.Period >= 0 && l.Period < 5 ? l.Period : 0]->setChecked(true);
  // The reverse of LogFromPage. For 29, which is 1 + 4 + 8 + 16, every box but the translate one
  // is checked.
  for (int i = 0; i < 5; ++i) groups_[i]->setChecked((l.Groups >> i) & 1);
  filling_ = false;
  // Covers the case where the new values equal the old ones and no widget has sent a signal.
  LogSettingsChanged();
}

void TGDSManagerDialog::SetLogButtonClick() {
  try {
    link_->SetLog(LogFromPage());
  } catch (const EVxError& e) {
    ShowError(UiText("Could not set the log settings: %s"), e);
  }
}

void TGDSManagerDialog::DefaultLogButtonClick() {
  TGDSLog l;
  // All groups except bit 2, the translate messages, which LogTranslateClick warns may slow
  // translation down. The defaults only fill the page; the server gets them when Set is pressed.
  l.Groups = 1 | 4 | 8 | 16;
  LogToPage(l);
}

void TGDSManagerDialog::LogSettingsChanged() {
  // Relies on sample_ being null until the constructor creates it. By then all the widgets
  // LogFromPage reads exist.
  if (!sample_) return;  // still being built
  const TGDSLog l = LogFromPage();
  // The sample is built from what the page holds now, so it also shows settings that have not been
  // sent yet.
  sample_->setText(Q(LogFileSample(l.Directory, l.Body, l.Period, Today())));
}

void TGDSManagerDialog::LogTranslateClick() {
  // Asks only when a person checks the box on the visible log page, not when it is cleared or when
  // LogToPage sets it.
  if (filling_ || !groups_[1]->isChecked() || pages_->currentIndex() != 4 || !isVisible()) return;
  if (UserInterface().MessageDlg(TranslateText(UiText("Setting the translate messages log on may decrease the "
                                                      "translation speed\r\nDo you want to proceed?")),
                                 mtConfirmation, mbYes | mbNo, 0) != mrYes) {
    // A refusal takes the check mark back under filling_, so this handler does not act on its own
    // change, while the sample still follows through LogSettingsChanged.
    filling_ = true;
    groups_[1]->setChecked(false);
    filling_ = false;
  }
}

}  // namespace pd
