/*
 * Hands each translator hook to the registered modules in turn and stops at the first that answers
 * true; false tells the caller that no module took the component. The list lives until the process
 * ends.
 */
#include "model/TranslatorModules.h"

#include <typeinfo>

namespace pd {

TVxModules& TVxModules::Instance() {
  static TVxModules modules;
  return modules;
}

void TVxModules::Register(std::unique_ptr<TVxModule> module) {
  if (!module) return;
  // Dereferencing compares the dynamic classes, so a second object of a class is destroyed on
  // return.
  for (const auto& m : items_)
    if (typeid(*m) == typeid(*module)) return;
  items_.push_back(std::move(module));
}

bool TVxModules::TranslateComponent(TVxTranslator& t, TVxComponent c) {
  for (const auto& m : items_)
    if (m->TranslateComponent(t, c)) return true;
  return false;
}

bool TVxModules::MirrorPosition(TVxTranslator& t, TVxComponent c) {
  for (const auto& m : items_)
    if (m->MirrorPosition(t, c)) return true;
  return false;
}

bool TVxModules::RestorePosition(TVxTranslator& t, TVxComponent c) {
  for (const auto& m : items_)
    if (m->RestorePosition(t, c)) return true;
  return false;
}

bool TVxModules::MirrorOther(TVxTranslator& t, TVxComponent c, bool rightToLeft) {
  for (const auto& m : items_)
    if (m->MirrorOther(t, c, rightToLeft)) return true;
  return false;
}

}  // namespace pd
