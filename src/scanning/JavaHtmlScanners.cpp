/*
 * Connects the HTML and serialized Java form readers to a scan job. Each scan function installs a
 * callback on its reader, runs it over the job's file and passes the strings found to the job's
 * sink, while overlong ones become notes on the job. The registration function enters these
 * functions in a table by scanner kind.
 */
#include "scanning/JavaHtmlScanners.h"

#include "model/Translate.h"
#include "platform/CodePage.h"
#include "scanning/FormHandlers.h"
#include "scanning/HTMLScanner.h"
#include "scanning/JavaReader.h"
#include "scanning/ResourceBundleScanner.h"
#include "scanning/ScanSink.h"

namespace pd {
namespace {

namespace cp = platform::CodePage;

void NoteTooLong(TScanJob& job, std::size_t length) {
  job.Notes.push_back(FormatText(UiText("%0:s: a text of %1:d characters is too long for the dictionary and left out"),
                                 {job.FileName, static_cast<long long>(length)}));
}

}  // namespace

void ScanHtmlPage(TScanJob& job) {
  THTMLScanner scanner;
  TScanSink* sink = job.Sink;
  TSinkCodePage codePage(sink);
  // The length check comes before the sink test, so overlong texts are noted even without a sink.
  scanner.SetOnString([&job, sink](const AnsiString& text, const std::string& fileName, const AnsiString& tagName) {
    if (text.size() > kMaxStoredText) {
      NoteTooLong(job, text.size());
      return;
    }
    if (sink) sink->AddHtmlString(text, fileName, tagName);
  });
  scanner.ScanFile(job.FileName);
  job.LineNumber = 0;
}

void ScanSerializedForm(TScanJob& job) {
  TJavaFormStringHandler handler(job.FormMode, job.Targets);
  TScanSink* sink = job.Sink;
  TSinkCodePage codePage(sink);
  // Without a sink, or in a mode other than fmScan, the handler still receives every string that
  // passes the length check but reports none to a sink.
  if (sink && job.FormMode == fmScan)
    handler.SetOnFormString([sink](const AnsiString& value, const std::string& fileName, const AnsiString& className,
                                   const AnsiString& propertyName, const AnsiString& root, const AnsiString& component) {
      sink->SetTextCodePage(platform::CP_UTF8);
      sink->AddFormString(value, fileName, className, propertyName, root, component);
    });
  TJavaReader reader(job.FileName);
  reader.SetOnString([&](const std::string& value, const std::string& fieldName, const std::string& className) {
    // The limit counts wide characters. Their number can't exceed the UTF-8 byte count, so the
    // cheap byte test spares most strings the conversion.
    if (value.size() > kMaxStoredText && cp::Utf8ToWide(value).size() > kMaxStoredText) {
      NoteTooLong(job, cp::Utf8ToWide(value).size());
      return;
    }
    handler.HandleFormString(value, job.FileName, className, fieldName, {}, {});
  });
  reader.ReadAll();
}

// emplace leaves an entry already present for a kind as it is.
void RegisterJavaAndHtmlScanners(std::map<int, TScanFunction>& table) {
  table.emplace(skHtml, ScanHtmlPage);
  table.emplace(skResourceBundle, TResourceBundleScanner::Scan);
  table.emplace(skJavaSerializedForm, ScanSerializedForm);
}

}  // namespace pd
