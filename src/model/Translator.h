#pragma once
// The form translator: walks a form and the components it owns, replaces every target
// property's text by its translation and keeps the native texts, so that the form can
// switch from one language to another without going back to the natives first. It also
// gives the form the language's font, scales it for Far East languages and mirrors it for
// right-to-left ones. The window system comes in through IVxComponentTree.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/ComponentTree.h"
#include "model/CustomTranslator.h"
#include "model/TargetProperties.h"
#include "model/Translation.h"

namespace pd {

enum TVxReadingOrder : std::uint8_t { vxroLeftToRight, vxroRightToLeft };

enum TVxTranslatorOption : std::uint8_t {
  vxtoAutoTranslate,
  vxtoCheckFont,
  vxtoScaleMultiByte,
  vxtoMirrorBiDirectional,
  vxtoChangeFontCharset,
  vxtoUpdateLocaleProperty,
  vxtoAutoOpen,
  vxtoTranslateSystemMenu,
};
using TVxTranslatorOptions = std::uint8_t;
inline constexpr TVxTranslatorOptions kDefaultTranslatorOptions = 0xDF;

// What OnRestrictComponent may forbid for a component.
using TVxRestrictions = std::uint8_t;
inline constexpr TVxRestrictions vxrsNoProperties = 1;
inline constexpr TVxRestrictions vxrsNoSpecial = 2;     // memo text and modules
inline constexpr TVxRestrictions vxrsNoPosition = 4;    // position and "locale"
inline constexpr TVxRestrictions vxrsNoAttributes = 8;  // alignment and styles
inline constexpr TVxRestrictions vxrsNotInherited = 16; // owned components start with none

struct TVxTranslatorTableItem {
  TVxComponent Object = nullptr;
  std::string ComponentName;
  std::string PropertyName;
  std::string Native;
  std::string Written;  // the text last written into the property
};

// Keyed by object and property; entries of a destroyed object are dropped.
class TVxTranslatorTable {
 public:
  TVxTranslatorTableItem* Find(TVxComponent object, std::string_view property);
  TVxTranslatorTableItem& Add(TVxTranslatorTableItem item);
  void RemoveObject(TVxComponent object);
  void Clear() {
    items_.clear();
    lastList_ = nullptr;
  }
  int Count() const;

 private:
  // Per object, its properties in the order they were first seen.
  std::unordered_map<TVxComponent, std::vector<TVxTranslatorTableItem>> items_;
  TVxComponent lastObject_ = nullptr;
  std::vector<TVxTranslatorTableItem>* lastList_ = nullptr;  // items_ of lastObject_, if any
};

struct TVxBidirectionalState {
  TVxComponent Control = nullptr;
  bool Mirrored = false;
  int DesignLeft = 0;
  TVxReadingOrder ReadingOrder = vxroLeftToRight;
};

// A dictionary that wants a form's texts in one request (a server dictionary).
class IVxBatchTranslation {
 public:
  virtual ~IVxBatchTranslation() = default;
  virtual bool BatchedLookups() = 0;
  // Fills in each entry's translation (empty: none).
  virtual void TranslateList(std::vector<TVxTranslation>& list) = 0;
};

class TVxTranslator : public TVxCustomTranslator {
 public:
  using TComponentEvent = std::function<void(TVxTranslator&, TVxComponent)>;

  // owner: the form that carries the translator, the root unless TranslateComponent says else.
  TVxTranslator(IVxComponentTree& tree, TVxComponent owner);
  ~TVxTranslator() override;

  TVxReadingOrder NativeLayout = vxroLeftToRight;
  const TVxTargetProperties& Targets() const { return targets_; }
  void SetTargets(const TVxTargetProperties& targets);
  TVxTranslatorOptions Options = kDefaultTranslatorOptions;
  bool Has(TVxTranslatorOption o) const { return (Options >> o) & 1; }
  int MultiByteScale() const { return multiByteScale_; }
  // 50 to 400 percent; anything else is refused (0 would divide by zero).
  void SetMultiByteScale(int percent);

