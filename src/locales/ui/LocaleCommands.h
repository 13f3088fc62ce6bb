#pragma once
// The window's side of the locales: Project > Locales..., Tools > System Locales... and
// Update System Locales.
#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "editor/ProjectState.h"
#include "model/Locale.h"

class QWidget;

namespace pd {

class TLocaleCommands : public QObject {
  Q_OBJECT
 public:
  struct THost {
    QWidget* Window = nullptr;
    std::function<ProjectState&()> State;
    std::function<std::vector<TVxLocale>&()> Locales;  // the dictionary's
    std::function<std::string()> SystemLocaleFile;
    std::function<void(const std::string& text, int duration)> ShowMessage;  // translated texts
    std::function<void()> SetModified;
  };

  explicit TLocaleCommands(THost host) : host_(std::move(host)) {}

  void UpdateSystemLocalesClick();
  void SystemLocalesClick();
  // In the glossary mode the system locales, otherwise the dictionary's.
  void LocalesClick();

 private:
  THost host_;
};

}  // namespace pd
