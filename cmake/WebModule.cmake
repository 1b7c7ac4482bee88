# sonvia_web_module_exports(MODULE_OBJECTS <object library> LIBRARIES <static libraries...>
#                           USED_BY <library>)
#
# The web views' module binds to the classes of the program that loads it, so that the program's
# windows, configuration and service are the module's too. Every program that links <library>
# (the one holding the module's loading) therefore links, besides it:
#   - what the module needs of the player's own static libraries, even where the program itself
#     does not use it (an implicit linker script of EXTERN() entries), and
#   - exports those symbols to the module, together with the vague-linkage objects (vtables,
#     type information, the static objects of inline functions) that both hold, so that there
#     is one of each (--export-dynamic-symbol-list). Nothing else of the program is exported.
# Both lists are made from the module's objects and the libraries whenever one changes
# (web-module-exports.sh).
function(sonvia_web_module_exports)
  cmake_parse_arguments(W "" "MODULE_OBJECTS;USED_BY" "LIBRARIES" ${ARGN})
  set(script "${CMAKE_CURRENT_BINARY_DIR}/web_module_imports.ld")
  set(list "${CMAKE_CURRENT_BINARY_DIR}/web_module_exports.list")
  set(archives "")
  foreach(library IN LISTS W_LIBRARIES)
    list(APPEND archives "$<TARGET_FILE:${library}>")
  endforeach()
  add_custom_command(
    OUTPUT "${script}" "${list}"
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/web-module-exports.sh ${CMAKE_NM} ${script} ${list}
            "$<JOIN:$<TARGET_OBJECTS:${W_MODULE_OBJECTS}>,|>" "$<JOIN:${archives},|>"
    DEPENDS $<TARGET_OBJECTS:${W_MODULE_OBJECTS}> ${archives} ${PROJECT_SOURCE_DIR}/cmake/web-module-exports.sh
    COMMENT "Listing what the web views' module takes from the program"
    VERBATIM COMMAND_EXPAND_LISTS)
  add_custom_target(${W_USED_BY}_module_exports DEPENDS "${script}" "${list}")
  add_dependencies(${W_USED_BY} ${W_USED_BY}_module_exports)
  # The script among the options comes before every library, so that each is searched for what
  # it names; among the libraries it relinks the program when it changes.
  target_link_options(${W_USED_BY} INTERFACE "${script}" "LINKER:--export-dynamic-symbol-list=${list}")
  target_link_libraries(${W_USED_BY} INTERFACE "${script}")
endfunction()
