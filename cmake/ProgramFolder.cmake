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
endfunction()
