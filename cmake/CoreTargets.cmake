# Fails the configure when a headless core library links Qt Widgets,
# directly or through another target of ours.
function(_rk_collect_links target out)
  set(seen ${${out}})
  get_target_property(libs ${target} LINK_LIBRARIES)
  get_target_property(ilibs ${target} INTERFACE_LINK_LIBRARIES)
  foreach(lib IN LISTS libs ilibs)
    if(lib MATCHES "NOTFOUND" OR lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    if(TARGET ${lib} AND NOT lib MATCHES "^Qt6::")
      _rk_collect_links(${lib} seen)
    endif()
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(rk_check_core_targets)
  foreach(target IN LISTS ARGN)
    set(all "")
    _rk_collect_links(${target} all)
    foreach(bad Qt6::Widgets Qt6::PrintSupport)
      if(bad IN_LIST all)
        message(FATAL_ERROR "${target} must not link ${bad}: it is a headless core library")
      endif()
    endforeach()
  endforeach()
endfunction()

# The headless libraries are checked twice: at configure time by what they
# link (above), and after the build by what the linker made them need (the
# ctest headless_libraries reads the dynamic section). A shared library is
# linked with --no-undefined, so a Qt Widgets call cannot hide in it as an
# unresolved symbol that only the program fills in. A static library has no
# dynamic section of its own: it is linked whole into a small probe program,
# which then needs whatever the library's code calls.
set_property(GLOBAL PROPERTY RK_HEADLESS_FILES "")

# Links a shared library with --no-undefined. clang links the sanitizer
# runtimes into programs only, so a sanitized library leaves their symbols to
# the program that loads it and is linked without the flag.
function(rk_link_no_undefined target)
  if(NOT (CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND (RK_SANITIZE OR RK_TSAN OR RK_BUILD_FUZZ)))
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

function(rk_headless_targets)
  foreach(target IN LISTS ARGN)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      rk_link_no_undefined(${target})
      set_property(GLOBAL APPEND PROPERTY RK_HEADLESS_FILES "$<TARGET_FILE:${target}>")
    elseif(type STREQUAL "STATIC_LIBRARY")
      set(probe rkheadless_${target})
      add_executable(${probe} ${PROJECT_SOURCE_DIR}/cmake/headlessprobe.cpp)
      target_link_libraries(${probe} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
      set_target_properties(${probe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/headless)
      set_property(GLOBAL APPEND PROPERTY RK_HEADLESS_FILES "$<TARGET_FILE:${probe}>")
    else()
      message(FATAL_ERROR "${target}: a headless target must be a shared or static library")
    endif()
  endforeach()
  rk_check_core_targets(${ARGN})
endfunction()
