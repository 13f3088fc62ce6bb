/*
 * Keeps the log of an update in memory and, when a file name was given, in a file that Close
 * commits. Failures to create, write or commit the file are caught and kept in writeError_, so
 * they do not interrupt the update.
 */
#include "scanning/UpdateLog.h"

#include "platform/AtomicFile.h"

namespace pd {

TUpdateLog::TUpdateLog() = default;
TUpdateLog::~TUpdateLog() = default;  // an unclosed log leaves the old file as it was

void TUpdateLog::Open(const std::string& fileName) {
  file_.reset();
  text_.clear();
  writeError_.clear();
  fileName_ = fileName;
  open_ = true;
  if (fileName.empty()) return;
  try {
    file_ = std::make_unique<platform::AtomicFile>(fileName);
  } catch (const std::exception& e) {
    writeError_ = e.what();
  }
}

void TUpdateLog::Close() {
  if (!open_) return;
  open_ = false;
  // Null after a failed create or write, so a partial log is not committed and the earlier error
  // stays.
  auto file = std::move(file_);
  if (!file) return;
  try {
    file->Commit();
  } catch (const std::exception& e) {
    writeError_ = e.what();
  }
}

void TUpdateLog::Write(const std::string& bytes) {
  // Stored before the file is tried, so a write error loses no text.
  text_ += bytes;
  if (!file_) return;
  try {
    file_->Write(bytes);
  } catch (const std::exception& e) {
    writeError_ = e.what();
    file_.reset();  // the old log stays as it was
  }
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
  // Begin("a.txt") and then Outcome("done") give the line "a.txt, done".
  const std::string t = ", " + text;
  Write(t + "\r\n");
  if (OnText) OnText(t, true);
}

}  // namespace pd
