#pragma once
// Extensions of the form translator for particular kinds of component: one list for
// the process, at most one module of a class, asked in the order they registered.
#include <memory>
#include <typeindex>
#include <vector>

#include "model/ComponentTree.h"

namespace pd {

class TVxTranslator;

class TVxModule {
 public:
  virtual ~TVxModule() = default;
  // Each hook answers true when it handled the case; the first true ends the asking.
  virtual bool TranslateComponent(TVxTranslator&, TVxComponent) { return false; }
  virtual bool MirrorPosition(TVxTranslator&, TVxComponent) { return false; }
  virtual bool RestorePosition(TVxTranslator&, TVxComponent) { return false; }
  virtual bool MirrorOther(TVxTranslator&, TVxComponent, bool /*rightToLeft*/) { return false; }
};

class TVxModules {
 public:
  static TVxModules& Instance();

  // A module of a class already present is dropped.
  void Register(std::unique_ptr<TVxModule> module);
  int Count() const { return static_cast<int>(items_.size()); }

  bool TranslateComponent(TVxTranslator& t, TVxComponent c);
  bool MirrorPosition(TVxTranslator& t, TVxComponent c);
  bool RestorePosition(TVxTranslator& t, TVxComponent c);
  bool MirrorOther(TVxTranslator& t, TVxComponent c, bool rightToLeft);

 private:
  std::vector<std::unique_ptr<TVxModule>> items_;
};

}  // namespace pd
