#pragma once
// Shortcut texts in menus ("Ctrl+O") are made by Qt from its own key names; this
// translator hands those names to the program's dictionary, so that they follow the
// language of the program like every other text.
#include <QTranslator>

namespace pd {

class TKeyNameTranslator : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                    int n = -1) const override;
};

// The program's name for one of Qt's key names ("Ctrl" → "Ctrl+"), empty for others.
const char* ProgramKeyName(const char* qtName);

}  // namespace pd
