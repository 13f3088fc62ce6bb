# Lists the texts of the user interface and checks a translation table against them.
execute_process(COMMAND ${LISTER} --sources ${SOURCES} OUTPUT_FILE ${LIST} RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "listing the user interface texts failed: ${listed}")
endif()
execute_process(COMMAND ${CHECKER} check ${TABLE} ${LIST} RESULT_VARIABLE checked)
if(NOT checked EQUAL 0)
  message(FATAL_ERROR "${TABLE} lacks translations (listed above); add them")
endif()
