/*
 * Writes a form as a flat run of typed values and finds one property in such a run without
 * decoding the others. Names are read and values are skipped by their own encoding, so the reader
 * has to follow exactly the order the writer used. A property comes back still encoded, ready for
 * a value reader.
 */
#include "storage/FormData.h"

#include "platform/Error.h"
#include "platform/Strings.h"
#include "storage/ValueStream.h"

namespace pd {
namespace {

void WriteComponent(TVxValueWriter& w, const TVxFormComponent& c) {
  w.WriteString(c.ClassName);
  w.WriteString(c.Name);
  for (const auto& p : c.Properties) {
    w.WriteString(p.Name);
    // The value is already encoded, so it goes in unchanged; a malformed one would shift all that
    // follows.
    w.WriteRaw(p.Value);
  }
  w.WriteListEnd();
}

[[noreturn]] void NotFound() { throw EVxError("Could not find the property"); }

}  // namespace

std::string WriteFormData(const TVxFormComponent& root, const std::vector<TVxFormComponent>& children) {
  TVxValueWriter w;
  w.WriteRaw(kFormSignature);
  WriteComponent(w, root);
  for (const auto& c : children) WriteComponent(w, c);
  w.WriteListEnd();
  return w.Take();
}

std::string FindFormProperty(std::string_view form, std::string_view className, std::string_view name,
                             std::string_view property) {
  if (form.substr(0, kFormSignature.size()) != kFormSignature) NotFound();
  TVxValueReader r(form.substr(kFormSignature.size()));
  try {
    // Leaves the reader just past the component's closing mark, at the next component or the end
    // of the children.
    const auto skipProperties = [&r] {
      while (!r.EndOfList()) {
        r.ReadString();
        r.SkipValue();
      }
      r.ReadListEnd();
    };
    r.ReadString();  // the root's class and name
    r.ReadString();
    skipProperties();
    while (!r.EndOfList()) {
      const std::string cls = r.ReadString();
      const std::string nm = r.ReadString();
      if (!SameTextAscii(cls, className) || !SameTextAscii(nm, name)) {
        skipProperties();
        continue;
      }
      while (!r.EndOfList()) {
        const std::string prop = r.ReadString();
        // Positions count from after the signature, hence the signature size added when cutting
        // the value out.
        const std::size_t start = r.Position();
        r.SkipValue();
        if (SameTextAscii(prop, property))
          return std::string(form.substr(kFormSignature.size() + start, r.Position() - start));
      }
      // The first component that matches decides; a later one of the same name is not searched.
      // The catch below takes this throw, and the last line raises the same error again.
      NotFound();
    }
  } catch (const EVxError&) {
    // A damaged form is as good as one without the property.
  }
  NotFound();
}

}  // namespace pd
