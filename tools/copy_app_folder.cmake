# Copies the shipped application folder (SOURCE) into DEST, file by file, only where DEST lacks the
# file, so that a user's edits survive a rebuild. Placeholder files that keep empty folders in the
# repository are not copied; their folders are created.
file(GLOB_RECURSE shipped RELATIVE "${SOURCE}" "${SOURCE}/*")
foreach(item IN LISTS shipped)
  get_filename_component(folder "${item}" DIRECTORY)
  if(folder)
    file(MAKE_DIRECTORY "${DEST}/${folder}")
  endif()
  get_filename_component(leaf "${item}" NAME)
  if(leaf STREQUAL ".keep")
    continue()
  endif()
  if(NOT EXISTS "${DEST}/${item}")
    file(COPY "${SOURCE}/${item}" DESTINATION "${DEST}/${folder}")
  endif()
endforeach()
