# The dialogs and commands of languages and locales.
target_sources(pd_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LanguagesDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RadioChoiceDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FontDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SubLanguagesDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LanguageCommands.cpp)
target_sources(pd_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LocaleDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocaleListDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocaleCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SelectLanguageDialog.cpp)
