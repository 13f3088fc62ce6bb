# The wizard frame, the exchange wizard and the commands of packages.
target_sources(pd_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/VxWizard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExchangeWizard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImportWizard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExportFileDialog.cpp)
