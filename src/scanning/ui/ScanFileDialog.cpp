/*
 * Edits one scan file entry on a private clone of it. The entry's dynamic type picks the option
 * group that the constructor builds, and Load and Store branch on the same types, so the three
 * have to agree. Typed values stay in the widgets until Entry stores them into a fresh clone. Form
 * file targets differ: they are changed in entry_ itself, and ShowTargets redraws the list from
 * there. Widgets of the other kinds stay null, and a non-null targets_ is the mark of a form file.
 */
#include "scanning/ui/ScanFileDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "editor/ApplicationKinds.h"
#include "editor/FilePaths.h"
#include "model/Translate.h"
#include "platform/CodePage.h"
#include "scanning/FormFile.h"
#include "scanning/ResourceFile.h"
#include "scanning/ScanTextFile.h"
#include "scanning/SourceFile.h"
#include "scanning/ui/ScanPropertyDialog.h"

namespace pd {
namespace {

// An entry that matches none of the four casts is captioned as an EXE file; such an entry also
// gets no option group of its own in the constructor.
const char* CaptionOf(const TScanFile& e) {
  if (dynamic_cast<const TSourceFile*>(&e)) return "Source File";
  if (dynamic_cast<const TFormFile*>(&e)) return "Form File";
  if (dynamic_cast<const TResourceFile*>(&e)) return "Resource File";
  if (dynamic_cast<const TTextFile*>(&e)) return "Text File";
  return "EXE File";
}

// The "File type:" list and the source types its items stand for.
struct TypeItem {
  const char* Caption;
  int Type;
};
constexpr TypeItem kTypeItems[] = {{"Delphi", sftDelphi}, {"C++", sftCpp},  {"Java", sftJava},
                                   {"Visual Basic", sftVisualBasic}, {"HTML", sftHtml}, {"Custom", sftCustom},
                                   {"Resource Bundle", sftResourceBundle}};

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(Tr(caption), parent);
  b->setObjectName(name);
  return b;
}

QLineEdit* Edit(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  return e;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The clone keeps the caller's entry untouched whatever happens in the dialog. noDetect is kept as
// a bare pointer and handed to each detection, so what it points to must outlive the dialog.
TScanFileDialog::TScanFileDialog(const TScanFile& entry, const TVxDetectProperties* noDetect, QWidget* parent)
    : TBaseDialog(CaptionOf(entry), 0, parent), entry_(entry.Clone()), noDetect_(noDetect) {
  setObjectName("ScanFileDialog");
  auto* common = new QGridLayout;
  mask_ = new QComboBox(this);
  mask_->setObjectName("MaskCombo");
  mask_->setEditable(true);
  mask_->setMinimumWidth(380);
  auto* maskLabel = new QLabel(Tr("File:"), this);
  maskLabel->setBuddy(mask_);
  common->addWidget(maskLabel, 0, 0);
  common->addWidget(mask_, 0, 1, 1, 2);
  auto* directory = Button(this, "DirectoryButton", "&Directory...");
  auto* file = Button(this, "FileButton", "&File...");
  common->addWidget(directory, 1, 1);
  common->addWidget(file, 1, 2);
  subDirs_ = new QCheckBox(Tr("Scan &sub directories"), this);
  subDirs_->setObjectName("SubDirsCheck");
  common->addWidget(subDirs_, 2, 1, 1, 2);
  excludeChars_ = Edit(this, "ExcludeCharsEdit");
  auto* charsLabel = new QLabel(Tr("Exclude &characters:"), this);
  charsLabel->setBuddy(excludeChars_);
  common->addWidget(charsLabel, 3, 0);
  common->addWidget(excludeChars_, 3, 1, 1, 2);
  excludeFiles_ = Edit(this, "ExcludeFilesEdit");
  auto* filesLabel = new QLabel(Tr("&Exclude files:"), this);
  filesLabel->setBuddy(excludeFiles_);
  common->addWidget(filesLabel, 4, 0);
  common->addWidget(excludeFiles_, 4, 1, 1, 2);
  Content()->addLayout(common);

  connect(directory, &QPushButton::clicked, this, [this] {
    const QString start = Q(ExtractFileDir(mask_->currentText().toStdString()));
    const QString chosen = QFileDialog::getExistingDirectory(this, Tr("Directory"), start);
    // An empty string means that the chooser was cancelled; the mask then stays as it is.
    if (!chosen.isEmpty()) ChooseDirectory(chosen.toStdString());
  });
  connect(file, &QPushButton::clicked, this, [this] {
    const QString start = Q(ExtractFileDir(mask_->currentText().toStdString()));
    const QString chosen = QFileDialog::getOpenFileName(this, Tr("File"), start);
    if (chosen.isEmpty()) return;
    mask_->setEditText(chosen);
    // Targets depend on the chosen file, so a form file is detected anew. For the other kinds
    // targets_ is null and there is nothing to detect.
    if (targets_) DetectTargets();
  });

  if (dynamic_cast<TSourceFile*>(entry_.get())) {
    auto* box = new QGroupBox(Tr("Options:"), this);
    auto* layout = new QVBoxLayout(box);
    auto* typeRow = new QFormLayout;
    type_ = new QComboBox(box);
    type_->setObjectName("FileTypeCombo");
    // The source type travels as item data, so Load, Store and TypeChanged don't depend on the
    // order of the items or on their translated captions.
    for (const auto& t : kTypeItems) type_->addItem(Tr(t.Caption), t.Type);
    typeRow->addRow(Tr("File type:"), type_);
    layout->addLayout(typeRow);
    // The language fields share one parent widget so that TypeChanged can show or hide them in a
    // single call.
    languageOptions_ = new QWidget(box);
    auto* language = new QFormLayout(languageOptions_);
    language->setContentsMargins(0, 0, 0, 0);
    functions_ = Edit(languageOptions_, "FunctionsEdit");
    language->addRow(Tr("Translate &functions:"), functions_);
    tags_ = Edit(languageOptions_, "TagsEdit");
    language->addRow(Tr("&Tags:"), tags_);
    tagged_ = new QRadioButton(Tr("Get &tagged strings"), languageOptions_);
    tagged_->setObjectName("TaggedButton");
    allButTagged_ = new QRadioButton(Tr("Get &all but tagged"), languageOptions_);
    allButTagged_->setObjectName("AllButTaggedButton");
    language->addRow(tagged_);
    language->addRow(allButTagged_);
    layout->addWidget(languageOptions_);
    custom_ = new QGroupBox(box);
    custom_->setObjectName("CustomGroup");
    auto* custom = new QFormLayout(custom_);
    lineComment_ = Edit(custom_, "LineCommentEdit");
    startComment_ = Edit(custom_, "StartCommentEdit");
    endComment_ = Edit(custom_, "EndCommentEdit");
    stringChar_ = Edit(custom_, "StringCharEdit");
    // StringChar holds a single character, so no more than one can be typed.
    stringChar_->setMaxLength(1);
    custom->addRow(Tr("&Single line:"), lineComment_);
    custom->addRow(Tr("Block &start:"), startComment_);
    custom->addRow(Tr("Block &end:"), endComment_);
    custom->addRow(Tr("String &delimeter:"), stringChar_);
    layout->addWidget(custom_);
    sample_ = new QLabel(box);
    sample_->setObjectName("SampleLabel");
    layout->addWidget(sample_);
    Content()->addWidget(box);
    // Connected after the items are added: the first item added to an empty combo box becomes
    // current and emits this signal, which would run TypeChanged while the widgets it needs were
    // still null. Choosing HTML also empties the tags, before TypeChanged refreshes the sample.
    connect(type_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
      if (type_->currentData().toInt() == sftHtml) tags_->clear();
      TypeChanged();
    });
    connect(functions_, &QLineEdit::textChanged, this, &TScanFileDialog::UpdateSample);
    connect(tags_, &QLineEdit::textChanged, this, &TScanFileDialog::UpdateSample);
    // One of the two radio buttons is enough here, as checking the other one toggles this one too.
    connect(tagged_, &QRadioButton::toggled, this, &TScanFileDialog::UpdateSample);
  } else if (dynamic_cast<TFormFile*>(entry_.get())) {
    auto* box = new QGroupBox(Tr("Targets:"), this);
    auto* layout = new QGridLayout(box);
    targets_ = new QTreeWidget(box);
    targets_->setObjectName("TargetList");
    targets_->setRootIsDecorated(false);
    targets_->setHeaderLabels({Tr("Component Type"), Tr("Property Name"), Tr("Type")});
    targets_->setMinimumHeight(160);
    layout->addWidget(targets_, 0, 0, 5, 1);
    auto* add = Button(box, "AddTargetButton", "&Add...");
    editTarget_ = Button(box, "EditTargetButton", "&Edit...");
    removeTarget_ = Button(box, "RemoveTargetButton", "&Remove");
    auto* detect = Button(box, "DetectButton", "&Detect");
    layout->addWidget(add, 0, 1);
    layout->addWidget(editTarget_, 1, 1);
    layout->addWidget(removeTarget_, 2, 1);
    layout->addWidget(detect, 3, 1);
    Content()->addWidget(box);
    auto* init = new QFormLayout;
    initFunction_ = Edit(this, "InitFunctionEdit");
    init->addRow(Tr("Initialization &function:"), initFunction_);
    Content()->addLayout(init);
    // A kind of application without an initialization method, null or empty, needs no function
    // name. The label is a widget of its own and is hidden along with the field. Hidden or not,
    // the field is still filled by Load and read back by Store.
    const char* method = ApplicationKindOf(entry_->Project().ApplicationType).InitMethod;
    initFunction_->setVisible(method && *method);
    init->labelForField(initFunction_)->setVisible(method && *method);
    connect(add, &QPushButton::clicked, this, &TScanFileDialog::AddTarget);
    connect(editTarget_, &QPushButton::clicked, this, &TScanFileDialog::EditTarget);
    connect(removeTarget_, &QPushButton::clicked, this, &TScanFileDialog::RemoveTarget);
    connect(detect, &QPushButton::clicked, this, &TScanFileDialog::DetectTargets);
    connect(targets_, &QTreeWidget::itemDoubleClicked, this, &TScanFileDialog::EditTarget);
    // Edit and Remove act on one row, so they follow the selection. ShowTargets disables both
    // after a rebuild, and selecting a row enables them again through this handler.
    connect(targets_, &QTreeWidget::itemSelectionChanged, this, [this] {
      const bool selected = !targets_->selectedItems().isEmpty();
      editTarget_->setEnabled(selected);
      removeTarget_->setEnabled(selected);
    });
    // Lets eventFilter see Insert and Delete before the list handles them.
    targets_->installEventFilter(this);
  } else if (dynamic_cast<TResourceFile*>(entry_.get())) {
    auto* box = new QGroupBox(Tr("Scanned Items:"), this);
    auto* layout = new QVBoxLayout(box);
    // The order of the captions and names is that of the flags arrays in Load and Store, which are
    // matched to the boxes by index alone. A new box has to be added at the same place in all of
    // them. The doubled backslash makes the caption show \n as two characters.
    const char* captions[] = {"String Tables", "Dialog Boxes", "Menus", "Accelerators", "\\n separates strings"};
    const char* names[] = {"StringTableCheck", "DialogCheck", "MenuCheck", "AcceleratorsCheck", "SeparateCheck"};
    for (int i = 0; i < 5; ++i) {
      resourceFlags_[i] = new QCheckBox(Tr(captions[i]), box);
      resourceFlags_[i]->setObjectName(names[i]);
      layout->addWidget(resourceFlags_[i]);
    }
    Content()->addWidget(box);
  } else if (dynamic_cast<TTextFile*>(entry_.get())) {
    auto* box = new QGroupBox(Tr("Options:"), this);
    auto* layout = new QFormLayout(box);
    indexes_ = Edit(box, "IndexesEdit");
    separator_ = Edit(box, "SeparatorEdit");
    layout->addRow(Tr("Extracted &indexes:"), indexes_);
    layout->addRow(Tr("&Separator character:"), separator_);
    layout->addRow(new QLabel(Tr("as hexadecimal value"), box));
    Content()->addWidget(box);
  }
  default_ = Button(this, "DefaultButton", "&Default");
  auto* row = new QHBoxLayout;
  row->addWidget(default_);
  row->addStretch(1);
  Content()->addLayout(row);
  connect(default_, &QPushButton::clicked, this, &TScanFileDialog::DefaultClick);
  // Comes last because Load writes to the widgets of the entry's kind without checking that they
  // exist.
  Load(*entry_);
}

TScanFileDialog::~TScanFileDialog() = default;

// Insert adds a target, Delete removes the selected one.
bool TScanFileDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == targets_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Insert) {
      AddTarget();
      // True ends the handling here, so the list does not act on the same key as well.
      return true;
    }
    // Without a selection the key goes on to the base class, just as the Remove button is disabled
    // then.
    if (key == Qt::Key_Delete && !targets_->selectedItems().isEmpty()) {
      RemoveTarget();
      return true;
    }
  }
  return TBaseDialog::eventFilter(watched, event);
}

