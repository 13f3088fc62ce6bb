# The Spanish half of the example goes out as PO, comes back filled by gettext's tools,
# and is imported: pdesk InvoiceDesk.pdp -x:es.po -e, msgfmt --check, msgfilter fills the
# empty entries and changes one filled entry, then pdesk InvoiceDesk.pdp -i:es.po -e.
# -DPDESK=<exe> -DEXAMPLE=<dir> -DWORK=<dir> -DMSGFMT=<exe> -DMSGFILTER=<exe>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/dev)
file(GLOB files ${EXAMPLE}/*)
file(COPY ${files} DESTINATION ${WORK}/dev)
set(dir ${WORK}/dev)
function(run_pdesk)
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
function(run_tool what)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${dir} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}${err}")
  endif()
endfunction()

run_pdesk(InvoiceDesk.pdp -x:es.po -e)
expect("export" 0 "Exported to [^\n]*es\\.po\n.*Spanish: 23/45 translated")
run_tool("msgfmt --check" ${MSGFMT} --check -o /dev/null es.po)
# Empty entries get "ES:" and their source; "&Contents" gets another translation.
file(WRITE ${WORK}/filter.sh [=[
text=$(cat; printf x)
text=${text%x}
if [ "$MSGFILTER_MSGID" = "&Contents" ]; then printf '&Indice'
elif [ -z "$text" ]; then printf 'ES:%s' "$MSGFILTER_MSGID"
else printf '%s' "$text"; fi
]=])
run_tool("msgfilter" ${MSGFILTER} --keep-header -i es.po -o es-filled.po sh ${WORK}/filter.sh)
file(RENAME ${dir}/es-filled.po ${dir}/es.po)

run_pdesk(InvoiceDesk.pdp -i:es.po -e)
expect("import" 0 "22 cells filled, 0 replaced, 1 different kept, 0 rows added\n.*Spanish: 45/45 translated")
run_pdesk(InvoiceDesk.pdp -x:after.es.po -e)
file(READ ${dir}/after.es.po after)
if(NOT after MATCHES "msgid \"&Contents\"\nmsgstr \"&Contenido\"" OR NOT after MATCHES "msgstr \"ES:&Delete\"")
  message(FATAL_ERROR "the import did not fill the empty cells and keep the changed one:\n${after}")
endif()
# A second import changes nothing; ";overwrite" takes the changed translation.
run_pdesk(InvoiceDesk.pdp -i:es.po -e)
expect("second import" 0 "0 cells filled, 0 replaced, 1 different kept, 0 rows added")
run_pdesk(InvoiceDesk.pdp "-i:es.po\;overwrite" -e)
expect("overwrite" 0 "0 cells filled, 1 replaced, 0 different kept, 0 rows added")
# A file named after no language and of no known format is refused by name.
run_pdesk(InvoiceDesk.pdp -i:es.txt -e)
expect("unknown format" 1 "es\\.txt: no file format has this extension")
