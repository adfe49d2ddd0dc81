# Fails when a source of one floor includes a header of a floor it must not
# use. Each floor builds only on the floors below it:
#   platform < components < document < printer, plugins < app, cutter, flash
# The printer and the import plug-ins stand side by side on the document; the
# three programs stand side by side on top and share nothing of their own.
# The glyph library is loaded at run time and included by nobody. Inside
# RK40Win the editor builds on the property panel, so the panel must not
# include the editor; the input box both type into sits below the two.
#   cmake -DSOURCE_DIR=<checkout> -P CheckLayers.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayers.cmake needs SOURCE_DIR")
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
set(failed "")
foreach(rule IN LISTS rules)
  string(REPLACE ":" ";" parts "${rule}")
  list(GET parts 0 layer)
  list(GET parts 1 above)
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${layer})
    list(APPEND failed "${layer}: no such folder")
    continue()
  endif()
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} hits REGEX "^[ \t]*#[ \t]*include[ \t]*\"(${above})/")
    foreach(hit IN LISTS hits)
      list(APPEND failed "${source}: ${hit}")
    endforeach()
  endforeach()
endforeach()
if(failed)
  list(JOIN failed "\n  " text)
  message(FATAL_ERROR "includes across the layers:\n  ${text}")
endif()
