#pragma once
// What the form translator needs of a window system's component tree. A component is
// known by its address only; the tree reports when one is destroyed, so that nothing
// created later at the same address inherits what was kept for it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pd {

using TVxComponent = void*;

class IVxComponentTree {
 public:
  virtual ~IVxComponentTree() = default;

  // The components the translator walks below c, in order: not those translated by a
  // translator of their own, not the window system's internal ones.
  virtual std::vector<TVxComponent> OwnedComponents(TVxComponent c) = 0;
  virtual bool IsForm(TVxComponent c) = 0;
  virtual std::string ComponentName(TVxComponent c) = 0;
  // The class, then its ancestors, most derived first: every class of the object.
  virtual const std::vector<std::string>& ClassChain(TVxComponent c) = 0;
  // One identity per class: what the translator keeps per class is keyed by it.
  virtual const void* ClassId(TVxComponent c) = 0;
  // The classes a form's look-ups try as context: the form's class and its ancestors up
  // to the general form classes, which are left out.
  virtual std::vector<std::string> ContextClasses(TVxComponent form) = 0;

  // Readable and writable text properties (the component's own name left out).
  virtual const std::vector<std::string>& TextProperties(TVxComponent c) = 0;
  virtual std::string ReadText(TVxComponent c, std::string_view property) = 0;
  virtual void WriteText(TVxComponent c, std::string_view property, const std::string& value) = 0;

  // A multi-line plain text editor: its text is translated only when its class has the
  // target property "Text".
  virtual bool IsMemo(TVxComponent c) = 0;
  virtual std::string ReadMemo(TVxComponent c) = 0;
  virtual void WriteMemo(TVxComponent c, const std::string& value) = 0;

  // The "locale" of a component, where it has one.
  virtual bool HasLocale(TVxComponent c) = 0;
  virtual void SetLocale(TVxComponent c, unsigned lcid) = 0;

  // Controls: visible components with a place inside a parent.
  virtual bool IsControl(TVxComponent c) = 0;
  struct TPlacement {
    bool Free = false;  // placed by its own position, not by a layout
    int Left = 0;
    int Width = 0;
    int ParentWidth = 0;  // the parent's client width
  };
  virtual TPlacement Placement(TVxComponent c) = 0;
  virtual void SetLeft(TVxComponent c, int left) = 0;
  // The reading order of a root: its whole layout follows.
  virtual void SetReadingOrder(TVxComponent c, bool rightToLeft) = 0;
  // Alignment and the other direction-bound attributes of one component.
  virtual void MirrorAttributes(TVxComponent c, bool rightToLeft) = 0;
  // A mirrored control's parent is watched: its size changes come back through
  // OnParentResized.
  virtual void WatchPlacement(TVxComponent c) = 0;
  std::function<void(TVxComponent parent)> OnParentResized;

  // A form's font and size, what scaling changes.
  struct TFormMetrics {
    std::string FontName;
    double FontSize = 0;  // points
    int Width = 0;
    int Height = 0;
    bool operator==(const TFormMetrics&) const = default;
  };
  virtual TFormMetrics FormMetrics(TVxComponent form) = 0;
  virtual void SetFormMetrics(TVxComponent form, const TFormMetrics& metrics) = 0;
  virtual bool AutoScroll(TVxComponent form) = 0;

  virtual void Invalidate(TVxComponent c) = 0;

  // Asks to hear of the component's destruction through OnDestroyed (once is enough).
  virtual void Watch(TVxComponent c) = 0;
  std::function<void(TVxComponent)> OnDestroyed;
};

}  // namespace pd
