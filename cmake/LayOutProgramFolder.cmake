# cmake -DASSETS=<assets folder> -DPROGRAM=<program folder> -P LayOutProgramFolder.cmake
# Lays out the program folder from the assets we author. The installation's own files (the
# skin kit, the resources, the data files the player only reads) are brought up to date; a
# file the player or the updater writes ("Info.ini": the theme, the installed version, the
# update key) is copied only when it is not there yet, so a rebuild keeps what they wrote.
# Nothing the player made beside them (its settings, databases, covers, lyrics) is touched.

set(shipped_folders data skin lyrics coverimage resource)
set(written_files Info.ini)

foreach(var ASSETS PROGRAM)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "LayOutProgramFolder: ${var} is not set")
  endif()
endforeach()

file(MAKE_DIRECTORY "${PROGRAM}")
foreach(name IN LISTS written_files)
  if(NOT EXISTS "${PROGRAM}/${name}")
    file(COPY "${ASSETS}/${name}" DESTINATION "${PROGRAM}")
  endif()
endforeach()

foreach(folder IN LISTS shipped_folders)
  file(GLOB_RECURSE files RELATIVE "${ASSETS}/${folder}" "${ASSETS}/${folder}/*")
  file(MAKE_DIRECTORY "${PROGRAM}/${folder}")
  foreach(file IN LISTS files)
    get_filename_component(name "${file}" NAME)
    if(name STREQUAL ".keep")
      continue()
    endif()
    get_filename_component(sub "${file}" DIRECTORY)
    file(MAKE_DIRECTORY "${PROGRAM}/${folder}/${sub}")
    file(COPY_FILE "${ASSETS}/${folder}/${file}" "${PROGRAM}/${folder}/${file}" ONLY_IF_DIFFERENT)
  endforeach()
endforeach()
