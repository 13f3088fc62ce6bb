/*
 * Translates the texts of a component tree in place and fits the form's font, size and layout to
 * the selected language. Attach binds and opens a dictionary and runs TranslateTree, which
 * Translate repeats on later changes. Where the dictionary batches look-ups, TranslateTree walks
 * the tree twice, first to collect natives, then to write results. The table keeps the native and
 * the last written text of each property, so a new language starts from the native. Detach drops
 * that table.
 */
#include "model/Translator.h"

#include <algorithm>
#include <cmath>

#include "model/Dictionaries.h"
#include "model/Dictionary.h"
#include "model/Exceptions.h"
#include "model/Format.h"
#include "model/Translate.h"
#include "model/TranslatorModules.h"

namespace pd {

// ---- Table

TVxTranslatorTableItem* TVxTranslatorTable::Find(TVxComponent object, std::string_view property) {
  // A walk asks for the properties of one object in a row: one hash look-up serves them all.
  if (object != lastObject_) {
    const auto it = items_.find(object);
    lastObject_ = object;
    // A miss is remembered too, as a null list, so an object without rows costs one look-up for a
    // whole run of properties.
    lastList_ = it == items_.end() ? nullptr : &it->second;
  }
  if (!lastList_) return nullptr;
  for (TVxTranslatorTableItem& item : *lastList_)
    if (item.PropertyName == property) return &item;
  return nullptr;
}

TVxTranslatorTableItem& TVxTranslatorTable::Add(TVxTranslatorTableItem item) {
  auto& list = items_[item.Object];
  lastObject_ = item.Object;
  lastList_ = &list;  // map nodes stay where they are when the map grows
  list.push_back(std::move(item));
  return list.back();
}

void TVxTranslatorTable::RemoveObject(TVxComponent object) {
  items_.erase(object);
  // The list went with the erased node; null makes the next Find for this object a plain miss
  // instead of a read of freed rows.
  if (object == lastObject_) lastList_ = nullptr;
}

int TVxTranslatorTable::Count() const {
  std::size_t n = 0;
  for (const auto& [object, list] : items_) n += list.size();
  return static_cast<int>(n);
}

// ---- Translator

TVxTranslator::TVxTranslator(IVxComponentTree& tree, TVxComponent owner) : tree_(tree), owner_(owner) {
  tree_.OnDestroyed = [this](TVxComponent c) { Forget(c); };
  tree_.OnParentResized = [this](TVxComponent) { PlaceMirroredControls(); };
}

TVxTranslator::~TVxTranslator() {
  tree_.OnDestroyed = nullptr;
  tree_.OnParentResized = nullptr;
  Detach();
}

void TVxTranslator::SetTargets(const TVxTargetProperties& targets) {
  targets_.Assign(targets);
  classTargets_.clear();
}

void TVxTranslator::SetMultiByteScale(int percent) {
  if (percent < 50 || percent > 400)
    throw EVxInvalidParameter(Format("Invalid scale %d%%: it must be from 50%% to 400%%", {percent}));
  multiByteScale_ = percent;
}

void TVxTranslator::TranslateComponent(TVxComponent component) {
  if (attached_ && component != Root()) Detach();
  root_ = component;
  Attach();
}

void TVxTranslator::TranslateToNative() {
  TVxDictionary* d = Dictionary();
  if (!d) return;
  const int language = d->Language();
  const TVxDictionaryOptions options = d->Options();
  TVxDictionaryOptions quiet = options;
  // Both SetLanguage calls run with vxdoAutoTranslate excluded, so the options are put back after
  // the language. The walk needs the table to get from shown texts to natives, so Detach, which
  // clears it, comes last.
  quiet.Exclude(vxdoAutoTranslate);
  d->SetOptions(quiet);
  d->SetLanguage(0);
  TranslateTree();
  d->SetLanguage(language);
  d->SetOptions(options);
  Detach();
}

void TVxTranslator::Loaded() {
  // Attach throws when there is no dictionary at all; this check makes automatic opening do
  // nothing instead.
  if (Has(vxtoAutoOpen) && (Dictionary() || TVxDictionaries::Instance().Count() > 0)) Attach();
}

void TVxTranslator::Attach() {
  if (attaching_) return;  // binding a dictionary asks to attach again
  if (attached_) {
    TranslateTree();
    return;
  }
  if (!Dictionary()) {
    auto& registry = TVxDictionaries::Instance();
    if (registry.Count() == 0)
      throw EVxMulti(Format("No dictionary has been assigned to the translator component (%s on \"%s\" form)",
                            {std::string("Translator"), tree_.ComponentName(Root())}));
    attaching_ = true;
    const std::string name = registry.Find(DictionaryName()) ? DictionaryName() : registry.Items(0)->DictionaryName();
    SetDictionaryName(name);
    attaching_ = false;
  }
  TVxDictionary* d = Dictionary();
  if (!d || d->GetLanguageCount() == 0 || targets_.Count() == 0) return;
  if (!d->Active()) {
    attaching_ = true;
    d->Open();
    attaching_ = false;
  }
  // Taken once, before CheckFont can change the font: CheckFont goes back to these values for a
  // language that names no font or size of its own.
  if (tree_.IsForm(Root()) && !design_) design_ = tree_.FormMetrics(Root());
  TranslateTree();
  if (OnLanguageChange) OnLanguageChange(*this);
  if (OnLocaleChange) OnLocaleChange(*this);
  d->AddTranslator(this);
  TVxCustomTranslator::Attach();
  // Set last: a Translate call that arrives during the first walk or its events finds attached_
  // false and returns.
  attached_ = true;
}

void TVxTranslator::Detach() {
  TVxCustomTranslator::Detach();
  attached_ = false;
  // The texts stay as shown. Without the table a later walk takes them for natives, except those
  // that NativeOf can lead back. The mirror states stay too, so mirrored controls still follow
  // their parent's width.
  table_.Clear();
  root_ = nullptr;
}

void TVxTranslator::Translate(bool languageChanged, bool localeChanged) {
  if (attaching_ || !attached_) return;
  if (Has(vxtoAutoTranslate)) TranslateTree();
  if (languageChanged && OnLanguageChange) OnLanguageChange(*this);
  if (localeChanged && OnLocaleChange) OnLocaleChange(*this);
}

void TVxTranslator::TranslateTree() {
  TVxDictionary* d = Dictionary();
  const TVxComponent root = Root();
  formName_ = tree_.ComponentName(root);
  contexts_ = tree_.ContextClasses(root);
  // Lookup consults these rows first, so those of the last pass, perhaps in another language, must
  // go before the walk.
  collected_.clear();
  if (auto* batch = dynamic_cast<IVxBatchTranslation*>(d); batch && batch->BatchedLookups()) {
    // Bit 8 marks the collecting walk, in which Walk and Translated gather natives and write
    // nothing to the tree. It must be cleared after an exception as well, or the next walk would
    // collect instead of translate.
    state_ |= 8;
    try {
      Walk(root, 0);
    } catch (...) {
      state_ &= ~8;
      throw;
    }
    std::sort(collected_.begin(), collected_.end(),
              [](const TVxTranslation& a, const TVxTranslation& b) { return a.SortKey() < b.SortKey(); });
    // Lookup searches these rows by SortKey with lower_bound, so TranslateList must fill in
    // translations without changing keys or order.
    batch->TranslateList(collected_);
    state_ &= ~8;
  }
  readingOrder_ = d && d->SelectedLanguage().ScriptKind() == 2 ? vxroRightToLeft : vxroLeftToRight;
  const bool mirrorNow = Has(vxtoMirrorBiDirectional) && readingOrder_ != NativeLayout;
  if (OnBeforeTranslate) OnBeforeTranslate(*this);
  if (Has(vxtoCheckFont) && tree_.IsForm(root)) CheckFont();
  Walk(root, 0);
  if (Has(vxtoScaleMultiByte) && multiByteScale_ != 100 && tree_.IsControl(root)) Scale();
  // From now on Walk visits the controls in both reading orders, so that a return to the native
  // layout also moves them back.
  if (mirrorNow) mirroredOnce_ = true;
  if (Has(vxtoMirrorBiDirectional)) {
    if (readingOrder_ != NativeLayout) state_ |= 4;
    else state_ &= ~4;
  }
  if (OnAfterTranslate) OnAfterTranslate(*this);
}

void TVxTranslator::CheckFont() {
  TVxDictionary* d = Dictionary();
  if (!d || !design_) return;
  const TVxLanguage& l = d->SelectedLanguage();
  IVxComponentTree::TFormMetrics m = tree_.FormMetrics(Root());
  const std::string name = l.FontName.empty() ? design_->FontName : l.FontName;
  // With a design size of 10 and a scale of 120, a form that stays scaled gets 10 * 120 / 100 = 12
  // here. One about to be scaled gets 10 here and 12 from Scale, so both paths end at the same
  // size.
  double size = l.FontSize > 0 ? l.FontSize : design_->FontSize;
  // A scaled form that stays scaled keeps the scaled size; scaling itself comes after.
  if (Scaled() && l.ScriptKind() == 1) size = size * multiByteScale_ / 100.0;
  if (m.FontName == name && m.FontSize == size) return;
  m.FontName = name;
  m.FontSize = size;
  tree_.SetFormMetrics(Root(), m);
}

void TVxTranslator::Scale() {
  TVxDictionary* d = Dictionary();
  const bool farEast = d && d->SelectedLanguage().ScriptKind() == 1;
  const TVxComponent root = Root();
  if (farEast && !Scaled()) {
    if (tree_.AutoScroll(root))
      throw EVxMulti("Cannot scale a form (" + tree_.ComponentName(root) + ") that has AutoScroll property set True");
    beforeScale_ = tree_.FormMetrics(root);
    IVxComponentTree::TFormMetrics m = *beforeScale_;
    const double ratio = multiByteScale_ / 100.0;
    m.FontSize = m.FontSize * ratio;
    m.Width = static_cast<int>(std::nearbyint(m.Width * ratio));
    m.Height = static_cast<int>(std::nearbyint(m.Height * ratio));
    tree_.SetFormMetrics(root, m);
    state_ |= 2;
    if (OnScale) OnScale(*this, root);
  } else if (!farEast && Scaled()) {
    // The remembered values, not the inverse ratio: rounding would drift.
    IVxComponentTree::TFormMetrics m = tree_.FormMetrics(root);
    // At 50% a width of 321 gives 160.5, which the default rounding mode takes to the even 160;
    // doubling that would give 320.
    m.Width = beforeScale_->Width;
    m.Height = beforeScale_->Height;
    // The language's font (CheckFont) has already set the size.
    if (!Has(vxtoCheckFont)) m.FontSize = beforeScale_->FontSize;
    tree_.SetFormMetrics(root, m);
    state_ &= ~2;
    if (OnScale) OnScale(*this, root);
  }
}

void TVxTranslator::Walk(TVxComponent c, TVxRestrictions restrictions) {
  const bool collecting = Collecting();
  if (collecting) restrictions = 0;
  else if (OnRestrictComponent) OnRestrictComponent(*this, c, restrictions);
  const TVxRestrictions passed = (restrictions & vxrsNotInherited) ? 0 : restrictions;
  for (TVxComponent owned : tree_.OwnedComponents(c))
    if (!tree_.IsForm(owned)) Walk(owned, passed);
  const TClassTargets& targets = ClassTargets(c);
  if (!(restrictions & vxrsNoProperties)) TranslateProperties(c, restrictions, targets.Properties);
  if (!(restrictions & vxrsNoSpecial)) {
    TVxModules::Instance().TranslateComponent(*this, c);
    if (targets.Text && tree_.IsMemo(c)) {
      // Closing line breaks are cut before the look-up and the comparison, so a memo that reads
      // back with an extra break at its end still matches the text last written.
      std::string text = tree_.ReadMemo(c);
      while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
      if (auto result = TranslateValue(c, "Text", text); result && *result != text) tree_.WriteMemo(c, *result);
    }
  }
  // Until a language of the other reading order comes, controls stand where they were
  // designed: their states are made when it comes.
  if (!collecting && Has(vxtoMirrorBiDirectional) && (c == Root() || mirroredOnce_ || readingOrder_ != NativeLayout) &&
      tree_.IsControl(c))
    Mirror(c, restrictions);
  if (collecting) return;
  if (OnTranslate) OnTranslate(*this, c);
  if (tree_.IsControl(c)) tree_.Invalidate(c);
}

void TVxTranslator::TranslateProperties(TVxComponent c, TVxRestrictions restrictions,
                                        const std::vector<std::string>& properties) {
  if (OnRestrictObject) {
    bool translate = true;
    OnRestrictObject(*this, c, translate);
    if (!translate) return;
  }
  if (Has(vxtoUpdateLocaleProperty) && !(restrictions & vxrsNoPosition) && tree_.HasLocale(c) && Dictionary() &&
      !Collecting())
    tree_.SetLocale(c, Dictionary()->ResolvedLocale());
  for (const std::string& property : properties) {
    if (OnRestrictProperty) {
      bool translate = true;
      OnRestrictProperty(*this, c, property, translate);
      if (!translate) continue;
    }
    const std::string current = tree_.ReadText(c, property);
    if (const std::string* result = Translated(c, property, current); result && *result != current)
      tree_.WriteText(c, property, *result);
  }
}

bool TVxTranslator::Matches(const std::vector<std::string>& chain, std::string_view property) const {
  // A target class takes in its subclasses; an exclusion anywhere in the chain wins.
  bool target = false;
  for (const std::string& cls : chain) {
    if (targets_.IsExcluded(cls, property)) return false;
    if (targets_.IsTarget(cls, property)) target = true;
  }
  return target;
}

const TVxTranslator::TClassTargets& TVxTranslator::ClassTargets(TVxComponent c) {
  // Results are kept per class id, so ClassChain and TextProperties must answer alike for all
  // components of a class. Items and Text are matched apart from the list and count even when
  // TextProperties does not name them.
  const void* id = tree_.ClassId(c);
  const auto it = classTargets_.find(id);
  if (it != classTargets_.end()) return it->second;
  const std::vector<std::string>& chain = tree_.ClassChain(c);
  TClassTargets t;
  for (const std::string& property : tree_.TextProperties(c))
    if (Matches(chain, property)) t.Properties.push_back(property);
  t.Items = Matches(chain, "Items");
  t.Text = Matches(chain, "Text");
  return classTargets_.emplace(id, std::move(t)).first->second;
}

bool TVxTranslator::IsTarget(TVxComponent c, std::string_view property) {
  if (property == "Items") return ClassTargets(c).Items;
  if (property == "Text") return ClassTargets(c).Text;
  return Matches(tree_.ClassChain(c), property);
}

std::optional<std::string> TVxTranslator::TranslateValue(TVxComponent c, std::string_view property,
                                                         const std::string& current) {
  const std::string* result = Translated(c, property, current);
  return result ? std::optional<std::string>(*result) : std::nullopt;
}

// Settles what the native of a property is and returns the text to show, or null when there is
// nothing to write. The pointer leads into the table row. The row records the result as written
// before the caller writes it, so a caller that drops a differing result makes the next pass take
// the old shown text for a native.
const std::string* TVxTranslator::Translated(TVxComponent c, std::string_view property, const std::string& current) {
  TVxTranslatorTableItem* item = table_.Find(c, property);
  // A property the program emptied, or one never filled, has nothing to translate.
  if (current.empty() && !(item && item->Written.empty())) return nullptr;
  // With native "Open" and written "Öffnen", a property that still reads "Öffnen" is looked up
  // again from "Open"; one that now reads "Close" is no longer ours, and "Close" becomes the
  // native. An empty value gets here only if the written text is empty too, so a text once
  // translated to nothing can come back.
  const bool ours = item && item->Written == current;
  if (ours && !Collecting()) {
    item->Written = Lookup(item->Native, item->ComponentName);
    return &item->Written;
  }
  // Changed by the program since, or never seen: the value is the native text, unless
  // it was shown already translated.
  std::string native = ours ? item->Native : current;
  if (!ours && NativeOf)
    if (std::optional<std::string> known = NativeOf(current)) native = std::move(*known);
  std::string name = item ? item->ComponentName : tree_.ComponentName(c);
  if (Collecting()) {
    collected_.push_back({std::move(native), std::move(name), formName_, {}});
    return nullptr;
  }
  std::string result = Lookup(native, name);
  if (item) {
    item->Native = std::move(native);
    item->Written = std::move(result);
    return &item->Written;
  }
  Watch(c);
  return &table_.Add({c, std::move(name), std::string(property), std::move(native), std::move(result)}).Written;
}

std::string TVxTranslator::Lookup(const std::string& native, const std::string& componentName) {
  ObserveText(native);
  TVxDictionary* d = Dictionary();
  if (!d) return native;
  if (!collected_.empty()) {
    const TVxTranslation key{native, componentName, formName_, {}};
    // Native "OK" on Button1 of Form1 gives the key "OK", character 127, "Button1Form1". Two
    // properties of one component with the same text give equal keys, and lower_bound finds the
    // first. A text that was not collected falls through to the single look-ups below.
    const std::string sortKey = key.SortKey();
    const auto it = std::lower_bound(collected_.begin(), collected_.end(), sortKey,
                                     [](const TVxTranslation& t, const std::string& k) { return t.SortKey() < k; });
    if (it != collected_.end() && it->SortKey() == sortKey) return it->Translation.empty() ? native : it->Translation;
  }
  if (d->ContextMode() != 0) {
    // An inherited form finds the translations of the forms it inherits from.
    for (const std::string& cls : contexts_) {
      bool found = false;
      std::string t = d->TranslateContext(native, cls, componentName, found);
      if (found) return d->ApplyMissingTranslation(native, std::move(t), true);
    }
  }
  return d->GetTranslation(native);
}

void TVxTranslator::Mirror(TVxComponent c, TVxRestrictions restrictions) {
  auto it = states_.find(c);
  if (it == states_.end()) {
    Watch(c);
    // The left edge is taken at the first visit, before Place moves the control, and serves as the
    // design position from then on.
    it = states_.emplace(c, TVxBidirectionalState{c, false, tree_.Placement(c).Left, NativeLayout}).first;
  }
  TVxBidirectionalState& state = it->second;
  const TVxReadingOrder before = state.ReadingOrder;
  const bool rtl = readingOrder_ == vxroRightToLeft;
  if (!(restrictions & vxrsNoPosition)) {
    if (c == Root()) tree_.SetReadingOrder(c, rtl);
    else Place(state, readingOrder_ != NativeLayout);
  }
  state.ReadingOrder = readingOrder_;
  // Attributes change only when the reading order differs from the last visit, so a repeated walk
  // does not mirror them again.
  if (!(restrictions & vxrsNoAttributes) && before != readingOrder_)
    if (!TVxModules::Instance().MirrorOther(*this, c, rtl)) tree_.MirrorAttributes(c, rtl);
}

void TVxTranslator::Place(TVxBidirectionalState& state, bool mirror) {
  if (!mirror && !state.Mirrored) return;
  const IVxComponentTree::TPlacement p = tree_.Placement(state.Control);
  if (!p.Free) return;
  if (mirror) {
    if (TVxModules::Instance().MirrorPosition(*this, state.Control)) return;
    // In a parent 400 wide, a control of width 80 designed at 10 goes to 400 - 80 - 10 = 310.
    // Counting from DesignLeft and not from the present edge gives 310 again on a further walk.
    tree_.SetLeft(state.Control, p.ParentWidth - p.Width - state.DesignLeft);
    if (!state.Mirrored) tree_.WatchPlacement(state.Control);
    state.Mirrored = true;
  } else if (state.Mirrored) {
    if (TVxModules::Instance().RestorePosition(*this, state.Control)) return;
    tree_.SetLeft(state.Control, state.DesignLeft);
    state.Mirrored = false;
  }
}

// Goes over all mirrored controls, whichever parent was resized. When the parent grows from 400 to
// 500, a control of width 80 designed at 10 moves from 310 to 410 and so keeps its distance of 10
// from the right edge.
void TVxTranslator::PlaceMirroredControls() {
  for (auto& [control, state] : states_)
    if (state.Mirrored) {
      const IVxComponentTree::TPlacement p = tree_.Placement(control);
      if (p.Free) tree_.SetLeft(control, p.ParentWidth - p.Width - state.DesignLeft);
    }
}

const TVxBidirectionalState* TVxTranslator::BidirectionalState(TVxComponent c) const {
  const auto it = states_.find(c);
  return it == states_.end() ? nullptr : &it->second;
}

void TVxTranslator::Watch(TVxComponent c) {
  if (watched_.emplace(c, true).second) tree_.Watch(c);
}

void TVxTranslator::Forget(TVxComponent c) {
  table_.RemoveObject(c);
  states_.erase(c);
  // Erased so that a new component with the same handle is watched again.
  watched_.erase(c);
  if (c == root_) root_ = nullptr;
}

}  // namespace pd
