# Runs pdesk unattended (no display) and checks its exit status and what it printed.
# -DPDESK=<exe> -DARGS=<;-list> -DWORK=<dir> -DSTATUS=<n> -DEXPECT=<regex> [-DREJECT=<regex>]
# [-DCOPY=<dir whose files go into WORK first>] [-DTRUNCATE=<file cut to half>]
# [-DREPLACE=<file>;<text>;<replacement>] [-DSTABLE=<;-list of files the run must not change>]
# [-DFIRST=<regex of a first run; the rest checks a second one>] [-DFILE_EXPECT=<file>;<regex>]
# [-DMKDIR=<directory made in WORK before the run>]
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
if(DEFINED COPY)
  file(GLOB files ${COPY}/*)
  file(COPY ${files} DESTINATION ${WORK})
endif()
if(DEFINED MKDIR)
  file(MAKE_DIRECTORY ${WORK}/${MKDIR})
endif()
if(DEFINED TRUNCATE)
  file(SIZE ${WORK}/${TRUNCATE} size)
  math(EXPR half "${size} / 2")
  execute_process(COMMAND sh -c "head -c ${half} '${TRUNCATE}' > cut && mv cut '${TRUNCATE}'"
                  WORKING_DIRECTORY ${WORK})
endif()
if(DEFINED REPLACE)
  list(GET REPLACE 0 target)
  list(GET REPLACE 1 from)
  list(GET REPLACE 2 to)
  file(READ ${WORK}/${target} text)
  string(REPLACE "${from}" "${to}" text "${text}")
  file(WRITE ${WORK}/${target} "${text}")
endif()
# A first run whose output must match FIRST; the checks below are then of a second run.
function(run_pdesk)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
            --unset=LC_ALL --unset=LC_MESSAGES LANG=C.UTF-8 PDESK_INI=${WORK}/pdesk.ini
            XDG_DATA_HOME=${WORK}/share XDG_CONFIG_HOME=${WORK}/config ${PDESK} ${ARGS}
    WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  set(status ${status} PARENT_SCOPE)
  set(all "${out}${err}" PARENT_SCOPE)
endfunction()
if(DEFINED FIRST)
  run_pdesk()
  if(NOT status EQUAL STATUS OR NOT all MATCHES "${FIRST}")
    message(FATAL_ERROR "pdesk ${ARGS}, first run: status ${status}, output does not match '${FIRST}':\n${all}")
  endif()
endif()
foreach(f IN LISTS STABLE)
  file(SHA256 ${WORK}/${f} before_${f})
endforeach()
run_pdesk()
if(NOT status EQUAL STATUS)
  message(FATAL_ERROR "pdesk ${ARGS}: exit status ${status}, expected ${STATUS}\n${all}")
endif()
if(NOT all MATCHES "${EXPECT}")
  message(FATAL_ERROR "pdesk ${ARGS}: output does not match '${EXPECT}':\n${all}")
endif()
if(DEFINED REJECT AND all MATCHES "${REJECT}")
  message(FATAL_ERROR "pdesk ${ARGS}: output matches '${REJECT}':\n${all}")
endif()
foreach(f IN LISTS STABLE)
  file(SHA256 ${WORK}/${f} after)
  if(NOT after STREQUAL before_${f})
    message(FATAL_ERROR "pdesk ${ARGS}: the run changed ${f}\n${all}")
  endif()
endforeach()
if(DEFINED FILE_EXPECT)
  list(GET FILE_EXPECT 0 target)
  list(GET FILE_EXPECT 1 pattern)
  file(READ ${WORK}/${target} text)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "pdesk ${ARGS}: ${target} does not match '${pattern}':\n${text}")
  endif()
endif()
if(NOT EXISTS ${WORK}/share/applications/phrasedesk.desktop)
  message(FATAL_ERROR "pdesk ${ARGS}: no desktop entry registered\n${all}")
endif()
