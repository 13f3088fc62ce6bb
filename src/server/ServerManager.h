#pragma once
// The parts of the server manager that need no window: the log file sample, the client
// tree and the names it shows.
#include <chrono>
#include <string>
#include <vector>

#include "server/GDSLink.h"

namespace pd {

// "None", "User", "Author", "Administrator" by user type (untranslated).
const char* UserTypeName(int type);
// The client type names of the protocol (untranslated).
const char* ClientTypeName(int type);
// Weeks counted from the Monday on or before 1 January: 1 + days since that Monday div 7.
int LogWeekNumber(std::chrono::year_month_day date);
// The log file name that the settings give: C:\LOGS\GDS_03_2000.log and the like.
std::string LogFileSample(const std::string& directory, const std::string& body, int period,
                          std::chrono::year_month_day today);

struct TClientNode {
  std::string Text;
  int Client = -1;  // index into the client list for a leaf
  std::vector<TClientNode> Children;
};
// The four top nodes of the client tree.
std::vector<TClientNode> BuildClientTree(const std::vector<TVxGDSClient>& clients);

}  // namespace pd
