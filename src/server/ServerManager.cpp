/*
 * Supplies the server manager's texts and client tree as plain data, without a window or a
 * connection. The log functions build a sample file name from a date that the caller passes in, so
 * the result does not depend on the clock. The tree refers to clients by their index in the given
 * list, so it is valid only as long as that list keeps its order.
 */
#include "server/ServerManager.h"

#include <algorithm>
#include <cstdio>

#include "model/LocaleConverter.h"
#include "model/Translate.h"
#include "platform/Error.h"

namespace pd {

const char* UserTypeName(int type) {
  switch (type) {
    case 1: return UiText("User");
    case 2: return UiText("Author");
    case 3: return UiText("Administrator");
    default: return UiText("None");
  }
}

const char* ClientTypeName(int type) {
  switch (type) {
    case 1: return "Phrasedesk";
    case 2: return "Phrasedesk Java Eidtion";
    case 3: return "Delphi";
    case 4: return "C++Builder";
    case 5: return "Java";
    case 6: return "Visual Basic";
    case 7: return "WFC";
    default: return UiText("Unknown");
  }
}

int LogWeekNumber(std::chrono::year_month_day date) {
  using namespace std::chrono;
  const sys_days first = sys_days{date.year() / January / 1};
  const weekday wd{first};
  // Sunday encodes as 0, so adding 6 modulo 7 gives the days back to Monday: 0 for a Monday, 6 for
  // a Sunday. 1 January 2000 was a Saturday, (6 + 6) % 7 = 5, which leads to 27 December 1999.
  const sys_days monday = first - days{(wd.c_encoding() + 6) % 7};
  // From that Monday, 2 January 2000 is 6 days on and in week 1, 3 January is 7 days on and in
  // week 2.
  return 1 + static_cast<int>((sys_days{date} - monday).count() / 7);
}

// A period outside 1 to 4 gives an empty suffix. The precision in the formats pads with zeros: 15
// March 2000 by week is 79 days after the first Monday, week 12, so "_012_2000".
std::string LogFileSuffix(int period, std::chrono::year_month_day today) {
  const int y = static_cast<int>(today.year());
  const int m = static_cast<int>(static_cast<unsigned>(today.month()));
  const int d = static_cast<int>(static_cast<unsigned>(today.day()));
  char suffix[32] = "";
  switch (period) {
    case 1: std::snprintf(suffix, sizeof suffix, "_%d", y); break;
    case 2: std::snprintf(suffix, sizeof suffix, "_%.2d_%d", m, y); break;
    case 3: std::snprintf(suffix, sizeof suffix, "_%.3d_%d", LogWeekNumber(today), y); break;
    case 4: std::snprintf(suffix, sizeof suffix, "_%.2d_%.2d_%d", d, m, y); break;
    default: break;
  }
  return suffix;
}

std::string LogFileSample(const std::string& directory, const std::string& body, int period,
                          std::chrono::year_month_day today) {
  // Raises ASCII letters only; other bytes, such as those of UTF-8 sequences, pass unchanged.
  auto upper = [](std::string s) {
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
  };
  return upper(directory.empty() ? "." : directory) + "\\" + upper(body.empty() ? "gds" : body) +
         LogFileSuffix(period, today) + ".log";
}

// The low ten bits of a Windows language identifier are the primary language: 1033 (0x0409) gives
// 9.
std::string ClientLanguageName(int languageId) {
  std::string name;
  try {
    name = TVxLocaleConverter::LanguageName(languageId & 0x3FF);
  } catch (const EVxError&) {
  }
  return name.empty() ? std::to_string(languageId) : name;
}

// The six bits above the primary language are the sublanguage: 1033 gives 9 and 1.
std::string ClientLocaleName(int localeId) {
  std::string name;
  try {
    name = TVxLocaleConverter::LocaleName(localeId & 0x3FF, (localeId >> 10) & 0x3F);
  } catch (const EVxError&) {
  }
  return name.empty() ? std::to_string(localeId) : name;
}

namespace {

// Finds the child with this text or appends it, so groups stand in order of first appearance. The
// reference points into the vector and may dangle once the same parent gets another child; use it
// at once.
TClientNode& Group(TClientNode& parent, const std::string& text) {
  for (TClientNode& c : parent.Children)
    if (c.Text == text) return c;
  parent.Children.push_back(TClientNode{text, -1, {}});
  return parent.Children.back();
}

}  // namespace

std::vector<TClientNode> BuildClientTree(const std::vector<TVxGDSClient>& clients) {
  std::vector<TClientNode> top{{UiText("Dictionaries in use"), -1, {}},
                               {UiText("Logged users"), -1, {}},
                               {UiText("Connected computers"), -1, {}},
                               {UiText("Client types"), -1, {}}};
  // This order fixes the index sum below: type 1 is child 0, types 3 to 7 are children 1 to 5, and
  // anything else, 2 included, goes to child 6. Change both together.
  for (int t : {1, 3, 4, 5, 6, 7, 0}) top[3].Children.push_back(TClientNode{ClientTypeName(t), -1, {}});
  for (std::size_t i = 0; i < clients.size(); ++i) {
    const TVxGDSClient& c = clients[i];
    const int index = static_cast<int>(i);
    // A client with no dictionary open gets no leaf under the first node, but still one under each
    // of the other three.
    if (!c.DictionaryName.empty()) Group(top[0], c.DictionaryName).Children.push_back({c.Address, index, {}});
    Group(top[1], c.UserName).Children.push_back({c.Address, index, {}});
    Group(top[2], c.Address).Children.push_back({c.UserName, index, {}});
    const bool known = c.ClientType == 1 || (c.ClientType >= 3 && c.ClientType <= 7);
    TClientNode& type = top[3].Children[static_cast<std::size_t>(
        c.ClientType == 1 ? 0 : known ? c.ClientType - 2 : 6)];
    // Types 3 to 7 are grouped by dictionary, the others by user name.
    const std::string& group = (c.ClientType >= 3 && c.ClientType <= 7) ? c.DictionaryName : c.UserName;
    Group(type, group).Children.push_back({c.Address, index, {}});
  }
  return top;
}

}  // namespace pd
