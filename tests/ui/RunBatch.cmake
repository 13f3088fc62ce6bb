# Runs pdesk unattended (no display) and checks its exit status and what it printed.
# -DPDESK=<exe> -DARGS=<;-list> -DWORK=<dir> -DSTATUS=<n> -DEXPECT=<regex> [-DREJECT=<regex>]
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
          --unset=LC_ALL --unset=LC_MESSAGES LANG=C.UTF-8 PDESK_INI=${WORK}/pdesk.ini
          XDG_DATA_HOME=${WORK}/share XDG_CONFIG_HOME=${WORK}/config ${PDESK} ${ARGS}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
set(all "${out}${err}")
if(NOT status EQUAL STATUS)
  message(FATAL_ERROR "pdesk ${ARGS}: exit status ${status}, expected ${STATUS}\n${all}")
endif()
if(NOT all MATCHES "${EXPECT}")
  message(FATAL_ERROR "pdesk ${ARGS}: output does not match '${EXPECT}':\n${all}")
endif()
if(DEFINED REJECT AND all MATCHES "${REJECT}")
  message(FATAL_ERROR "pdesk ${ARGS}: output matches '${REJECT}':\n${all}")
endif()
if(NOT EXISTS ${WORK}/share/applications/phrasedesk.desktop)
  message(FATAL_ERROR "pdesk ${ARGS}: no desktop entry registered\n${all}")
endif()
