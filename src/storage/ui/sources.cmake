# Dialogs of the dictionary storages.
target_sources(pd_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PasswordDialog.cpp)
