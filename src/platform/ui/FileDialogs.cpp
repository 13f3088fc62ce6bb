/*
 * Runs the open and save dialogs from one set of options. Both public functions end in Run, which
 * differs for them only in accept mode and file mode. Filters arrive as "description|patterns"
 * pairs, and QtFilterList rewrites them in Qt's form. Cancelling gives nullopt, otherwise the
 * first selected file is returned.
 */
#include "platform/ui/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "model/Translate.h"
#include "platform/ui/DialogPlacement.h"

namespace pd {

QString QtFilterList(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  QStringList out;
  // Takes the parts in pairs and ignores a last description without patterns. "Text
  // files|*.txt;*.log" becomes "Text files (*.txt *.log)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString description = QString::fromStdString(TranslateText(parts[i].trimmed().toStdString()));
    QString patterns = parts[i + 1].trimmed();
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    const QString suffix = QLatin1Char('(') + patterns + QLatin1Char(')');
    // A description that already ends with the same patterns in brackets is kept as it is, so they
    // do not appear twice.
    out << (description.endsWith(suffix) ? description : description + QLatin1Char(' ') + suffix);
  }
  return out.join(QStringLiteral(";;"));
}

namespace {

std::optional<std::string> Run(const TFileDialogOptions& o, QWidget* parent, bool save) {
  QFileDialog dialog(parent ? parent : ApplicationMainWindow(), QString::fromStdString(TranslateText(o.Title)));
  // The same dialog on every desktop, and one that tests and grabs can drive.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving must accept a name that does not exist yet; opening must not.
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!o.Filter.empty()) {
    const QStringList filters = QtFilterList(o.Filter).split(QStringLiteral(";;"));
    dialog.setNameFilters(filters);
    // FilterIndex counts from 1, so 2 selects filters[1]. An index outside the list leaves the
    // dialog's own choice.
    if (o.FilterIndex >= 1 && o.FilterIndex <= filters.size()) dialog.selectNameFilter(filters[o.FilterIndex - 1]);
  }
  if (!o.DefaultExt.empty()) dialog.setDefaultSuffix(QString::fromStdString(o.DefaultExt));
  const QFileInfo initial(QString::fromStdString(o.InitialName));
  // InitialDir wins over the folder of InitialName, which counts only when that name is absolute.
  // Just the bare file name is selected afterwards, inside whichever folder was set.
  if (!o.InitialDir.empty()) dialog.setDirectory(QString::fromStdString(o.InitialDir));
  else if (!o.InitialName.empty() && initial.isAbsolute()) dialog.setDirectory(initial.absolutePath());
  if (!o.InitialName.empty()) dialog.selectFile(initial.fileName());
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.front().toStdString();
}

}  // namespace

std::optional<std::string> OpenFileDialog(const TFileDialogOptions& options, QWidget* parent) {
  return Run(options, parent, false);
}

std::optional<std::string> SaveFileDialog(const TFileDialogOptions& options, QWidget* parent) {
  return Run(options, parent, true);
}

}  // namespace pd
