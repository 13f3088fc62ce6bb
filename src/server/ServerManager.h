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
// The part of a log file's name that the change period adds: none (never), "_2000"
// (annually), "_03_2000" (monthly), "_010_2000" (weekly), "_15_03_2000" (daily).
std::string LogFileSuffix(int period, std::chrono::year_month_day today);
// The log file name that the settings give: C:\LOGS\GDS_03_2000.log and the like.
std::string LogFileSample(const std::string& directory, const std::string& body, int period,
                          std::chrono::year_month_day today);

// The names the client details show for a client's language and locale identifiers; the
// number itself when the locale table has no line for it or cannot be read.
std::string ClientLanguageName(int languageId);
std::string ClientLocaleName(int localeId);

struct TClientNode {
  std::string Text;
  int Client = -1;  // index into the client list for a leaf
  std::vector<TClientNode> Children;
};
// The four top nodes of the client tree.
std::vector<TClientNode> BuildClientTree(const std::vector<TVxGDSClient>& clients);

}  // namespace pd
