# Fails when a source of one floor includes a header of a floor it must not
# use. Each floor builds only on the floors below it:
#   platform < components < document < printer, plugins < app, cutter, flash
# The printer and the import plug-ins stand side by side on the document; the
# three programs stand side by side on top and share nothing of their own.
# The glyph library is loaded at run time and included by nobody. Inside
# RK40Win the editor builds on the property panel, so the panel must not
# include the editor; the input box both type into sits below the two.
#
# An include is judged by the file it names as the compiler finds it, not by
# its text: "../../app/x.h" and <app/x.h> are the app's header wherever they
# stand. Every source in the compilation database is followed through the
# headers of the checkout it includes, with that source's own search path
# (the includer's folder for "" includes, then -iquote, -I and -isystem in
# order); a header no compiled source reaches is read with the search path of
# the nearest folder that has one. Each finding names the file and the line.
#   cmake -DSOURCE_DIR=<checkout> -DCOMPILE_COMMANDS=<build>/compile_commands.json
#         [-DBINARY_DIR=<build>] -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR OR NOT COMPILE_COMMANDS)
  message(FATAL_ERROR "CheckLayers.cmake needs SOURCE_DIR and COMPILE_COMMANDS")
endif()
if(NOT EXISTS ${COMPILE_COMMANDS})
  message(FATAL_ERROR "${COMPILE_COMMANDS}: no compilation database (configure with CMAKE_EXPORT_COMPILE_COMMANDS)")
endif()
file(REAL_PATH ${SOURCE_DIR} root)
if(BINARY_DIR)
  file(REAL_PATH ${BINARY_DIR} build_root)
else()
  set(build_root "")
endif()

# floor:floors it must not include
set(rules
  "platform:components|document|printer|plugins|app|cutter|flash|glyphset"
  "components:document|printer|plugins|app|cutter|flash|glyphset"
  "document:printer|plugins|app|cutter|flash|glyphset"
  "printer:plugins|app|cutter|flash|glyphset"
  "plugins:printer|app|cutter|flash|glyphset"
  "glyphset:printer|plugins|app|cutter|flash"
  "app:plugins|cutter|flash|glyphset"
  "cutter:plugins|app|flash|glyphset"
  "flash:plugins|app|cutter|glyphset"
  "app/inputbox:app/editor|app/properties"
  "app/properties:app/editor")
set(floors "")
foreach(rule IN LISTS rules)
  string(REGEX REPLACE ":.*" "" floor "${rule}")
  if(NOT IS_DIRECTORY ${root}/${floor})
    message(FATAL_ERROR "${floor}: no such folder in ${root}")
  endif()
  list(APPEND floors ${floor})
endforeach()

# The path of `file` inside the checkout, or "" when it lies outside it or in
# the build folder.
function(_in_checkout file out)
  set(rel "")
  if(build_root AND (file STREQUAL build_root OR file MATCHES "^${build_root_re}/"))
    # generated
  elseif(file MATCHES "^${root_re}/(.*)$")
    set(rel ${CMAKE_MATCH_1})
  endif()
  set(${out} "${rel}" PARENT_SCOPE)
endfunction()
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" root_re "${root}")
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" build_root_re "${build_root}")

# The search paths of the compilation database, each kept once: path_<n>_quote
# and path_<n>_angle hold the folders, path_of_<source> the number.
set(path_count 0)
set(path_keys "")
file(STRINGS ${COMPILE_COMMANDS} entries REGEX "^[ \t]*\"(command|file)\"[ \t]*:")
set(command "")
set(sources "")
foreach(entry IN LISTS entries)
  if(entry MATCHES "^[ \t]*\"command\"[ \t]*:[ \t]*\"(.*)\",?[ \t]*$")
    set(command " ${CMAKE_MATCH_1} ")
    continue()
  endif()
  if(NOT entry MATCHES "^[ \t]*\"file\"[ \t]*:[ \t]*\"(.*)\",?[ \t]*$")
    continue()
  endif()
  file(REAL_PATH "${CMAKE_MATCH_1}" source)
  _in_checkout(${source} rel)
  if(rel STREQUAL "")
    continue()
  endif()
  set(quote "")
  set(normal "")
  set(system "")
  string(REGEX MATCHALL "[ \t]-(iquote|I|isystem)[ \t]*[^ \t]+" flags "${command}")
  foreach(flag IN LISTS flags)
    string(REGEX MATCH "-(iquote|I|isystem)[ \t]*([^ \t]+)" _ "${flag}")
    set(kind ${CMAKE_MATCH_1})
    set(dir ${CMAKE_MATCH_2})
    if(NOT IS_DIRECTORY ${dir})
      continue()
    endif()
    file(REAL_PATH ${dir} dir)
    # Only the checkout's own folders can give a header of the checkout: the
    # build's folders hold generated code (moc), the others the system's and
    # Qt's headers. Leaving them out lets the targets share search paths.
    _in_checkout(${dir} dir_rel)
    if(dir_rel STREQUAL "" AND NOT dir STREQUAL root)
      continue()
    endif()
    if(kind STREQUAL "iquote")
      list(APPEND quote ${dir})
    elseif(kind STREQUAL "I")
      list(APPEND normal ${dir})
    else()
      list(APPEND system ${dir})
    endif()
  endforeach()
  set(key "${quote}|${normal}|${system}")
  list(FIND path_keys "${key}" index)
  if(index EQUAL -1)
    set(index ${path_count})
    math(EXPR path_count "${path_count} + 1")
    list(APPEND path_keys "${key}")
    set(path_${index}_quote ${quote} ${normal} ${system})
    set(path_${index}_angle ${normal} ${system})
  endif()
  list(APPEND sources ${rel})
  set(path_of_${rel} ${index})
  get_filename_component(folder ${rel} DIRECTORY)
  if(NOT DEFINED path_of_folder_${folder})
    set(path_of_folder_${folder} ${index})
  endif()
