# The form translator over Qt windows.
target_sources(pd_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QtComponentTree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtItemsModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtTranslator.cpp)
