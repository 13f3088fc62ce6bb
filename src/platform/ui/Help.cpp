#include "platform/ui/Help.h"

#include <QDesktopServices>
#include <QUrl>

#include "model/Translate.h"

namespace pd {
namespace {

std::string& HelpFileRef() {
  static std::string file;
  return file;
}

}  // namespace

void SetHelpFile(const std::string& fileName) { HelpFileRef() = fileName; }

const std::string& HelpFile() { return HelpFileRef(); }

void ShowHelpContext(int helpContext) {
  if (HelpFile().empty()) {
    MessageText("No help is available", mtInformation, mbOK);
    return;
  }
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(HelpFile()));
  if (helpContext > 0) url.setFragment(QString::number(helpContext));
  QDesktopServices::openUrl(url);
}

}  // namespace pd