void TScanFileDialog::FillMaskList() {
  const QString current = mask_->currentText();
  const std::string path = RemoveFileExt(current.toStdString());
  mask_->blockSignals(true);
  mask_->clear();
  for (int i = 0; i < entry_->ExtensionCount(); ++i) mask_->addItem(Q(path + "." + entry_->Extension(i)));
  mask_->setEditText(current);
  mask_->blockSignals(false);
}

// Shows the values of e in the widgets, both at the start and after Default. The entry must be of
// the kind the dialog was built for, as the widgets of other kinds are null.
void TScanFileDialog::Load(const TScanFile& e) {
  mask_->setEditText(Q(e.AbsoluteMask()));
  // Needs the new mask in place, since the list is derived from the edit text.
  FillMaskList();
  subDirs_->setChecked(e.ScanSubDirs);
  // The characters are bytes of the system code page.
  excludeChars_->setText(QString::fromStdU16String(platform::CodePage::ToWide(e.ExcludeChars, platform::CP_ACP)));
  excludeFiles_->setText(Q(e.ExcludeFilesText()));
  if (const auto* s = dynamic_cast<const TSourceFile*>(&e)) {
    // Looks the type up by its item data. If no item carries the type, the current item stays
    // selected.
    for (int i = 0; i < type_->count(); ++i)
      if (type_->itemData(i).toInt() == s->SourceFileType) {
        // Blocked so that the change handler doesn't run while the function, tag and comment
        // fields still hold their former values. It would also empty the tags for HTML.
        type_->blockSignals(true);
        type_->setCurrentIndex(i);
        type_->blockSignals(false);
      }
    functions_->setText(Q(s->FunctionsText()));
    tags_->setText(Q(s->TagsText()));
    (s->TagType == ttExcludeTagged ? allButTagged_ : tagged_)->setChecked(true);
    lineComment_->setText(Q(s->LineComment));
    startComment_->setText(Q(s->StartComment));
    endComment_->setText(Q(s->EndComment));
    // Becomes a text of one character; Store turns it back.
    stringChar_->setText(QString(QChar(s->StringChar)));
    // Called directly because the signal was blocked above, and because setting an unchanged index
    // would not emit one either.
    TypeChanged();
  } else if (const auto* f = dynamic_cast<const TFormFile*>(&e)) {
    initFunction_->setText(Q(f->InitializationFunction));
    // Reads the targets from entry_, not from e. Both callers pass *entry_, so the two are the
    // same object.
    ShowTargets();
  } else if (const auto* r = dynamic_cast<const TResourceFile*>(&e)) {
    const bool flags[] = {r->StringTable, r->Dialog, r->Menu, r->Accelerators, r->SeparateStrings};
    for (int i = 0; i < 5; ++i) resourceFlags_[i]->setChecked(flags[i]);
  } else if (const auto* t = dynamic_cast<const TTextFile*>(&e)) {
    indexes_->setText(Q(t->Indexes));
    separator_->setText(Q(t->Separator));
  }
}

