# The program folder: the programs, the libraries and plug-ins they load and
# the files they look for beside themselves. The build puts them all in
# ${RK_BIN_DIR} next to the tests; `make run` builds the target `programs`
# and installs this set, and only this set, into a folder of its own that a
# clean build leaves alone, so the operator's settings and data survive it.

# rk_program_folder(<target>...)
# Counts built targets (programs, shared libraries, plug-ins) as part of the
# program folder.
function(rk_program_folder)
  set_property(GLOBAL APPEND PROPERTY RK_PROGRAM_TARGETS ${ARGN})
endfunction()

# rk_place_in_program_folder(<target> <source folder> <file>...)
# Copies committed resources (pictures, sounds) into the program folder,
# where the programs look for them beside themselves, as target <target>.
function(rk_place_in_program_folder target folder)
  set(placed)
  foreach(name ${ARGN})
    add_custom_command(OUTPUT ${RK_BIN_DIR}/${name}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${folder}/${name} ${RK_BIN_DIR}/${name}
      DEPENDS ${folder}/${name}
      COMMENT "Placing ${name} in the program folder")
    list(APPEND placed ${RK_BIN_DIR}/${name})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${placed})
  set_property(GLOBAL APPEND PROPERTY RK_PROGRAM_TARGETS ${target})
  set_property(GLOBAL APPEND PROPERTY RK_PROGRAM_FILES ${placed})
endfunction()

# The target `programs` and the install rules of the program folder; called
# once every subsystem has been added.
function(rk_finish_program_folder)
  get_property(targets GLOBAL PROPERTY RK_PROGRAM_TARGETS)
  get_property(files GLOBAL PROPERTY RK_PROGRAM_FILES)
  add_custom_target(programs DEPENDS ${targets})
  set(built)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "UTILITY")
      list(APPEND built ${target})
    endif()
  endforeach()
  install(TARGETS ${built} RUNTIME DESTINATION . LIBRARY DESTINATION .)
  install(FILES ${files} DESTINATION .)
endfunction()
