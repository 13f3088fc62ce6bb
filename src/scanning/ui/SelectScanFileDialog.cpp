/*
 * Lists the scan file kinds that the project's application type offers and creates an entry of the
 * selected kind. The constructor filters kKinds by the offered bits and stores the type name in
 * the list item, from which Chosen() later creates the file object for the same project.
 */
#include "scanning/ui/SelectScanFileDialog.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace pd {

namespace {
// Bit is the flag looked for in OfferedKinds; 0 marks a kind that is listed for any application
// type.
struct Kind {
  const char* Caption;
  const char* Type;
  std::uint8_t Bit;
};
constexpr Kind kKinds[] = {{"Source Code Files", "SourceFile", 0},
                           {"Form Files", "FormFile", skbForm},
                           {"EXE Files", "ExeFile", skbExe},
                           {"Resource Files", "ResourceFile", skbResource},
                           {"Text Files", "TextFile", skbText}};
}  // namespace

TSelectScanFileDialog::TSelectScanFileDialog(const TScanProject& project, QWidget* parent)
    : TBaseDialog("Select Scan File", 0, parent), project_(project) {
  setObjectName("SelectScanFileDialog");
  list_ = new QListWidget(this);
  list_->setObjectName("KindList");
  const std::uint8_t offered = ApplicationScanKindOf(project.ApplicationType).OfferedKinds;
  for (const auto& k : kKinds) {
    if (k.Bit != 0 && !(offered & k.Bit)) continue;
    auto* item = new QListWidgetItem(Tr(k.Caption), list_);
    // Skipped kinds shift the rows and captions are translated, so neither can identify the kind;
    // the type name can.
    item->setData(Qt::UserRole, QString::fromLatin1(k.Type));
  }
  list_->setCurrentRow(0);
  Content()->addWidget(list_);
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

std::unique_ptr<TScanFile> TSelectScanFileDialog::Chosen() const {
  const QListWidgetItem* item = list_->currentItem();
  // Without a current item there is nothing to create, so the caller must expect null.
  if (!item) return nullptr;
  return CreateScanFile(item->data(Qt::UserRole).toString().toStdString(), project_);
}

}  // namespace pd
