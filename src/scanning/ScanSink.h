#pragma once
// Where scanners report what they find: the forms of AddString of the dictionary update.
// A scanner never touches the dictionary itself.
#include <string>

#include "platform/Strings.h"

namespace pd {

class TScanSink {
 public:
  virtual ~TScanSink() = default;

  virtual void AddSourceString(const AnsiString& text, const std::string& fileName) = 0;
  virtual void AddFormString(const AnsiString& value, const std::string& fileName, const AnsiString& className,
                             const AnsiString& propertyName, const AnsiString& rootClass,
                             const AnsiString& componentName) = 0;
  // blockKind: 0 string table, 1 dialog, 2 menu, 3 accelerators.
  virtual void AddResourceString(const AnsiString& text, int blockKind, const AnsiString& resourceName,
                                 const std::string& fileName) = 0;
  virtual void AddHtmlString(const AnsiString& text, const std::string& fileName, const AnsiString& tagName) = 0;
  virtual void AddExeString(const AnsiString& text) = 0;
  // A component class met in a form: the include strings select the groups it needs.
  virtual void SelectForComponent(const AnsiString& className) = 0;

  // The code page of the texts that follow (0 the system's, 65001 UTF-8): a scanner sets
  // it before each text it reports and puts 0 back when done.
  void SetTextCodePage(int codePage) { textCodePage_ = codePage; }
  int TextCodePage() const { return textCodePage_; }

 private:
  int textCodePage_ = 0;
};

// Sets the sink's code page for one scan and puts the system's back afterwards.
class TSinkCodePage {
 public:
  explicit TSinkCodePage(TScanSink* sink) : sink_(sink) {}
  ~TSinkCodePage() {
    if (sink_) sink_->SetTextCodePage(0);
  }
  void Set(int codePage) {
    if (sink_) sink_->SetTextCodePage(codePage);
  }
  TSinkCodePage(const TSinkCodePage&) = delete;
  TSinkCodePage& operator=(const TSinkCodePage&) = delete;

 private:
  TScanSink* sink_;
};

}  // namespace pd
