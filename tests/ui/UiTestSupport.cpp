/*
 * Gives the widget tests one shared application object, made on first use and destroyed by a test
 * environment after the last test, and fresh folders for window tests.
 */
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace pd::test {
namespace {

// QApplication keeps a reference to the argument count and uses the array, so both must outlive
// it.
int argc = 1;
char name[] = "ui_tests";
char* argv[] = {name, nullptr};
std::unique_ptr<QApplication> app;

class TApplicationEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { app.reset(); }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new TApplicationEnvironment);

}  // namespace

namespace {

std::filesystem::path FreshFolder(const std::string& name, const std::string& tree, const std::string& as) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / name;
  // Clears what an earlier run left under the same name, so old settings cannot leak in.
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(tree, dir / as, fs::copy_options::recursive);
  return dir;
}

}  // namespace

TWindowFolder::TWindowFolder(const std::string& name, const std::string& tree, const std::string& as)
    : Dir(FreshFolder(name, tree, as)), Settings((Dir / "pdesk.ini").string(), Dir.string()) {
  Settings.Load();
  Options.RegisterFileTypes = false;
  Options.StartDirectory = Dir.string();
  Options.ProgramDirectory = Dir.string();
}

QApplication& App() {
  if (!app) app = std::make_unique<QApplication>(argc, argv);
  return *app;
}

}  // namespace pd::test
