/*
 * Measures a UTF-16 text's advance width in pixels with the stored font, taking an empty text as
 * 0.
 */
#include "editor/ui/FontTextMeasure.h"

#include <QFontMetrics>
#include <QString>

namespace pd {

int TFontTextMeasure::TextWidth(std::u16string_view text, int /*charset*/) {
  if (text.empty()) return 0;
  const QString s = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
  return QFontMetrics(font_).horizontalAdvance(s);
}

}  // namespace pd
