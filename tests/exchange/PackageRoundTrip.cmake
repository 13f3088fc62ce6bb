# The developer sends the example to a German translator from the command line, and the
# translator opens the package: pdesk InvoiceDesk.pdp -p:German.gfp -e, then
# pdesk German.gfp -e in a folder of its own. -DPDESK=<exe> -DEXAMPLE=<dir> -DWORK=<dir>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/dev ${WORK}/tr)
file(GLOB files ${EXAMPLE}/*)
file(COPY ${files} DESTINATION ${WORK}/dev)
function(run_pdesk dir)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
            --unset=LC_ALL --unset=LC_MESSAGES LANG=C.UTF-8 PDESK_INI=${WORK}/pdesk.ini
            XDG_DATA_HOME=${WORK}/share XDG_CONFIG_HOME=${WORK}/config ${PDESK} ${ARGN}
    WORKING_DIRECTORY ${dir} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(status ${status} PARENT_SCOPE)
  set(all "${out}${err}" PARENT_SCOPE)
endfunction()
function(expect what code pattern)
  if(NOT status EQUAL code OR NOT all MATCHES "${pattern}")
    message(FATAL_ERROR "${what}: status ${status}, output does not match '${pattern}':\n${all}")
  endif()
endfunction()

run_pdesk(${WORK}/dev InvoiceDesk.pdp -p:German.gfp -e)
expect("sending" 0 "Package file created!\r?\nSend [^\n]*German\\.gfp file to the translator\\.")
file(RENAME ${WORK}/dev/German.gfp ${WORK}/tr/German.gfp)
run_pdesk(${WORK}/tr German.gfp -e)
expect("opening" 0 "Expanded [^\n]*German\\.gfp: 3 files\npdesk: Opened [^\n]*/tr/German\\.pdp: 4 languages, 45 rows")
file(READ ${WORK}/tr/German.pdp project)
if(NOT project MATCHES "DictionaryName=German\\.gfd" OR NOT project MATCHES "Deployed=1")
  message(FATAL_ERROR "the translator's project does not name its dictionary or is not deployed:\n${project}")
endif()
# (Both runs save on exit, so the dictionary's bytes carry each run's save time; the rows
# above and the unit tests show what arrives.)
# A package named after no language of the project is refused, and nothing is written.
run_pdesk(${WORK}/dev InvoiceDesk.pdp -p:Nobody.gfp -e)
expect("no such language" 1 "The project has no language named Nobody")
if(EXISTS ${WORK}/dev/Nobody.gfp)
  message(FATAL_ERROR "a refused package was written")
endif()
