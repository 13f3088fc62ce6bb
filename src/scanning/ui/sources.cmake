# The dialogs of source scanning.
target_sources(pd_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/VclOptionsDialog.cpp)
