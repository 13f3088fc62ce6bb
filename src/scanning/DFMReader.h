#pragma once
// Binary form files: the streamed component tree after the signature "TPF0", with or
// without the resource header in front. Every value type is walked, so a form of any
// component set reads to its end; string values are reported with their component's
// class and name and the form's class. Lengths are checked against what remains of the
// file before anything is allocated.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Strings.h"

namespace pd {

class TVxTargetProperties;

// The arguments of AddFormString: what both form readers report for a string property.
using TFormStringEvent =
    std::function<void(const AnsiString& value, const std::string& fileName, const AnsiString& className,
                       const AnsiString& propertyName, const AnsiString& rootClass, const AnsiString& componentName)>;
// Every component header, the form's included.
using TFormComponentEvent = std::function<void(const AnsiString& className, const AnsiString& componentName)>;
// The targets a translator component streams in the form ("TargetsData", or the older
// "Data"), entries that repeat kept once.
using TFormTargetsEvent = std::function<void(const AnsiString& className, const AnsiString& componentName,
                                             const TVxTargetProperties& targets)>;

// Components whose binary "Items" data is a tree of nodes or a list of items with sub-items.
struct TVclClassLists {
  std::vector<AnsiString> TreeViews{"TTreeView"};
  std::vector<AnsiString> ListViews{"TListView", "TDCVertListView"};

  bool IsTreeView(std::string_view className) const;
  bool IsListView(std::string_view className) const;
};

// A tree or list view's items that could not be decoded and were passed over: the
// component's name (the form's class for the form itself) and the property.
using TFormSkippedEvent = std::function<void(const AnsiString& componentName, const AnsiString& propertyName)>;

// A form file is binary when its first byte is FF (the resource header) or it starts
// with the signature "TPF0"; any other is text. A file that cannot be read counts as text;
// its scanner then names the failure.
bool IsTextForm(const std::string& fileName);

// How the items of a tree or list view are streamed: the old "Items.Data" of either, the
// newer "Items.NodeData" of a tree view, or "Items.ItemData" of a list view (not decoded).
enum class TViewItemsLayout : std::uint8_t { None, TreeData, TreeNodeData, ListData, ListItemData };
TViewItemsLayout ViewItemsLayout(const TVclClassLists& lists, std::string_view className,
                                 std::string_view propertyName);

// A list value as far as target lists need it: numbers, strings and nested lists.
struct TFormValue {
  enum TKind : std::uint8_t { fvOther, fvInteger, fvString, fvList };
  TKind Kind = fvOther;
  std::int64_t Integer = 0;
  AnsiString Text;
  std::vector<TFormValue> Items;
};

// A target list holds four values an entry; far more than any form has is damage, and is
// refused before it costs memory out of proportion to the file.
inline constexpr std::size_t kMaxTargetsDataValues = 100000;

class TDFMReader {
 public:
  // EInOutError "Could not open the file <name>"; EVxUnknownFormat "<name> is not a VCL
  // form file" when the signature is missing.
  explicit TDFMReader(std::string fileName);

  void SetOnFormString(TFormStringEvent event) { onString_ = std::move(event); }
  void SetOnComponent(TFormComponentEvent event) { onComponent_ = std::move(event); }
  // Without it the translator's lists are walked like any other value.
  void SetOnTargetsData(TFormTargetsEvent event) { onTargets_ = std::move(event); }
  // Not owned; the initial lists when absent.
  void SetClassLists(const TVclClassLists* lists) { lists_ = lists; }

  // A damaged stream raises EInOutError naming the file and the byte where it failed.
  void ReadForm();

  const std::string& FileName() const { return fileName_; }
  const AnsiString& RootClass() const { return rootClass_; }

  // Tree and list view data (the bytes after the binary value's length), shared with the
  // text scanner: each node text, caption and sub-item in order. EInOutError "Stream read
  // error" when the data ends inside a record or a record has no known shape.
  static void DecodeTreeView(std::string_view data, const std::function<void(const AnsiString&)>& report);
  static void DecodeTreeNodeData(std::string_view data, const std::function<void(const AnsiString&)>& report);
  static void DecodeListView(std::string_view data, const std::function<void(const AnsiString&)>& report);
  // The texts of view items in the layout, all or none: false when the data does not
  // decode (the layout is not the one expected, or not known at all).
  static bool DecodeViewItems(TViewItemsLayout layout, std::string_view data, std::vector<AnsiString>& texts);
  // Without it undecodable view items are passed over silently.
  void SetOnSkipped(TFormSkippedEvent event) { onSkipped_ = std::move(event); }

 private:
  enum : std::uint8_t {
    vaNull, vaList, vaInt8, vaInt16, vaInt32, vaExtended, vaString, vaIdent, vaFalse, vaTrue, vaBinary, vaSet,
    vaLString, vaNil, vaCollection, vaSingle, vaCurrency, vaDate, vaWString, vaInt64, vaUTF8String, vaDouble
  };

  std::uint8_t ReadByte();
  std::uint8_t PeekByte();
  std::string_view ReadBytes(std::uint64_t count);
  std::uint32_t ReadU32();
  AnsiString ReadShortString();
  std::int64_t ReadInteger();
  bool EndOfList();
  void ReadListEnd();

  void ReadComponent(int depth);
  void ReadProperty(int depth);
  // Reads one value; a string value goes to *text when text is given, else it is skipped.
  // Whether the value was a string.
  bool ReadValue(AnsiString* text, int depth);
  void ReadList(int depth);
  void ReadCollection(int depth);
  void ReadBinary();
  void ReadTargets(bool oldForm, int depth);
  // The items of a list whose type byte has been read.
  TFormValue ReadListValue(int depth);
  void Report(const AnsiString& value);
  void Enter(int depth) const;

  [[noreturn]] void Fail(std::string_view what) const;
  [[noreturn]] void Fail(std::string_view what, std::size_t at, std::string_view detail = {}) const;

  std::string fileName_;
  std::string data_;
  std::size_t pos_ = 0;
  int quiet_ = 0;
  std::size_t targetValues_ = 0;  // of the target list being read  // inside values whose strings are walked, not reported
  const TVclClassLists* lists_ = nullptr;
  AnsiString rootClass_;
  AnsiString componentName_;
  AnsiString className_;
  AnsiString propertyName_;
  TFormStringEvent onString_;
  TFormComponentEvent onComponent_;
  TFormTargetsEvent onTargets_;
  TFormSkippedEvent onSkipped_;
};

// The class-specific value rules both readers share.
namespace form_rules {
// "TMemo": a list's string items are one value, joined with CR LF.
bool JoinsListItems(std::string_view className);
// "TOutline" "Lines.Nodes": the leading TABs that give the level are not text.
bool StripsLevelTabs(std::string_view className, std::string_view propertyName);
void StripLeadingTabs(AnsiString& s);

// Whether the property is a translator's target list, and in which form: "TargetsData"
// of any component, or the older "Data" of a translator.
bool IsTargetsData(std::string_view className, std::string_view propertyName, bool& oldForm);
}  // namespace form_rules

// The entries of a target list's items. EVxUnknownFormat for a version above 1, EInOutError
// "Damaged target properties data" when the items do not have the list's shape.
void ReadTargetsData(const std::vector<TFormValue>& items, bool oldForm, TVxTargetProperties& targets);

}  // namespace pd
