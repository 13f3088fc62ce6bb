/*
 * Operates the server dialogs through their widgets and checks what the user may do: which buttons
 * and pages are open to which kind of user, and which message a refused entry brings. Questions
 * and messages go to a scripted user interface that records them and returns prepared answers, so
 * nothing waits for a person. The manager test runs against a real server process, filled through
 * a link of its own before the dialog connects. The login, the credentials prompt and the locale
 * table are shared by the whole program, so that test sets them itself and clears the prompt and
 * the table when done.
 */
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "UiTestSupport.h"
#include "gfds/GfdsProcess.h"
#include "model/LocaleConverter.h"
#include "server/GftpConnection.h"
#include "server/ServerLogon.h"
#include "server/ui/DSUserDialog.h"
#include "server/ui/DictionaryAccessDialog.h"
#include "server/ui/GDSManagerDialog.h"
#include "server/ui/ServerCommands.h"
#include "editor/ProjectState.h"
#include <QApplication>
#include <QTimer>

namespace pd {
namespace {

// Saves a screenshot only when PD_GRAB_DIR names a folder; otherwise it does nothing, so no check
// may depend on it.
void Picture(QWidget& w, const char* name) {
  if (const char* dir = std::getenv("PD_GRAB_DIR")) w.grab().save(QStringLiteral("%1/%2.png").arg(dir, name));
}

// Each record holds name, password, owner, description and type. Type 1 is a User and 2 an Author;
// the tests select rows by this order, so a new record belongs at the end.
std::vector<TGDSUserRecord> SomeUsers() {
  return {{"master", "", "master", "", 3}, {"ann", "", "master", "translator", 2}, {"bob", "", "ann", "", 1}};
}

TEST(ServerDialogs, AccessRightsButtonsFollowTheSelection) {
  test::App();
  TDictionaryAccessDialog d(SomeUsers(), "ann", {"bob"});
  // Nothing is selected yet, so there is nobody a button could act on.
  EXPECT_FALSE(d.OwnerButton()->isEnabled());
  EXPECT_FALSE(d.GrantButton()->isEnabled());
  EXPECT_FALSE(d.UngrantButton()->isEnabled());
  d.AvailableList()->setCurrentRow(2);  // bob, a User: no owner
  EXPECT_FALSE(d.OwnerButton()->isEnabled());
  EXPECT_TRUE(d.GrantButton()->isEnabled());
  d.GrantButton()->click();
  // Granting bob again leaves one entry, not two.
  EXPECT_EQ(d.Users(), std::vector<std::string>{"bob"});  // already there
  d.AvailableList()->setCurrentRow(1);  // ann is the owner: no grant
  EXPECT_TRUE(d.OwnerButton()->isEnabled());
  EXPECT_FALSE(d.GrantButton()->isEnabled());
  // The owner has to change to master first: only then is ann no longer the owner and can be
  // granted access as a user in the next step.
  d.AvailableList()->setCurrentRow(0);
  d.OwnerButton()->click();
  EXPECT_EQ(d.Owner(), "master");
  d.AvailableList()->setCurrentRow(1);
  d.GrantButton()->click();
  EXPECT_EQ(d.Users(), (std::vector<std::string>{"bob", "ann"}));
  d.UsersList()->setCurrentRow(0);
  d.UngrantButton()->click();
  EXPECT_EQ(d.Users(), std::vector<std::string>{"ann"});
  d.show();
  Picture(d, "DictionaryAccessDialog");
  TDictionaryInfoDialog info(SomeUsers(), "The invoices", "ann", {"bob"});
  EXPECT_EQ(info.Description(), "The invoices");
  info.show();
  Picture(info, "DictionaryInfoDialog");
}

TEST(ServerDialogs, ReadAccessOfDatabaseTables) {
  test::App();
  ProjectState state;
  state.DictionaryType = dtOdbcTables;
  state.GrantedUser = "reader";
  // The menu call below blocks in a modal dialog. The timer is queued beforehand and fires inside
  // that dialog's event loop, where it fills in the field and accepts.
  QTimer::singleShot(0, [] {
    QWidget* w = QApplication::activeModalWidget();
    ASSERT_NE(w, nullptr);
    auto* edit = w->findChild<QLineEdit*>("UserNameEdit");
    EXPECT_EQ(edit->text(), "reader");
    edit->setText("viewer");
    Picture(*w, "ReadAccessDialog");
    static_cast<QDialog*>(w)->accept();
  });
  // Database tables need no server link, hence the null; the accepted name is written back to the
  // project state.
  EXPECT_TRUE(AccessRightsMenuClick(state, nullptr));
  EXPECT_EQ(state.GrantedUser, "viewer");
  state.DictionaryType = dtBinaryFile;
  // No timer is queued this time, so the call has to return false without opening a dialog, or the
  // test would hang.
  EXPECT_FALSE(AccessRightsMenuClick(state, nullptr));
}

TEST(ServerDialogs, UserDialogRefusesAndKeepsMaster) {
  test::App();
  test::TScriptedUserInterface ui;
  // The messages follow the order of the checks: name, password length, then equality. A null
  // message means that the dialog accepts the entry.
  struct Case {
    const char *name, *password, *confirm;
    bool editing;
    const char* message;
  } cases[] = {
      {"", "abcd", "abcd", false, "User name must be given"},
      {"x", "abc", "abc", false, "Password must be at least 4 characters"},
      {"x", "abcd", "abce", false, "Password and confirm password must be equal"},
      {"x", "", "", false, "Password must be at least 4 characters"},
      {"x", "", "", true, nullptr},  // editing keeps the server's password
      {"x", "abcd", "abcd", false, nullptr},
  };
  for (const Case& c : cases) {
    // Asked collects messages over all cases, so it is emptied first to make the count of one
    // below hold for this case alone.
    ui.Asked.clear();
    TDSUserDialog d({"master", "ann"}, 3, c.editing);
    d.NameEdit()->setText(c.name);
    d.PasswordEdit()->setText(c.password);
    d.ConfirmEdit()->setText(c.confirm);
    d.accept();
    if (c.message) {
      ASSERT_EQ(ui.Asked.size(), 1u) << c.name << c.password;
      EXPECT_EQ(ui.Asked[0].Text, c.message);
      // A refused entry leaves the dialog open, so its result never becomes Accepted.
      EXPECT_NE(d.result(), QDialog::Accepted);
    } else {
      EXPECT_TRUE(ui.Asked.empty()) << c.password;
      EXPECT_EQ(d.result(), QDialog::Accepted);
    }
  }
  TDSUserDialog master({"master", "ann"}, 3, true);
  // "Master" is recognised whatever its case, and neither its name nor its type can be changed.
  master.SetUser({"Master", "", "master", "", 3});
  EXPECT_TRUE(master.NameEdit()->isReadOnly());
  EXPECT_TRUE(master.TypeBox()->isHidden());
  // The second argument is the level of the person logged in: at 2 the choice of type is hidden.
  TDSUserDialog author({"master", "ann"}, 2, false);
  EXPECT_TRUE(author.TypeBox()->isHidden());
  TDSUserDialog admin({"master", "ann"}, 3, false);
  // Owners are matched without regard to case, so "ANN" selects "ann"; an unknown name falls back
  // to the first entry.
  admin.SetOwner("ANN");
  EXPECT_EQ(admin.OwnerCombo()->currentText(), "ann");
  admin.SetOwner("nobody");
  EXPECT_EQ(admin.OwnerCombo()->currentIndex(), 0);
  admin.TypeButton(3)->setChecked(true);
  // A user of type 3 gets no choice of owner. Loading a user of type 1 below has to enable the box
  // again.
  EXPECT_FALSE(admin.OwnerCombo()->isEnabled());
  admin.SetUser({"carl", "pw12", "ann", "a user", 1});
  // The password is copied into the confirm field, so a user loaded and accepted unchanged passes
  // the equality check.
  EXPECT_EQ(admin.ConfirmEdit()->text(), "pw12");
  EXPECT_TRUE(admin.OwnerCombo()->isEnabled());
  admin.show();
  Picture(admin, "DSUserDialog");
}

TEST(ServerDialogs, ManagerConnectsListsAndRemoves) {
  test::App();
  test::TGfdsProcess g("manager");
  test::TScriptedUserInterface ui;
  const std::string address = "127.0.0.1:" + std::to_string(g.Port());
  std::string user = "master", password = "secret";
  // Clears the login cached by earlier tests, so that the dialog has to ask the prompt.
  ServerLogon() = TGDSLogon{};
  // The prompt refers to the local user and password, so changing them later logs in as somebody
  // else. It answers the first attempt only, which ends a refused login instead of repeating it.
  SetServerCredentialsPrompt([&](const std::string&, int attempt, std::string& u, std::string& p) {
    u = user;
    p = password;
    return attempt == 0;
  });
  {
    // Two dictionaries are set up, and only Invoice names ann as its owner; that is why she sees
    // one later, while master sees both.
    TVxGDSLink setup;
    setup.SetAddress(address);
    setup.UserName = "master";
    setup.Password = "secret";
    setup.Connect(mtAnsi, 1, 1252, "4");
    setup.AddUser({"ann", "annpass", "master", "an author", 2});
    setup.EditDictionary("Invoice", 1, 1, 3, 0);
    TVxLanguage l;
    l.Name = "English";
    setup.UpdateLanguage(l);
    setup.UpdateInfo("invoices", "ann", {});
    setup.Post();
    setup.EditDictionary("Other", 1, 1, 3, 0);
    setup.UpdateLanguage(l);
    setup.Post();
  }
  // A run-time client with the dictionary open in German (Germany): its details name them.
  const std::string table = (g.Folder() / "isotonls.txt").string();
  // The codes 07 and 01 combine to the locale 0x0407 (1 * 0x400 + 7), the number the client sends
  // with SET LANGUAGE below.
  std::ofstream(table) << "de 07 DE 01 German;Germany\r\n";
  TVxLocaleConverter::SetTableFile(table);
  TGftpConnection runtime;
  runtime.Socket.SetAddress("127.0.0.1");
  runtime.Socket.Port = g.Port();
  runtime.Open();
  // The order matters: the login comes first, then the dictionary is opened, and only then can a
  // language be chosen in it.
  for (TGftpWriter w : {TGftpWriter(mtAnsi).Command("LOGIN").Text("10").Text("master").Text("secret").Int(3).Text("3").Text("0").Int(1252),
                        TGftpWriter(mtAnsi).Command("OPEN").Text("Invoice").Int(1),
                        TGftpWriter(mtAnsi).Command("SET LANGUAGE").Int(0).Int(0x0407).Field("")})
    runtime.Exchange(w);
  TGDSManagerDialog d({"other.example", address});
  d.show();
  Picture(d, "GDSManagerDialog-disconnected");
  EXPECT_FALSE(d.Pages()->isVisible());
  d.AddressCombo()->setCurrentIndex(1);
  d.ConnectButtonClick();
  ASSERT_TRUE(d.Link().Connected()) << (ui.Asked.empty() ? "" : ui.Asked[0].Text);
  // The address was second in the list; a successful connect moves it to the front.
  EXPECT_EQ(d.Servers().front(), address);
  EXPECT_TRUE(d.Pages()->isVisible());
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(d.Pages()->isTabVisible(i)) << i;
  EXPECT_EQ(d.findChild<QLabel*>("VersionLabel")->text(), "1.0.0");
  EXPECT_EQ(d.findChild<QLabel*>("GftpVersionLabel")->text(), "1.0");
  ASSERT_EQ(d.UsersList()->topLevelItemCount(), 2);
  d.UsersList()->setCurrentItem(d.UsersList()->topLevelItem(1));  // master, sorted after ann
  EXPECT_EQ(d.UsersList()->currentItem()->text(0), "master");
  EXPECT_FALSE(d.findChild<QPushButton*>("RemoveUserButton")->isEnabled());
  ASSERT_EQ(d.DictionariesList()->topLevelItemCount(), 2);
  ASSERT_EQ(d.ClientTree()->topLevelItemCount(), 4);
  EXPECT_EQ(d.ClientTree()->topLevelItem(3)->childCount(), 7);
  for (int page = 0; page < 5; ++page) {
    d.Pages()->setCurrentIndex(page);
    // Going down three levels, through dictionary and user, reaches the client itself, whose
    // details are checked after the loop.
    if (page == 3) d.ClientTree()->setCurrentItem(d.ClientTree()->topLevelItem(0)->child(0)->child(0));
    Picture(d, ("GDSManagerDialog-page" + std::to_string(page)).c_str());
  }
  EXPECT_NE(d.ClientDetails()->text().indexOf("User name: master"), -1);
  EXPECT_NE(d.ClientDetails()->text().indexOf("Dictionary: Invoice"), -1) << d.ClientDetails()->text().toStdString();
  EXPECT_NE(d.ClientDetails()->text().indexOf("Language: German\n"), -1);
  EXPECT_NE(d.ClientDetails()->text().indexOf("Locale: German (Germany)"), -1);
  TVxLocaleConverter::SetTableFile("");
  runtime.Close();

  // Remove after Yes; the row goes only when the command succeeded.
  d.DictionariesList()->setCurrentItem(d.DictionariesList()->topLevelItem(1));
  ui.Answers = {mrYes};
  d.RemoveDictionaryButtonClick();
  EXPECT_EQ(d.DictionariesList()->topLevelItemCount(), 1);

  // An Author sees three pages; its failed removal keeps the row.
  user = "ann";
  // The next connect asks the prompt again and now logs in as ann, an Author.
  password = "annpass";
  d.ConnectButtonClick();
  ASSERT_TRUE(d.Link().Connected());
  EXPECT_FALSE(d.Pages()->isTabVisible(3));
  EXPECT_FALSE(d.Pages()->isTabVisible(4));
  EXPECT_TRUE(d.Pages()->isTabVisible(2));
  ASSERT_EQ(d.DictionariesList()->topLevelItemCount(), 1);
  d.UsersList()->setCurrentItem(d.UsersList()->topLevelItem(0));
  ui.Asked.clear();
  ui.Answers = {mrYes};
  const int users = d.UsersList()->topLevelItemCount();
  d.UsersList()->setCurrentItem(d.UsersList()->topLevelItem(0));  // ann itself
  d.RemoveUserButtonClick();
  EXPECT_EQ(d.UsersList()->topLevelItemCount(), users);
  // The first entry is the question answered with Yes, the second the server's refusal.
  ASSERT_EQ(ui.Asked.size(), 2u);
  EXPECT_EQ(ui.Asked[1].Text, "Could not remove the user: Access error");
  d.done(QDialog::Accepted);
  EXPECT_FALSE(d.Link().Connected());
  // The prompt holds references to locals of this test and must not outlive them.
  SetServerCredentialsPrompt(nullptr);
}

}  // namespace
}  // namespace pd
