# The example project with its dictionary in database tables: converted from its GFD file,
# then updated and saved by pdesk unattended twice; the second run must change nothing.
# -DPDESK=<exe> -DTABLES=<example_tables> -DEXAMPLE=<dir> -DWORK=<dir> -DTYPE=<1|2|5>
# -DWHERE=<desktop|alias|sqlite|postgres> -DSQLITE_DRIVER=<so> -DPSQL_DRIVER=<so> -DPG_STATE=<file>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/config/Phrasedesk)
file(GLOB files ${EXAMPLE}/*)
file(COPY ${files} DESTINATION ${WORK})

set(odbcini "[PdSqlite]\nDriver=SQLite3\nDatabase=${WORK}/example.sqlite\n\n")
if(WHERE STREQUAL "postgres")
  file(STRINGS ${PG_STATE} state)
  foreach(line IN LISTS state)
    if(line MATCHES "^skip: (.*)")
      message("PostgreSQL cannot run here: ${CMAKE_MATCH_1}")
      return()
    elseif(line MATCHES "^([a-z]+)=(.*)")
      set(pg_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  string(APPEND odbcini "[PdPostgres]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=${pg_port}\n"
         "Database=postgres\nUsername=${pg_user}\nPassword=${pg_password}\n")
endif()
file(WRITE ${WORK}/odbc.ini "${odbcini}")
file(WRITE ${WORK}/odbcinst.ini "[SQLite3]\nDriver=${SQLITE_DRIVER}\n\n[PostgreSQL Unicode]\nDriver=${PSQL_DRIVER}\n")
file(WRITE ${WORK}/config/Phrasedesk/aliases.ini "[Invoices]\r\nDriver=STANDARD\r\nPath=${WORK}/alias\r\n")
file(MAKE_DIRECTORY ${WORK}/alias)

if(WHERE STREQUAL "desktop")
  set(address ".")
elseif(WHERE STREQUAL "alias")
  set(address "Invoices")
elseif(WHERE STREQUAL "sqlite")
  set(address "PdSqlite")
else()
  set(address "PdPostgres")
endif()

set(env ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM --unset=LC_ALL
        --unset=LC_MESSAGES LANG=C.UTF-8 PDESK_INI=${WORK}/pdesk.ini XDG_DATA_HOME=${WORK}/share
        XDG_CONFIG_HOME=${WORK}/config ODBCSYSINI=${WORK} ODBCINI=${WORK}/odbc.ini)

execute_process(COMMAND ${env} ${TABLES} convert InvoiceDesk.pdp ${TYPE} ${address} WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "converting the example to type ${TYPE} (${address}) failed:\n${out}")
endif()
file(READ ${WORK}/InvoiceDesk.pdp pdp)
if(NOT pdp MATCHES "DictionaryType=${TYPE}\r?\n")
  message(FATAL_ERROR "the project file does not name type ${TYPE}:\n${pdp}")
endif()

function(run_and_dump label)
  execute_process(COMMAND ${env} ${PDESK} InvoiceDesk.pdp -s -e WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT out MATCHES "Opened [^\n]*InvoiceDesk\\.pdp: 4 languages"
     OR NOT out MATCHES "Saved [^\n]*InvoiceDesk\\.pdp")
    message(FATAL_ERROR "pdesk, ${label} run: status ${status}\n${out}${err}")
  endif()
  if(err MATCHES "Could not save the dictionary")
    message(FATAL_ERROR "pdesk, ${label} run, fell back to a binary file:\n${out}${err}")
  endif()
  execute_process(COMMAND ${env} ${TABLES} dump InvoiceDesk.pdp WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE status OUTPUT_VARIABLE dump ERROR_VARIABLE derr)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "reading the tables after the ${label} run failed:\n${derr}")
  endif()
  file(SHA256 ${WORK}/InvoiceDesk.pdp pdp_hash)
  file(SHA256 ${WORK}/InvoiceDesk.pdm pdm_hash)
  set(dump_${label} "${dump}" PARENT_SCOPE)
  set(files_${label} "${pdp_hash} ${pdm_hash}" PARENT_SCOPE)
  set(out_${label} "${out}${err}" PARENT_SCOPE)
endfunction()

run_and_dump(first)
if(EXISTS ${WORK}/InvoiceDesk.gfd.new OR NOT dump_first MATCHES "\\|Invoice")
  message(FATAL_ERROR "the tables hold no rows after the first run:\n${dump_first}")
endif()
run_and_dump(second)
if(NOT dump_first STREQUAL dump_second)
  message(FATAL_ERROR "the second run changed the tables:\n${dump_first}\n---\n${dump_second}")
endif()
if(NOT files_first STREQUAL files_second)
  message(FATAL_ERROR "the second run changed the project or map file\n${out_second}")
endif()
message("${out_second}")
