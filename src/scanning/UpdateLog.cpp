#include "scanning/UpdateLog.h"

#include "platform/AtomicFile.h"

namespace pd {

TUpdateLog::TUpdateLog() = default;
TUpdateLog::~TUpdateLog() = default;  // an unclosed log leaves the old file as it was

void TUpdateLog::Open(const std::string& fileName) {
  file_.reset();
  text_.clear();
  fileName_ = fileName;
  if (!fileName.empty()) file_ = std::make_unique<platform::AtomicFile>(fileName);
  open_ = true;
}

void TUpdateLog::Close() {
  if (!open_) return;
  open_ = false;
  auto file = std::move(file_);
  if (file) file->Commit();
}

void TUpdateLog::Write(const std::string& bytes) {
  text_ += bytes;
  if (file_) file_->Write(bytes);
}

void TUpdateLog::Line(const std::string& text) {
  Write(text + "\r\n");
  if (OnText) OnText(text, false);
}

void TUpdateLog::Begin(const std::string& text) {
  Write(text);
  if (OnText) OnText(text, false);
}

void TUpdateLog::Outcome(const std::string& text) {
  const std::string t = ", " + text;
  Write(t + "\r\n");
  if (OnText) OnText(t, true);
}

}  // namespace pd
