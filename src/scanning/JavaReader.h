#pragma once
// Java object serialization streams (".ser" forms): every string value with the class and
// field that hold it. The file is read whole; each length and count is checked against the
// bytes left before anything is taken, nesting is limited, and a failure names the file
// and the byte where it was found.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "platform/Strings.h"

namespace pd {

class EJavaStreamError : public EVxError {
 public:
  using EVxError::EVxError;
};

// value and names in UTF-8; the names are empty at the top level.
using TJavaStringEvent = std::function<void(const std::string& value, const std::string& fieldName,
                                            const std::string& className)>;

class TJavaReader {
 public:
  // EInOutError when the file cannot be read; "Invalid magic" when it is no stream.
  explicit TJavaReader(const std::string& fileName);
  // A stream already in memory; fileName only names it in messages.
  TJavaReader(std::string bytes, std::string fileName);
  ~TJavaReader();

  void SetOnString(TJavaStringEvent event) { onString_ = std::move(event); }
  // Reads every top-level content item to the end of the stream.
  void ReadAll();

  const std::string& FileName() const { return fileName_; }

  struct TField {
    char Type = 0;
    std::string Name;
  };
  struct TClassDescription {
    std::string Name;
    std::uint8_t Flags = 0;  // the stream's SC_ flags
    std::vector<TField> Fields;
    TClassDescription* Super = nullptr;
    int CurrentField = -1;
  };

 private:
  struct THandle {
    enum Kind : std::uint8_t { Class, Object, String } What;
    TClassDescription* Description = nullptr;
  };

  void Header();
  [[noreturn]] void Fail(const char* what) const;
  void Need(std::uint64_t bytes) const;
  std::uint8_t U8();
  std::uint16_t U16();
  std::uint32_t U32();
  std::uint64_t U64();
  void Skip(std::uint64_t bytes);
  std::string ModifiedUtf8(std::uint64_t length);
  void NewHandle(THandle::Kind kind, TClassDescription* description = nullptr);
  const THandle& Handle(std::uint32_t handle);

  // One content item; false at an end-of-block-data code.
  bool Content(bool report = true);
  void Contents();  // items up to the end-of-block-data code
  TClassDescription* ClassDescription();
  TClassDescription* NewClassDescription();
  TClassDescription* NewProxyDescription();
  void SetSuper(TClassDescription& description);
  void ClassData(TClassDescription& description);
  void Array();
  void Report(const std::string& value);
  void Enter();
  void Leave() { --depth_; }

  std::string fileName_;
  std::string bytes_;
  std::size_t pos_ = 0;
  std::size_t itemStart_ = 0;
  int depth_ = 0;
  int objectDepth_ = 0;  // objects and class descriptions being read
  std::vector<THandle> handles_;
  std::vector<std::unique_ptr<TClassDescription>> classes_;
  TClassDescription* current_ = nullptr;  // the class whose fields are being read
  TJavaStringEvent onString_;
};

}  // namespace pd