// Writes the widgets' values into e and leaves entry_ alone. Like Load, it needs an entry of the
// dialog's kind.
void TScanFileDialog::Store(TScanFile& e) const {
  e.FileName = mask_->currentText().trimmed().toStdString();
  e.ScanSubDirs = subDirs_->isChecked();
  // Reverses the conversion in Load: the field holds Unicode text, the entry holds bytes of the
  // system code page.
  e.ExcludeChars = platform::CodePage::FromWide(excludeChars_->text().toStdU16String(), platform::CP_ACP);
  e.SetExcludeFilesText(excludeFiles_->text().toStdString());
  if (auto* s = dynamic_cast<TSourceFile*>(&e)) {
    s->SourceFileType = static_cast<std::uint8_t>(type_->currentData().toInt());
    s->SetFunctionsText(functions_->text().toStdString());
    s->SetTagsText(tags_->text().toStdString());
    s->TagType = allButTagged_->isChecked() ? ttExcludeTagged : ttIncludeTagged;
    s->LineComment = lineComment_->text().toStdString();
    s->StartComment = startComment_->text().toStdString();
    s->EndComment = endComment_->text().toStdString();
    // An empty field falls back to the double quote, which also keeps the index 0 valid.
    s->StringChar = stringChar_->text().isEmpty() ? '"' : stringChar_->text().toLatin1()[0];
  } else if (auto* f = dynamic_cast<TFormFile*>(&e)) {
    f->InitializationFunction = initFunction_->text().toStdString();
    // No widget holds the targets in full; the list shows just their texts. The edited ones are in
    // entry_, so they are copied from there.
    f->Targets.Assign(static_cast<const TFormFile&>(*entry_).Targets);
  } else if (auto* r = dynamic_cast<TResourceFile*>(&e)) {
    bool* flags[] = {&r->StringTable, &r->Dialog, &r->Menu, &r->Accelerators, &r->SeparateStrings};
    for (int i = 0; i < 5; ++i) *flags[i] = resourceFlags_[i]->isChecked();
  } else if (auto* t = dynamic_cast<TTextFile*>(&e)) {
    t->Indexes = indexes_->text().toStdString();
    t->Separator = separator_->text().toStdString();
  }
}

