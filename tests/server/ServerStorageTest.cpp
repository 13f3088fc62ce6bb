/*
 * Runs login, load and save of server dictionaries against a real server process, first through
 * the library and then through the pdesk program in batch mode. Credentials come from a scripted
 * prompt or, for batch runs, from the environment. The state on the server is compared as text,
 * read over a separate link, so a test sees what was stored and not what the client believes. Most
 * tests reset the cached login before they begin, as it is shared by the whole program.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "editor/DictionaryStorage.h"
#include "editor/ProjectIo.h"
#include "editor/RowInfo.h"
#include "editor/StringList.h"
#include "gfds/GfdsProcess.h"
#include "model/Exceptions.h"
#include "model/Test.h"
#include "server/GftpError.h"
#include "server/ServerLogon.h"
#include "server/ServerProjectStorage.h"

namespace pd {
namespace {

using test::TGfdsProcess;

// Installs itself as the credentials prompt for its lifetime and hands out the answers in order.
// When they run out it returns false, as if the user had cancelled, and Asked stays at the number
// of answers given. The prompt keeps a pointer to this object, so it must not be copied or moved.
struct TPromptScript {
  std::vector<std::pair<std::string, std::string>> Answers;
  int Asked = 0;
  TPromptScript() {
    SetServerCredentialsPrompt([this](const std::string&, int, std::string& user, std::string& password) {
      if (Asked >= static_cast<int>(Answers.size())) return false;
      user = Answers[static_cast<std::size_t>(Asked)].first;
      password = Answers[static_cast<std::size_t>(Asked++)].second;
      return true;
    });
  }
  ~TPromptScript() { SetServerCredentialsPrompt(nullptr); }
};

std::string Address(const TGfdsProcess& g) { return "127.0.0.1:" + std::to_string(g.Port()); }

// Every row of the server dictionary as one text, to compare two states.
std::string Dump(const TGfdsProcess& g, const std::string& name) {
  TVxGDSLink link;
  link.SetAddress(Address(g));
  link.SetRemoteDictionaryName(name);
  link.UserName = "master";
  link.Password = "secret";
  link.Connect(mtAnsi, 1, 1252, "4");
  link.OpenDictionary(true);
  std::ostringstream out;
  const int languages = link.LanguageCount();
  for (int i = 0; i < languages; ++i) out << link.GetLanguage(i).Name << '\n';
  const int rows = link.TranslationCount();
  for (int i = 0; i < rows; ++i) {
    TVxContext c;
    for (const std::string& t : link.GetTranslation(i, languages, c)) out << t << '\t';
    // The context goes at the end of each row, so two dumps also differ when only a context has
    // changed.
    out << c.Context1 << '\t' << c.Context2 << '\n';
  }
  return out.str();
}

TEST(ServerLogin, CachesPerAddressAndAsksAgainAfterAFailure) {
  TGfdsProcess g("serverlogin");
  ServerLogon() = TGDSLogon{};
  TPromptScript prompt;
  prompt.Answers = {{"master", "wrong"}, {"master", "secret"}};
  TVxGDSLink link;
  link.SetAddress(Address(g));
  ASSERT_TRUE(ServerLogin(link, false, 2));
  // The wrong password uses up the first answer, so a count of 2 shows that the login was asked
  // for again after the refusal.
  EXPECT_EQ(prompt.Asked, 2);
  EXPECT_TRUE(ServerLogon().Valid);
  EXPECT_EQ(ServerLogon().AccessLevel, 3);
  TVxGDSLink again;
  again.SetAddress(Address(g));
  ASSERT_TRUE(ServerLogin(again, true, 2));
  EXPECT_EQ(prompt.Asked, 2);  // the cached login, no question
  TVxGDSLink other;
  // It is the same server under another spelling, but the cache compares the address as text and
  // so does not apply.
  other.SetAddress("localhost:" + std::to_string(g.Port()));
  EXPECT_FALSE(ServerLogin(other, false, 2));  // another address asks; the script has no answer
  EXPECT_EQ(ServerLogon().Address, Address(g));  // the cache keeps the last login that succeeded
}

TEST(ServerLogin, BatchCredentialsFromTheEnvironment) {
  const auto dir = test::FreshFolder("envlogin");
  const std::string file = (dir / "password").string();
  std::ofstream(file) << "secret\n";
  std::string user, password;
  ::unsetenv("PDESK_SERVER_USER");
  // Without a user name in the environment there are no credentials, which is a plain false and
  // not an error.
  EXPECT_FALSE(EnvironmentServerCredentials("h", 0, user, password));
  ::setenv("PDESK_SERVER_USER", "master", 1);
  ::setenv("PDESK_SERVER_PASSWORD_FILE", file.c_str(), 1);
  ::chmod(file.c_str(), 0644);
  try {
    EnvironmentServerCredentials("h", 0, user, password);
    ADD_FAILURE();
  } catch (const EVxError& e) {
    // A password file that others can read (mode 0644) is an error that names the file; with 0600
    // below it is accepted.
    EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
  }
  ::chmod(file.c_str(), 0600);
  ASSERT_TRUE(EnvironmentServerCredentials("h", 0, user, password));
  EXPECT_EQ(user, "master");
  // The line end in the file is not part of the password.
  EXPECT_EQ(password, "secret");
  EXPECT_FALSE(EnvironmentServerCredentials("h", 1, user, password));  // a refused login is not retried
  ::unsetenv("PDESK_SERVER_USER");
  ::unsetenv("PDESK_SERVER_PASSWORD_FILE");
  std::filesystem::remove_all(dir);
}

// The project's tests go to the server as languages after the grid's, with their texts of
// every row; a load leaves them out again, wherever they stand.
TEST(ServerStorage, TestLanguagesDropByIndexAndEmptyContextFieldsKeepTheirPlace) {
  TGfdsProcess g("storage");
  ServerLogon() = TGDSLogon{};
  TPromptScript prompt;
  prompt.Answers = {{"master", "secret"}};
  RegisterServerStorage();

  TProjectFile project;
  project.State.DictionaryType = dtServer;
  project.State.DictionaryAddress = Address(g);
  project.State.DictionaryName = "ctx";
  // This test belongs to the project, not to the grid: saving turns it into an extra language on
  // the server.
  project.Tests = {{vxttCover, "#"}};
  TDictionaryContent content;
  content.SetContextMode(3);
  for (auto [name, flags] : {std::pair{"Native", 0}, {"Test", 1}, {"German", 0}}) {
    TVxLanguage l;
    l.Name = name;
    // The language in the middle is the one flagged as a test, so dropping it on load has to move
    // German from column 2 to column 1.
    l.PrimaryLanguage = flags ? 0x66 : 7;
    l.CodePage = 1252;
    l.Flags = static_cast<std::uint8_t>(flags);
    content.Languages.push_back(l);
  }
  // Only rows with context get a TRowInfo; the others must come back with two empty context fields
  // and not with shifted ones.
  auto row = [&](const char* a, const char* b, const char* c, bool context) {
    auto list = std::make_unique<TVxStringList>();
    list->Add(a);
    list->Add(b);
    list->Add(c);
    if (context) list->SetRowInfo(std::make_unique<TRowInfo>(TVxContext{"Form1", "Button1.Caption"}));
    content.Table->AddAnsiRow(std::move(list));
  };
  row("Open", "[Open]", "Offnen", true);
  row("Close", "[Close]", "Schliessen", false);
  DictionaryStorage(dtServer).Save(project, content);
  {
    TVxGDSLink link;
    link.SetAddress(Address(g));
    link.SetRemoteDictionaryName("ctx");
    link.UserName = "master";
    link.Password = "secret";
    link.Connect(mtAnsi, 1, 1252, "4");
    link.OpenDictionary(true);
    // Three languages of the grid and one made from the project's cover test.
    ASSERT_EQ(link.LanguageCount(), 4);
    const TVxLanguage cover = link.GetLanguage(3);
    EXPECT_EQ(cover.Name, "Test (Cover)");
    EXPECT_TRUE(cover.IsTest());
    TVxContext c;
    // The cover test puts one "#" for each character, so the four letters of "Open" become "####".
    EXPECT_EQ(link.GetTranslation(0, 4, c), (std::vector<std::string>{"Open", "[Open]", "Offnen", "####"}));
  }

  TDictionaryContent loaded;
  DictionaryStorage(dtServer).Load(project, loaded);
  ASSERT_EQ(loaded.Languages.size(), 2u);
  EXPECT_EQ(loaded.Languages[1].Name, "German");
  ASSERT_EQ(loaded.Table->RowCount(), 2);
  EXPECT_EQ(loaded.ContextMode(), 3);
  int open = loaded.Table->Find("Open", "Form1", "Button1.Caption");
  ASSERT_GE(open, 0);
  // German is now column 1, and its text has to have moved along with it.
  EXPECT_EQ(loaded.Table->AnsiCell(1, open), "Offnen");
  int close = loaded.Table->Find("Close", "", "");
  ASSERT_GE(close, 0);
  EXPECT_EQ(loaded.Table->AnsiCell(1, close), "Schliessen");

  // A text the protocol cannot carry is refused before anything reaches the server.
  const std::string before = Dump(g, "ctx");
  // DEL separates fields on the wire, so this text would split into two. The literal is in two
  // parts because the "e" would otherwise count as a hex digit of the escape.
  loaded.Table->SetAnsiCell(1, close, "Schlie\x7F" "en");
  try {
    DictionaryStorage(dtServer).Save(project, loaded);
    FAIL();
  } catch (const EVxError& e) {
    // The message names the language, so the user can find the text at fault.
    EXPECT_NE(std::string(e.what()).find("German"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Dump(g, "ctx"), before);
}

// Runs the program in dir and returns its exit code, with everything it printed in output. The
// result is -1 when it cannot be started, ends by a signal or takes longer than a minute; output
// is left unchanged if it fails to start or runs out of time.
int RunPdesk(const std::filesystem::path& dir, const std::vector<std::string>& arguments,
             const std::vector<std::string>& environment, std::string& output) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  const std::string log = (dir / "pdesk.log").string();
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // File actions run in the order they were added, so standard output already points at the log
  // when standard error is joined to it.
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  std::vector<std::string> args{PDESK_PROGRAM};
  args.insert(args.end(), arguments.begin(), arguments.end());
  // The pointers lead into the strings of args, which must not change or grow from here until the
  // program is started. The same holds for env below.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    // Without the display variables the program has to manage with no window system, as a batch
    // run does.
    if (v.rfind("DISPLAY=", 0) != 0 && v.rfind("WAYLAND_DISPLAY=", 0) != 0) env.push_back(v);
  }
  env.insert(env.end(), environment.begin(), environment.end());
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, PDESK_PROGRAM, &fa, nullptr, argv.data(), envp.data()) != 0) return -1;
  posix_spawn_file_actions_destroy(&fa);
  int status = 0;
  // Polls up to 1200 times at 50 ms, one minute in all.
  for (int i = 0; i < 1200 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Zero means that the child is still running. If the loop has already collected it, this call
  // fails with -1 and leaves status as it was, so the exit code below remains valid.
  if (::waitpid(pid, &status, WNOHANG) == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
  }
  std::ifstream in(log);
  output.assign(std::istreambuf_iterator<char>(in), {});
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ServerStorage, BatchUpdateAndSaveOfAServerProjectTwice) {
  TGfdsProcess g("batch");
  ServerLogon() = TGDSLogon{};
  const auto dir = g.Folder() / "invoice";
  // Works on a copy, because the test deletes the dictionary file and the program saves into the
  // folder.
  std::filesystem::copy(PD_EXAMPLES "/invoice", dir, std::filesystem::copy_options::recursive);
  {
    TPromptScript prompt;
    prompt.Answers = {{"master", "secret"}};
    RegisterServerStorage();
    TProjectFile project;
    TDictionaryContent content;
    OpenProject((dir / "InvoiceDesk.pdp").string(), project, content);
    project.State.DictionaryType = dtServer;
    project.State.DictionaryAddress = Address(g);
    project.State.DictionaryName = "InvoiceDesk";
    SaveDictionary(project, content, TSaveHooks{});
    ASSERT_EQ(project.State.DictionaryType, dtServer);  // no fall-back
  }
  // With the local dictionary gone, the batch runs can get their rows only from the server.
  std::filesystem::remove(dir / "InvoiceDesk.gfd");
  const std::string passwordFile = (g.Folder() / "password").string();
  std::ofstream(passwordFile) << "secret\n";
  ::chmod(passwordFile.c_str(), 0600);
  const std::vector<std::string> env{"PDESK_SERVER_USER=master", "PDESK_SERVER_PASSWORD_FILE=" + passwordFile};
  std::string output;
  ASSERT_EQ(RunPdesk(dir, {"InvoiceDesk.pdp", "-s", "-e"}, env, output), 0) << output;
  EXPECT_NE(output.find("120 new strings added"), std::string::npos) << output;
  EXPECT_FALSE(std::filesystem::exists(dir / "InvoiceDesk.gfd")) << output;  // no fall-back
  const std::string first = Dump(g, "InvoiceDesk");
  EXPECT_NE(first.find("Invoice"), std::string::npos);
  ASSERT_EQ(RunPdesk(dir, {"InvoiceDesk.pdp", "-s", "-e"}, env, output), 0) << output;
  // The second run meets the strings stored by the first, so it adds none, and the dump below must
  // be identical.
  EXPECT_NE(output.find("165 rows\npdesk: Dictionary updated. 0 new strings added"), std::string::npos) << output;
  EXPECT_EQ(Dump(g, "InvoiceDesk"), first);

  // Without a login in the environment the batch run cannot load, and says so.
  EXPECT_NE(RunPdesk(dir, {"InvoiceDesk.pdp", "-s", "-e"}, {}, output), 0) << output;
  // A failed load must not end in a save that would overwrite the server's rows.
  EXPECT_EQ(Dump(g, "InvoiceDesk"), first);
}

}  // namespace
}  // namespace pd
