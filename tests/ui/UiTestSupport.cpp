#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace pd::test {
namespace {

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

QApplication& App() {
  if (!app) app = std::make_unique<QApplication>(argc, argv);
  return *app;
}

}  // namespace pd::test
