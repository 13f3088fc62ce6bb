# The dialogs and commands of languages and locales.
target_sources(pd_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LanguagesDialog.cpp)
