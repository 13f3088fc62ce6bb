# The dialogs of source scanning.
target_sources(pd_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/VclOptionsDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScanPropertyDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScanFileDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SelectScanFileDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScanFilesDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IncludeSetDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StringListDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpdateLogForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpdateCommands.cpp)
