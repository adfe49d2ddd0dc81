# Installs the program folder into a scratch folder of the build and checks
# that it stands on its own: the three programs, every plug-in, every
# library an installed program or library needs from the build's program
# folder, and nothing of the tests.
#   cmake -DBINARY_DIR=<build> -DBIN_DIR=<build>/bin -DREADELF=<readelf> -P CheckProgramFolder.cmake
set(prefix ${BINARY_DIR}/program-folder-check)
file(REMOVE_RECURSE ${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${prefix}
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "installing the program folder failed: ${status}")
endif()

set(findings)
foreach(name RK40Win Slitmark RkFlash Glyphset.so RK40Win.html)
  if(NOT EXISTS ${prefix}/${name})
    list(APPEND findings "missing ${name}")
  endif()
endforeach()

# Every plug-in and library the programs may load from the build's program
# folder, also those they open themselves rather than link (the tests' own
# plug-ins and modules are built elsewhere).
file(GLOB loadable RELATIVE ${BIN_DIR} ${BIN_DIR}/*.RKI ${BIN_DIR}/*.so)
foreach(name ${loadable})
  if(NOT EXISTS ${prefix}/${name})
    list(APPEND findings "missing ${name}")
  endif()
endforeach()

file(GLOB installed RELATIVE ${prefix} ${prefix}/*)
foreach(name ${installed})
  execute_process(COMMAND ${READELF} -d ${prefix}/${name}
    OUTPUT_VARIABLE dynamic ERROR_QUIET RESULT_VARIABLE not_elf)
  if(not_elf)
    continue()
  endif()
  string(REGEX MATCHALL "\\(NEEDED\\)[^[]*\\[[^]]+\\]" needed "${dynamic}")
  foreach(entry ${needed})
    string(REGEX REPLACE ".*\\[([^]]+)\\]" "\\1" library "${entry}")
    if(library MATCHES "gtest|gmock")
      list(APPEND findings "${name} is test code (needs ${library})")
    elseif(EXISTS ${BIN_DIR}/${library} AND NOT EXISTS ${prefix}/${library})
      list(APPEND findings "${name} needs ${library}, which is not installed")
    endif()
  endforeach()
endforeach()

file(REMOVE_RECURSE ${prefix})
if(findings)
  list(JOIN findings "\n  " text)
  message(FATAL_ERROR "The program folder is not whole:\n  ${text}")
endif()
message(STATUS "The program folder holds ${installed}")
