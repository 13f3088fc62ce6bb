# The installer's window.
target_sources(pd_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/SetupWindow.cpp)
