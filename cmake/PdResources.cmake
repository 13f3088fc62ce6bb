# pd_add_resources(TARGET TYPE NAME FILE [TYPE NAME FILE ...]) appends resources to a built
# program as a post-build step (platform/Resources.h describes the block). A change of a
# FILE relinks the program, so the block never goes stale. A FILE made by the build must
# come from a target that TARGET depends on.
function(pd_add_resources target)
  set(rest ${ARGN})
  list(LENGTH rest n)
  math(EXPR odd "${n} % 3")
  if(n EQUAL 0 OR NOT odd EQUAL 0)
    message(FATAL_ERROR "pd_add_resources(${target}): expected TYPE NAME FILE triples, got: ${ARGN}")
  endif()
  set(commands)
  while(rest)
    list(POP_FRONT rest type name file)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND commands COMMAND pdres add $<TARGET_FILE:${target}> ${type} ${name} ${file})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${file})
  endwhile()
  add_custom_command(TARGET ${target} POST_BUILD ${commands} VERBATIM)
  add_dependencies(${target} pdres)
endfunction()
