#pragma once
// The language columns of the open dictionary with what the View menu changes: which
// columns are visible, and which the user may edit. Column 0 is the native language.
// The window holds them until the grid does.
#include <memory>
#include <vector>

#include "model/Language.h"

namespace pd {

class TColumnLanguages {
 public:
  void Clear() { columns_.clear(); }
  // Visible, and enabled as given.
  void Add(const TVxLanguage& language, bool enabled = true);

  int Count() const { return static_cast<int>(columns_.size()); }
  const TVxLanguage& Language(int column) const { return *At(column).Language; }
  // For the commands that change a column's settings (its run-time font).
  TVxLanguage& MutableLanguage(int column) { return *At(column).Language; }
  bool Visible(int column) const { return At(column).Visible; }
  void SetVisible(int column, bool visible) { At(column).Visible = visible; }
  bool Enabled(int column) const { return At(column).Enabled; }
  void SetEnabled(int column, bool enabled) { At(column).Enabled = enabled; }
  // The system can show and edit the language's text.
  bool Supported(int column) const;
  int VisibleCount() const;

  // The View menu's commands.
  void ShowAll();
  // Each other language visible exactly when supported; the native column stays, as the
  // rows are read by it.
  void ShowSupported();
  void ShowNativeAnd(int column);
  void HideAllButNative();
  void Toggle(int column) { SetVisible(column, !Visible(column)); }

  // The View menu's rules.
  bool CanShowAll() const { return VisibleCount() < Count(); }
  // Some visible language besides the native one is not supported.
  bool CanShowSupported() const;

 private:
  struct TColumn {
    std::unique_ptr<TVxLanguage> Language;
    bool Visible = true;
    bool Enabled = true;
  };
  TColumn& At(int column);
  const TColumn& At(int column) const;

  std::vector<TColumn> columns_;
};

}  // namespace pd
