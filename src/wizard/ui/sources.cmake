# The dictionary wizard's pages and the Dictionary Type dialog.
target_sources(pd_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DictionaryTypeDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DictionaryWizard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StorageFrame.cpp)
