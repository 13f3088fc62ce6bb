# The workbench's main window and its dialogs.
target_sources(pd_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AboutBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AmbiguousDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BaseDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommentDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ComposeList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DictionaryGridWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EditTranslationDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExpandOptionsDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FindDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FontTextMeasure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HintWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InplaceEdit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainFormEdit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainFormGlossaries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainFormTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainFormExchange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainFormLanguages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OptionsDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PageDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PageInfoForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrintDictionaryDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrinterCanvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainFormPrint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProjectOptionsDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TestLanguageDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TestLanguagesDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UiLanguageDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpDown.cpp)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/AboutBox.cpp
  PROPERTIES COMPILE_DEFINITIONS PD_VERSION="${PROJECT_VERSION}")
