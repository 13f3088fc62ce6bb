/*
 * Collects the choices for a print job and keeps a QPrinter's orientation in step with them. The
 * choices live in the widgets alone: the getters work them out from the button ids and check
 * boxes, and the setters check the matching ones. The printer belongs to the caller, is held by
 * reference and must outlive the dialog; SetOrientation and SetupClick change it at once, not on
 * OK. ShowPrinter runs after construction and after each setup to name the current target.
 */
#include "editor/ui/PrintDictionaryDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pd {
namespace {

// Builds a titled box of radio buttons whose ids in the group count from 0 in the order of the
// items. Page and Orientation return or test these ids, so reordering the items changes what the
// values mean. No button is checked here.
QGroupBox* RadioGroup(const char* name, const char* caption, std::initializer_list<const char*> items,
                      QButtonGroup* group, QWidget* parent) {
  auto* box = new QGroupBox(Tr(caption), parent);
  box->setObjectName(name);
  auto* layout = new QVBoxLayout(box);
  int id = 0;
  for (const char* item : items) {
    auto* button = new QRadioButton(Tr(item), box);
    button->setObjectName(QStringLiteral("%1Button%2").arg(QLatin1String(name)).arg(id));
    group->addButton(button, id++);
    layout->addWidget(button);
  }
  layout->addStretch();
  return box;
}

}  // namespace

TPrintDictionaryDialog::TPrintDictionaryDialog(QPrinter& printer, QWidget* parent)
    : TBaseDialog("Print", 11, parent), printer_(printer) {
  setObjectName("PrintDictionaryDialog");
  page_ = new QButtonGroup(this);
  orientation_ = new QButtonGroup(this);
  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(RadioGroup("PageGroup", "Page:", {"&Current page", "&All pages", "All &rows"}, page_, this));
  left->addWidget(RadioGroup("OrientationGroup", "Orientation:", {"&Portrait", "&Landscape"}, orientation_, this));
  top->addLayout(left);

  auto* options = new QGroupBox(Tr("Options:"), this);
  options->setObjectName("OptionsGroup");
  auto* grid = new QGridLayout(options);
  static const char* const kFlags[] = {"&Info",       "Page &number", "&Header",  "R&ow numbers",
                                       "&Wrap lines", "C&omment",     "&Location"};
  // The position in kFlags is the bit number in Flags. The boxes fill the grid downwards, four to
  // a column: bit 5 lands in row 1 of column 1.
  for (int bit = 0; bit < 7; ++bit) {
    flagBoxes_[bit] = new QCheckBox(Tr(kFlags[bit]), options);
    flagBoxes_[bit]->setObjectName(QStringLiteral("FlagBox%1").arg(bit));
    grid->addWidget(flagBoxes_[bit], bit % 4, bit / 4);
  }
  top->addWidget(options, 1);
  Content()->addLayout(top);

  auto* printerBox = new QGroupBox(Tr("Printer:"), this);
  printerBox->setObjectName("PrinterGroup");
  auto* row = new QHBoxLayout(printerBox);
  printerLabel_ = new QLabel(printerBox);
  printerLabel_->setObjectName("PrinterLabel");
  setup_ = new QPushButton(Tr("&Setup..."), printerBox);
  setup_->setObjectName("SetupButton");
  row->addWidget(printerLabel_, 1);
  row->addWidget(setup_);
  Content()->addWidget(printerBox);
  connect(setup_, &QPushButton::clicked, this, &TPrintDictionaryDialog::SetupClick);
  ShowPrinter();
}

// checkedId is -1 while no button is checked, which counts as page 0.
int TPrintDictionaryDialog::Page() const { return std::max(0, page_->checkedId()); }

// A page outside 0 to 2 selects the first button.
void TPrintDictionaryDialog::SetPage(int page) {
  if (QAbstractButton* b = page_->button(page >= 0 && page <= 2 ? page : 0)) b->setChecked(true);
}

// Box n gives bit n: with only "&Info" (bit 0) and "&Header" (bit 2) checked the result is 1 + 4 =
// 5.
int TPrintDictionaryDialog::Flags() const {
  int flags = 0;
  for (int bit = 0; bit < 7; ++bit)
    if (flagBoxes_[bit]->isChecked()) flags |= 1 << bit;
  return flags;
}

// Bits above 6 have no box and are dropped, so Flags does not give them back.
void TPrintDictionaryDialog::SetFlags(int flags) {
  for (int bit = 0; bit < 7; ++bit) flagBoxes_[bit]->setChecked((flags & (1 << bit)) != 0);
}

int TPrintDictionaryDialog::Orientation() const { return orientation_->checkedId() == 0 ? 0 : 1; }

void TPrintDictionaryDialog::SetOrientation(int orientation) {
  orientation_->button(orientation == 0 ? 0 : 1)->setChecked(true);
  printer_.setPageOrientation(orientation == 0 ? QPageLayout::Portrait : QPageLayout::Landscape);
}

void TPrintDictionaryDialog::SetupClick() {
  // A click on an orientation button does not reach the printer by itself, so the choice is handed
  // over before the setup dialog opens on it.
  printer_.setPageOrientation(Orientation() == 0 ? QPageLayout::Portrait : QPageLayout::Landscape);
  bool accepted;
  if (SetupDialog) {
    accepted = SetupDialog(printer_);
  } else {
    QPrintDialog dialog(&printer_, this);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);
    accepted = dialog.exec() == QDialog::Accepted;
  }
  // Only an accepted dialog brings its orientation back to the buttons; after a cancel they stay
  // as they were.
  if (accepted)
    orientation_->button(printer_.pageLayout().orientation() == QPageLayout::Portrait ? 0 : 1)->setChecked(true);
  ShowPrinter();
}

void TPrintDictionaryDialog::ShowPrinter() {
  // A printer without a name is shown as a PDF file too, not as an empty label.
  const bool toFile = printer_.outputFormat() == QPrinter::PdfFormat || printer_.printerName().isEmpty();
  printerLabel_->setText(toFile ? Tr("No printer: a PDF file") : printer_.printerName());
}

}  // namespace pd
