// Feeds arbitrary bytes to the readers of data that programs carry inside themselves: the
// resource block with its trailer, the stored form, and the three embedded dictionary
// payloads. A damaged input may raise EVxError; anything else is a finding.
//
// The seed corpus in corpus/embedded_data holds what TVxBinaryDictionary::DefineProperties
// made of the storage tests' sample dictionary (with and without context): the stored
// form, each of its three payloads alone, and a resource block holding the form.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Resources.h"
#include "storage/BinaryDictionary.h"
#include "storage/FormData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pd;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto attempt = [](auto&& f) {
    try {
      f();
    } catch (const EVxError&) {
    }
  };
  attempt([&] { platform::Resources::Parse(bytes, "fuzz"); });
  attempt([&] { FindFormProperty(bytes, "TVxBinaryDictionary", "Dictionary1", "Translations"); });
  attempt([&] { TVxBinaryDictionary::ReadLanguagesProperty(bytes); });
  attempt([&] { TVxBinaryDictionary::ReadLocalesProperty(bytes); });
  attempt([&] { TVxBinaryDictionary::CountRows(bytes); });
  attempt([&] {
    TVxBinaryDictionary d;
    d.SetStorage(vxsEmbedded);
    d.SetName("Dictionary1");
    d.SetCheckLevel(vxclNone);
    d.SetFormData(std::string(bytes));
    d.Open();
    bool found = false;
    d.Translate("Close", found);
  });
  return 0;
}
