#pragma once
// Resource scripts: the texts of string tables, dialogs (their CAPTION too), menus and
// accelerator tables, with the C literal syntax and "" as one quote. DIALOGEX and MENUEX
// are dialogs and menus; #pragma code_page(n) sets the code page of the lines after it.
#include <functional>
#include <string>

#include "scanning/CPPScanner.h"

namespace pd {

class TResourceScanner;

// blockKind: 0 string table, 1 dialog, 2 menu, 3 accelerators.
using TResourceStringEvent = std::function<void(TResourceScanner& sender, const AnsiString& text, int blockKind,
                                                const AnsiString& resourceName, const std::string& fileName)>;

class TResourceScanner : public TCPPScanner {
 public:
  void Scan() override;
  void SetOnResourceString(TResourceStringEvent event) { onResourceString_ = std::move(event); }

  bool StringTable = true, Dialog = true, Menu = true, Accelerators = true;
  bool SeparateStrings = true;  // kept for the entry; scanning does not read it

 protected:
  bool DoubledQuotes() const override { return true; }

 private:
  void ScanBlock(int kind, const AnsiString& name);
  // once: only the first literal (a CONTROL's text, not its window class).
  void ReportLine(int kind, const AnsiString& name, bool once = false);
  void Pragma(std::string_view rest);

  TResourceStringEvent onResourceString_;
};

}  // namespace pd
