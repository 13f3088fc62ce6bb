#pragma once
// The log of an update: the file beside the project, written to a temporary file and
// renamed over the old log when the update closes it, and the lines a window shows.
#include <functional>
#include <memory>
#include <string>

namespace pd {
namespace platform {
class AtomicFile;
}

class TUpdateLog {
 public:
  TUpdateLog();
  ~TUpdateLog();

  // What a window shows: a new line, or text appended to the last one.
  std::function<void(const std::string& text, bool appendToLast)> OnText;

  // Starts a new log for the file (nothing is written when the name is empty).
  void Open(const std::string& fileName);
  // Commits the file.
  void Close();
  // Why the file could not be written (created, written or renamed into place), empty
  // when it was; the lines are kept in Text() either way and the update goes on.
  const std::string& WriteError() const { return writeError_; }
  bool IsOpen() const { return open_; }
  const std::string& FileName() const { return fileName_; }

  // Texts arrive translated (file names as they are).
  void Line(const std::string& text);     // a line of its own
  void Begin(const std::string& text);    // a file or set name; its outcome follows
  void Outcome(const std::string& text);  // ", " and the text, ending the line

  // Everything written so far, for tests and the batch run.
  const std::string& Text() const { return text_; }

 private:
  void Write(const std::string& bytes);

  std::string fileName_;
  std::unique_ptr<platform::AtomicFile> file_;
  std::string text_;
  bool open_ = false;
  std::string writeError_;
};

}  // namespace pd
