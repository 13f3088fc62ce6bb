# The dialogs and commands of glossaries.
target_sources(pd_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GlossariesDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GlossaryDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SelectDialog.cpp)
