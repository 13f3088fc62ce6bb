/*
 * Shows the groups of an include string set as check boxes and returns the names of those left
 * checked. The constructor fills boxes_ and names_ in step, and Checked relies on equal indexes in
 * both. The set itself is not changed, so the caller has to apply the result.
 */
#include "scanning/ui/IncludeSetDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace pd {

TIncludeSetDialog::TIncludeSetDialog(const TIncludeStringFile& set, int applicationType, QWidget* parent)
    : TBaseDialog(set.Name, set.HelpContext, parent) {
  setObjectName("IncludeSetDialog");
  auto* box = new QGroupBox(Tr("&Select the string groups"), this);
  box->setObjectName("GroupBox");
  auto* grid = new QGridLayout(box);
  const auto groups = set.Groups(applicationType);
  for (std::size_t i = 0; i < groups.size() && i < kMaxGroups; ++i) {
    auto* check = new QCheckBox(QString::fromStdString(groups[i].Name), box);
    QStringList hint;
    for (const auto& s : groups[i].Strings) hint << QString::fromLatin1(s.data(), static_cast<int>(s.size()));
    check->setToolTip(hint.join('\n'));
    check->setChecked(set.IsSelected(groups[i].Name));
    // Columns are filled from the top, eight boxes each: i = 9 lands in row 1 of column 1.
    grid->addWidget(check, static_cast<int>(i % 8), static_cast<int>(i / 8));
    boxes_.push_back(check);
    names_.push_back(groups[i].Name);
  }
  Content()->addWidget(box);
}

std::vector<std::string> TIncludeSetDialog::Checked() const {
  std::vector<std::string> checked;
  for (std::size_t i = 0; i < boxes_.size(); ++i)
    if (boxes_[i]->isChecked()) checked.push_back(names_[i]);
  return checked;
}

}  // namespace pd
