#pragma once
// The stored form of a window, as far as run-time dictionaries need it: a signature, the
// root component and its child components, each with its class name, its name and its
// properties, every property value in the typed value stream. Our stand-in for the form
// resources of the original platform; a dictionary keeps its embedded data here.
//
//   "PDF1"                       signature
//   component                    the root
//   component ...                children
//   vaNull
// component: string class name, string name, then (string property name, value) pairs,
// then vaNull.
#include <string>
#include <string_view>
#include <vector>

namespace pd {

struct TVxFormProperty {
  std::string Name;
  std::string Value;  // one encoded value (TVxValueWriter)
};

struct TVxFormComponent {
  std::string ClassName;
  std::string Name;
  std::vector<TVxFormProperty> Properties;
};

inline constexpr std::string_view kFormSignature = "PDF1";
// The resource type under which a form is stored, named by its class.
inline constexpr std::string_view kFormResourceType = "RCDATA";

std::string WriteFormData(const TVxFormComponent& root, const std::vector<TVxFormComponent>& children);

// Past the signature and the root component, through the children to the one with the
// class name and name (compared case-insensitively), then to the property. EVxError
// "Could not find the property" when either is missing.
std::string FindFormProperty(std::string_view form, std::string_view className, std::string_view name,
                             std::string_view property);

}  // namespace pd