  // The native text of a value found in a property that the translator has not written;
  // nothing: the value itself is native.
  std::function<std::optional<std::string>(const std::string& value)> NativeOf;

  TComponentEvent OnTranslate;
  TComponentEvent OnScale;
  std::function<void(TVxTranslator&, TVxComponent, TVxRestrictions&)> OnRestrictComponent;
  std::function<void(TVxTranslator&, TVxComponent, bool&)> OnRestrictObject;
  std::function<void(TVxTranslator&, TVxComponent, std::string_view, bool&)> OnRestrictProperty;

  // Makes the component the translated root and attaches.
  void TranslateComponent(TVxComponent component);
  // Translates into language 0 and detaches.
  void TranslateToNative();
  void Attach() override;
  void Detach() override;
  // From the dictionary: its language or locale changed.
  void Translate(bool languageChanged, bool localeChanged) override;
  // After the form was built: attaches when auto-open is set and a dictionary exists.
  void Loaded();
  // One translation of the whole tree.
  void TranslateTree();

  // For modules: the text to write for the current value of a component's property
  // (a module names its texts, for example "Items.3"); nothing while collecting.
  std::optional<std::string> TranslateValue(TVxComponent c, std::string_view property, const std::string& current);
  // The target list names the property for the component's class or one of its ancestors.
  bool IsTarget(TVxComponent c, std::string_view property);
  // Every mirrored control placed again by its design position (after a parent resized).
  void PlaceMirroredControls();

  IVxComponentTree& Tree() { return tree_; }
  TVxComponent Root() const { return root_ ? root_ : owner_; }
  const TVxTranslatorTable& Table() const { return table_; }
  bool Collecting() const { return state_ & 8; }
  bool Scaled() const { return state_ & 2; }
  bool Mirrored() const { return state_ & 4; }
  TVxReadingOrder ReadingOrder() const { return readingOrder_; }
  const TVxBidirectionalState* BidirectionalState(TVxComponent c) const;

 private:
  void Walk(TVxComponent c, TVxRestrictions restrictions);
  void TranslateProperties(TVxComponent c, TVxRestrictions restrictions, const std::vector<std::string>& properties);
  void Mirror(TVxComponent c, TVxRestrictions restrictions);
  void Place(TVxBidirectionalState& state, bool mirror);
  std::string Lookup(const std::string& native, const std::string& componentName);
  // TranslateValue without the copy: the table's text, valid until the table changes.
  const std::string* Translated(TVxComponent c, std::string_view property, const std::string& current);
  void CheckFont();
  void Scale();
  void Forget(TVxComponent c);
  void Watch(TVxComponent c);

  IVxComponentTree& tree_;
  TVxComponent owner_;
  TVxComponent root_ = nullptr;
  TVxTargetProperties targets_;
  int multiByteScale_ = 100;
  bool attached_ = false;
  bool attaching_ = false;
  bool mirroredOnce_ = false;  // a language of the other reading order has been shown
  std::uint8_t state_ = 0;
  TVxReadingOrder readingOrder_ = vxroLeftToRight;
  TVxTranslatorTable table_;
  std::unordered_map<TVxComponent, TVxBidirectionalState> states_;
  std::unordered_map<TVxComponent, bool> watched_;
  std::optional<IVxComponentTree::TFormMetrics> design_;       // at the first attach
  std::optional<IVxComponentTree::TFormMetrics> beforeScale_;  // what scaling back restores
  std::vector<TVxTranslation> collected_;
  std::vector<std::string> contexts_;
  std::string formName_;
  // Per class: its target text properties and whether "Items" and "Text" are targets.
  struct TClassTargets {
    std::vector<std::string> Properties;
    bool Items = false;
    bool Text = false;
  };
  const TClassTargets& ClassTargets(TVxComponent c);
  bool Matches(const std::vector<std::string>& chain, std::string_view property) const;
  std::unordered_map<const void*, TClassTargets> classTargets_;
};

}  // namespace pd
