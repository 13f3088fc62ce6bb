/*
 * Makes rows that already have their row information and context, ready to be moved into a table,
 * and checks failing calls by type and full message.
 */
#pragma once
// Small builders shared by the table tests.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "editor/StringList.h"
#include "editor/WideStringList.h"

namespace pd::testing {

inline std::unique_ptr<TVxWideStringList> WideRowOf(std::initializer_list<std::u16string_view> strings,
                                                     std::string context1 = {}, std::string context2 = {}) {
  auto row = std::make_unique<TVxWideStringList>(strings);
  // Set even when both contexts are empty, so a row from here does not depend on the table to
  // supply it.
  row->SetRowInfo(std::make_unique<TRowInfo>(TVxContext{std::move(context1), std::move(context2)}));
  return row;
}

inline std::unique_ptr<TVxStringList> AnsiRowOf(std::initializer_list<std::string_view> strings,
                                                std::string context1 = {}, std::string context2 = {}) {
  auto row = std::make_unique<TVxStringList>(strings);
  row->SetRowInfo(std::make_unique<TRowInfo>(TVxContext{std::move(context1), std::move(context2)}));
  return row;
}

// Runs the call and checks that it throws E with exactly this message.
template <class E, class F>
void ExpectError(F&& call, std::string_view message) {
  try {
    call();
    // A call that simply returns is recorded as a failure.
    ADD_FAILURE() << "no exception, expected: " << message;
  } catch (const E& e) {
    // The whole message is compared. An exception of another type is not caught here and goes on
    // to the test framework.
    EXPECT_EQ(std::string_view(e.what()), message);
  }
}

}  // namespace pd::testing