endforeach()
if(path_count EQUAL 0)
  message(FATAL_ERROR "${COMPILE_COMMANDS}: no source of ${root} in it")
endif()

# The floor rules that apply to the file `rel`: the floors it must not use.
function(_forbidden rel out)
  set(forbidden "")
  foreach(rule IN LISTS rules)
    string(REPLACE ":" ";" parts "${rule}")
    list(GET parts 0 floor)
    list(GET parts 1 above)
    if(rel MATCHES "^${floor}/")
      string(REPLACE "|" ";" above "${above}")
      foreach(a IN LISTS above)
        list(APPEND forbidden "${floor}:${a}")
      endforeach()
    endif()
  endforeach()
  set(${out} "${forbidden}" PARENT_SCOPE)
endfunction()

set(failed "")
set(pending "")
set(done "")

# Reads the includes of `rel` with search path `index`: checks each one that
# resolves inside the checkout and queues it to be read the same way.
macro(_read rel index)
  set(_item "${rel}@${index}")
  if(NOT _item IN_LIST done)
    list(APPEND done "${_item}")
    list(APPEND read_files ${rel})
    _forbidden(${rel} _forbidden_here)
    get_filename_component(_dir ${root}/${rel} DIRECTORY)
    file(READ ${root}/${rel} _text)
    # One list element a line: the list's own separators and brackets first
    # made harmless, so that no line is split or joined.
    string(REPLACE ";" "," _text "${_text}")
    string(REPLACE "[" "(" _text "${_text}")
    string(REPLACE "]" ")" _text "${_text}")
    string(REPLACE "\\" "/" _text "${_text}")
    string(REPLACE "\n" ";" _lines "${_text}")
    set(_number 0)
    foreach(_line IN LISTS _lines)
      math(EXPR _number "${_number} + 1")
      if(NOT _line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
        continue()
      endif()
      set(_name ${CMAKE_MATCH_2})
      if(CMAKE_MATCH_1 STREQUAL "\"")
        set(_search ${_dir} ${path_${index}_quote})
      else()
        set(_search ${path_${index}_angle})
      endif()
      set(_found "")
      foreach(_folder IN LISTS _search)
        if(EXISTS ${_folder}/${_name} AND NOT IS_DIRECTORY ${_folder}/${_name})
          file(REAL_PATH ${_folder}/${_name} _found)
          break()
        endif()
      endforeach()
      if(_found STREQUAL "")
        continue() # a system header
      endif()
      _in_checkout(${_found} _target)
      if(_target STREQUAL "")
        continue()
      endif()
      foreach(_pair IN LISTS _forbidden_here)
        string(REPLACE ":" ";" _pair "${_pair}")
        list(GET _pair 0 _floor)
        list(GET _pair 1 _above)
        if(_target MATCHES "^${_above}/")
          string(STRIP "${_line}" _shown)
          list(APPEND failed
            "${rel}:${_number}: ${_shown} is ${_target} (${_floor} must not use ${_above})")
        endif()
      endforeach()
      list(APPEND pending "${_target}@${index}")
    endforeach()
  endif()
endmacro()

set(read_files "")
foreach(source IN LISTS sources)
  list(APPEND pending "${source}@${path_of_${source}}")
endforeach()
# Headers no compiled source reaches, with the nearest folder's search path.
foreach(floor IN LISTS floors)
  file(GLOB_RECURSE files RELATIVE ${root} ${root}/${floor}/*.h ${root}/${floor}/*.cpp)
  foreach(file IN LISTS files)
    list(APPEND all_files ${file})
  endforeach()
endforeach()

macro(_drain)
  while(pending)
    list(POP_FRONT pending _next)
    string(REGEX MATCH "^(.*)@([0-9]+)$" _ "${_next}")
    _read(${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  endwhile()
endmacro()
_drain()
list(REMOVE_DUPLICATES all_files)
foreach(file IN LISTS all_files)
  if(file IN_LIST read_files)
    continue()
  endif()
  get_filename_component(folder ${file} DIRECTORY)
  set(index 0)
  while(TRUE)
    if(DEFINED path_of_folder_${folder})
      set(index ${path_of_folder_${folder}})
      break()
    endif()
    if(folder STREQUAL "")
      break()
    endif()
    get_filename_component(folder ${folder} DIRECTORY)
  endwhile()
  list(APPEND pending "${file}@${index}")
  _drain()
endforeach()

if(failed)
  list(REMOVE_DUPLICATES failed)
  list(JOIN failed "\n  " text)
  message(FATAL_ERROR "includes across the layers:\n  ${text}")
endif()
list(LENGTH read_files count)
message(STATUS "${count} files of ${root} read, no include across the layers")
