# The dialogs of the dictionary server.
target_sources(pd_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DictionaryAccessDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DSUserDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GDSManagerDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServerCommands.cpp)
