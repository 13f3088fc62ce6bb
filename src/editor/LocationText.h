#pragma once
// The description of where a row was found: the full form for the grid's location hint,
// the short one for printing.
#include <string>

namespace pd {

class TRowInfo;

// contextFlags: the table's; applicationType: the project's (frame files of Java kinds).
std::string LocationText(const TRowInfo& info, int contextFlags, int applicationType, bool full);

}  // namespace pd