// Stores into a new clone, so it can be called repeatedly and the caller owns each result. The
// clone also carries over whatever the dialog has no field for.
std::unique_ptr<TScanFile> TScanFileDialog::Entry() const {
  auto e = entry_->Clone();
  Store(*e);
  return e;
}

// Fits the visible fields to the type. The four languages get functions and tags. Custom keeps the
// tags but has its function field disabled, and shows the comment and delimiter fields. HTML and
// Resource Bundle show neither group. Hiding a field does not empty it, so Store still saves its
// text.
void TScanFileDialog::TypeChanged() {
  const int type = type_->currentData().toInt();
  const bool language = type == sftDelphi || type == sftCpp || type == sftJava || type == sftVisualBasic;
  languageOptions_->setVisible(language || type == sftCustom);
  functions_->setEnabled(language);
  custom_->setVisible(type == sftCustom);
  UpdateSample();
}

// A line of the chosen language with the first function name or tag in it.
void TScanFileDialog::UpdateSample() {
  const int type = type_->currentData().toInt();
  // The list is tested before its first element is taken, since a blank field may yield no
  // elements.
  const std::string function = SplitList(functions_->text().toStdString()).empty()
                                   ? std::string()
                                   : SplitList(functions_->text().toStdString())[0];
  const std::string tag = SplitList(tags_->text().toStdString()).empty() ? std::string()
                                                                          : SplitList(tags_->text().toStdString())[0];
  std::string sample;
  // For the four languages a function name wins over a tag. In C++, the function _T gives str =
  // _T("A string"); while no function and the tag loc give str = "This is a C++ sample\n"; //loc.
  // HTML uses neither, and Custom uses the tag alone.
  switch (type) {
    case sftDelphi:
      sample = !function.empty() ? "str := " + function + "('A string');"
                                 : "str := 'This is a Delphi sample'#13#10; //" + tag;
      break;
    case sftCpp:
      sample = !function.empty() ? "str = " + function + "(\"A string\");"
                                 : "str = \"This is a C++ sample\\n\"; //" + tag;
      break;
    case sftJava:
      sample = !function.empty() ? "str = " + function + "(\"A string\");"
                                 : "str = \"This is a Java sample\\n\"; //" + tag;
      break;
    case sftVisualBasic:
      sample = !function.empty() ? "str = " + function + "(\"A string\")"
                                 : "str = \"This is a Visual Basic sample\" '" + tag;
      break;
    case sftHtml: sample = "<P>This is an HTML sample</P>"; break;
    case sftCustom: sample = "\"This is a custom sample\" //" + tag; break;
    default: break;
  }
  // Resource Bundle has no sample, so the label is emptied instead of showing a bare "Sample:".
  sample_->setText(sample.empty() ? QString() : Tr("Sample:") + " " + Q(sample));
}

