# Qt services of the platform layer.
target_sources(pd_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BatchUserInterface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Clipboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogPlacement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileDialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Help.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeyNameTranslator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtUserInterface.cpp)
