// File > Print...: the Print dialog, then the jobs on the printer, or into a PDF file
// when the system has no printer.
#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QPrinter>
#include <QPrinterInfo>
#include <optional>

#include "editor/FilePaths.h"
#include "editor/PrintDocument.h"
#include "editor/ui/DictionaryGridWidget.h"
#include "editor/ui/MainForm.h"
#include "editor/ui/PrintDictionaryDialog.h"
#include "editor/ui/PrinterCanvas.h"
#include "model/Exceptions.h"
#include "model/Translate.h"
#include "model/UserInterface.h"
#include "platform/AtomicFile.h"
#include "platform/ui/FileDialogs.h"

namespace pd {
namespace {

// Qt keeps override cursors on a stack, so each set must be matched by exactly one restore. The
// destructor does that on an exception as well, and copying is deleted because a copy would
// restore a second time.
struct TPrintWaitCursor {
  TPrintWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TPrintWaitCursor() { QApplication::restoreOverrideCursor(); }
  TPrintWaitCursor(const TPrintWaitCursor&) = delete;
  TPrintWaitCursor& operator=(const TPrintWaitCursor&) = delete;
};

// Handed to the print options as a function, so the clock is read when the text is asked for and
// not when the job is set up.
std::string NowText() {
  const QLocale locale = QLocale::system();
  const QDateTime now = QDateTime::currentDateTime();
  return (locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
          locale.toString(now.time(), QLocale::LongFormat))
      .toStdString();
}

}  // namespace

void TMainForm::PrintMenuClick() {
  QPrinter printer(QPrinter::HighResolution);
  QPrinterInfo info = QPrinterInfo::defaultPrinter();
  // The default printer is preferred, then the first one available. With neither, or with a
  // PrintFileDialog option set, the output becomes a PDF file.
  if (info.isNull() && !QPrinterInfo::availablePrinters().isEmpty()) info = QPrinterInfo::availablePrinters().front();
  if (info.isNull() || options_.PrintFileDialog) printer.setOutputFormat(QPrinter::PdfFormat);
  else printer.setPrinterName(info.printerName());

  TPrintDictionaryDialog dialog(printer, this);
  dialog.SetPage(state_.PrintPage);
  dialog.SetFlags(state_.PrintFlags);
  dialog.SetOrientation(state_.PrintOrientation);
  if (dialog.exec() != QDialog::Accepted) return;
  // Print settings are saved with the project; choosing them does not modify it.
  state_.PrintPage = dialog.Page();
  state_.PrintFlags = dialog.Flags();
  state_.PrintOrientation = dialog.Orientation();

  // A PDF is written beside its name and renamed at the end: a failed job leaves no part.
  std::optional<platform::AtomicFile> pdf;
  try {
    // The format is read back from the printer here, after the dialog has had it, and not taken
    // from the choice made above.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
      std::optional<std::string> chosen;
      if (!printer.outputFileName().isEmpty()) {
        chosen = printer.outputFileName().toStdString();
      } else {
        TFileDialogOptions o;
        o.Title = UiText("Print to File");
        o.Filter = std::string(UiText("PDF file (*.pdf)")) + "|*.pdf";
        o.DefaultExt = "pdf";
        // A dictionary named "app.dic" proposes "app.pdf"; an unnamed one proposes
        // "dictionary.pdf".
        o.InitialName = state_.DictionaryName.empty() ? std::string("dictionary.pdf")
                                                      : RemoveFileExt(state_.DictionaryName) + ".pdf";
        chosen = options_.PrintFileDialog ? options_.PrintFileDialog(o) : SaveFileDialog(o, this);
      }
      // Giving up on the file name ends the command without a message, but the print settings
      // stored above stay.
      if (!chosen) return;
      pdf.emplace(*chosen);
      printer.setOutputFileName(QString::fromStdString(pdf->TempName()));
    }

    // Created after the file dialog, so that one shows the normal cursor, and inside the try, so
    // the cursor is restored before a handler opens its message box.
    TPrintWaitCursor wait;
    TPrinterCanvas canvas(printer, pdf.has_value());
    TPrintOptions o;
    o.Flags = state_.PrintFlags;
    o.Orientation = state_.PrintOrientation;
    o.FontName = project_.GridFontName;
    o.FontSize = project_.GridFontSize;
    o.Description = state_.Description;
    o.Author = state_.Author;
    o.Company = state_.Company;
    o.DictionaryName = state_.DictionaryName;
    o.ApplicationType = state_.ApplicationType;
    o.Now = NowText;
    o.ShowMessage = [this](const std::string& text, int duration) {
      ShowTranslated(QString::fromStdString(text), duration);
      // Lets the window repaint its message during the job, while leaving out user input keeps
      // another command from starting in the middle of it.
      QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // The pointers are borrowed from pages_, which must not change until PrintPages returns.
    std::vector<const TPage*> selector;
    for (const auto& page : pages_) selector.push_back(page.get());
    bool done = false;
    try {
      done = PrintPages(grid_->Grid(), canvas, o, state_.PrintPage, selector);
      canvas.Finish();
    } catch (...) {
      grid_->Refresh();
      throw;
    }
    grid_->Refresh();
    // Finish has to come first, so the file is complete when it gets its final name. When
    // PrintPages returns false, or anything throws, Commit is not reached.
    if (done && pdf) pdf->Commit();
  } catch (const EVxCancelled&) {
  } catch (const EVxError& e) {
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
  }
}

}  // namespace pd
