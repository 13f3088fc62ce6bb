# pdesk -s -e on a copy of the example with a pdesk.gfm beside pdesk.ini: exactly the rows
# whose natives the glossary holds are marked in the map file, and a second run changes
# nothing. -DPDESK -DTOOL -DEXAMPLE -DWORK -DNATIVES=<;-list>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(GLOB files ${EXAMPLE}/*)
file(COPY ${files} DESTINATION ${WORK})
execute_process(COMMAND ${TOOL} make ${WORK}/pdesk.gfm ${NATIVES} RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "could not make the glossary")
endif()
function(run_pdesk)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
            --unset=LC_ALL --unset=LC_MESSAGES LANG=C.UTF-8 PDESK_INI=${WORK}/pdesk.ini
            XDG_DATA_HOME=${WORK}/share XDG_CONFIG_HOME=${WORK}/config ${PDESK} InvoiceDesk.pdp -s -e
    WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "pdesk: status ${status}\n${out}${err}")
  endif()
endfunction()
run_pdesk()
execute_process(COMMAND ${TOOL} check ${WORK}/InvoiceDesk.pdp ${NATIVES} RESULT_VARIABLE checked OUTPUT_VARIABLE said)
if(NOT checked EQUAL 0)
  message(FATAL_ERROR "the marks are not those of the glossary:\n${said}")
endif()
message(STATUS "${said}")
file(SHA256 ${WORK}/InvoiceDesk.pdm first)
file(SHA256 ${WORK}/InvoiceDesk.pdp first_pdp)
run_pdesk()
file(SHA256 ${WORK}/InvoiceDesk.pdm second)
file(SHA256 ${WORK}/InvoiceDesk.pdp second_pdp)
# The dictionary file carries the time it was saved: the project and map files are compared.
if(NOT first STREQUAL second OR NOT first_pdp STREQUAL second_pdp)
  message(FATAL_ERROR "the second run changed the project")
endif()