// Rebuilds the list from entry_. Rows follow the order of the targets, and EditTarget and
// RemoveTarget rely on that when they use a row number as a target index.
void TScanFileDialog::ShowTargets() {
  const auto& t = static_cast<const TFormFile&>(*entry_).Targets;
  targets_->clear();
  for (const auto& e : t.All())
    new QTreeWidgetItem(targets_, {Q(e.ClassName), Q(e.PropertyName), Tr(TargetKindName(e.Kind))});
  // The new rows start unselected. A caller that wants one selected does so afterwards, which
  // enables the buttons again.
  editTarget_->setEnabled(false);
  removeTarget_->setEnabled(false);
}

// Detection works on entry_, so the typed mask, sub directory choice and file exclusions are first
// copied into it; otherwise it would use the values from before the edits. The cast holds for form
// files alone, which is why the shared callers test targets_ first.
void TScanFileDialog::DetectTargets() {
  auto& form = static_cast<TFormFile&>(*entry_);
  form.FileName = mask_->currentText().trimmed().toStdString();
  form.ScanSubDirs = subDirs_->isChecked();
  form.SetExcludeFilesText(excludeFiles_->text().toStdString());
  form.DetectTargets(noDetect_);
  ShowTargets();
}

void TScanFileDialog::AddTarget() {
  TScanPropertyDialog dialog({}, true, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // Takes effect in entry_ at once. Cancelling the outer dialog still discards it, provided that
  // the caller takes Entry only after OK.
  static_cast<TFormFile&>(*entry_).Targets.Add(dialog.Entry());
  ShowTargets();
}

void TScanFileDialog::EditTarget() {
  const int index = targets_->indexOfTopLevelItem(targets_->currentItem());
  auto& t = static_cast<TFormFile&>(*entry_).Targets;
  // With no current item the index is -1, and nothing is edited.
  if (index < 0 || index >= t.Count()) return;
  TScanPropertyDialog dialog(t.Items(index), false, this);
  if (dialog.exec() != QDialog::Accepted) return;
  t.Replace(index, dialog.Entry());
  ShowTargets();
  // The rebuild has dropped the old items, so the edited row is looked up again and selected.
  targets_->setCurrentItem(targets_->topLevelItem(index));
}

void TScanFileDialog::RemoveTarget() {
  const int index = targets_->indexOfTopLevelItem(targets_->currentItem());
  auto& t = static_cast<TFormFile&>(*entry_).Targets;
  if (index < 0 || index >= t.Count()) return;
  t.Remove(index);
  ShowTargets();
  // Keeps a neighbour selected so that Delete can be pressed repeatedly. After row 1 of four is
  // removed, the row that moved up to 1 is selected; after row 3 is removed, min(3, 2) selects the
  // new last row. An empty list has nothing to select.
  if (t.Count() > 0) targets_->setCurrentItem(targets_->topLevelItem(std::min(index, t.Count() - 1)));
}

void TScanFileDialog::ChooseDirectory(const std::string& directory) {
  const std::string ext = entry_->ExtensionCount() > 0 ? entry_->Extension(0) : std::string("*");
  mask_->setEditText(Q(directory + "/*." + ext));
  FillMaskList();
  if (targets_) DetectTargets();
}

// Resets the working clone and reloads the widgets, so text typed before is replaced. Detection
// comes after Load because it takes the mask from the widgets, and would otherwise copy the old
// one back into entry_.
void TScanFileDialog::DefaultClick() {
  entry_->SetDefaults();
  Load(*entry_);
  if (targets_) DetectTargets();
}

}  // namespace pd
