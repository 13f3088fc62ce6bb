#pragma once
// Text widths for the grid's long-translation codes, measured with the grid's font.
#include <QFont>

#include "editor/TextMeasure.h"

namespace pd {

class TFontTextMeasure : public ITextMeasure {
 public:
  void SetFont(const QFont& font) { font_ = font; }
  const QFont& Font() const { return font_; }
  // Qt fonts carry no character set: the font's fallbacks cover the script, so the
  // character set does not change the measure.
  int TextWidth(std::u16string_view text, int charset) override;

 private:
  QFont font_;
};

}  // namespace pd
