#pragma once
// The form translator's component tree over Qt objects: components are QObjects, their
// names objectName, their classes the QMetaObject chain, their properties the readable
// and writable QString properties. See docs/translator.md.
#include <QMetaProperty>
#include <QObject>
#include <unordered_map>

#include "model/ComponentTree.h"
#include "model/TargetProperties.h"

class QMetaObject;

namespace pd {

// The name of the dynamic property that marks a root with a translator of its own.
inline constexpr const char* kTranslatorProperty = "pdTranslator";

class TQtComponentTree : public QObject, public IVxComponentTree {
  Q_OBJECT
 public:
  explicit TQtComponentTree(QObject* parent = nullptr);
  ~TQtComponentTree() override;

  static TVxComponent Of(QObject* o) { return static_cast<void*>(o); }
  static QObject* Object(TVxComponent c) { return static_cast<QObject*>(c); }

  std::vector<TVxComponent> OwnedComponents(TVxComponent c) override;
  bool IsForm(TVxComponent c) override;
  std::string ComponentName(TVxComponent c) override;
  const std::vector<std::string>& ClassChain(TVxComponent c) override;
  const void* ClassId(TVxComponent c) override;
  std::vector<std::string> ContextClasses(TVxComponent form) override;
  const std::vector<std::string>& TextProperties(TVxComponent c) override;
  std::string ReadText(TVxComponent c, std::string_view property) override;
  void WriteText(TVxComponent c, std::string_view property, const std::string& value) override;
  bool IsMemo(TVxComponent c) override;
  std::string ReadMemo(TVxComponent c) override;
  void WriteMemo(TVxComponent c, const std::string& value) override;
  bool HasLocale(TVxComponent c) override;
  void SetLocale(TVxComponent c, unsigned lcid) override;
  bool IsControl(TVxComponent c) override;
  TPlacement Placement(TVxComponent c) override;
  void SetLeft(TVxComponent c, int left) override;
  void SetReadingOrder(TVxComponent c, bool rightToLeft) override;
  void MirrorAttributes(TVxComponent c, bool rightToLeft) override;
  void WatchPlacement(TVxComponent c) override;
  TFormMetrics FormMetrics(TVxComponent form) override;
  void SetFormMetrics(TVxComponent form, const TFormMetrics& metrics) override;
  bool AutoScroll(TVxComponent form) override;
  void Invalidate(TVxComponent c) override;
  void Watch(TVxComponent c) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TClassInfo {
    std::vector<std::string> Chain;
    std::vector<std::string> Properties;
    std::vector<int> Indexes;  // of Properties in the QMetaObject
  };
  // The property of the object's class by name; an invalid one when there is none.
  QMetaProperty Property(QObject* o, std::string_view name);
  const TClassInfo& Info(const QMetaObject* meta);

  std::unordered_map<const QMetaObject*, TClassInfo> classes_;
  std::vector<QObject*> watchedParents_;
};

// The targets of a Qt window: captions, titles, button and label texts, hints, the items
// of combo, list, tree, table, tab and tool boxes. Never what the user types.
TVxTargetProperties DefaultQtTargets();

// Registers the module for the item texts of Qt's item widgets (once per process).
void RegisterQtModules();

}  // namespace pd
