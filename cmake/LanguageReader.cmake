# Which reader of "language.json" a program links, decided from the skin folders it packs.
#
# The language file is looked up at the top of the skin package with case ignored, so a skin
# has one when a top-level file of any of its folders is named "language.json" in any case.
# Programs whose skin has none link app_language_absent, which keeps jsoncpp and the standard
# library's streams and locales (about 1 MB) out of them; the others link app_language_reader.
# The folders are globbed with CONFIGURE_DEPENDS, so adding a language file to a skin folder
# reconfigures the build on its next run and links the reader.

# skin_has_language_file(OUT_VAR FOLDER...): ON when the folders, laid over each other, have one.
function(skin_has_language_file out)
  set(found OFF)
  foreach(folder IN LISTS ARGN)
    file(GLOB files CONFIGURE_DEPENDS LIST_DIRECTORIES false ${folder}/*)
    foreach(file IN LISTS files)
      get_filename_component(name "${file}" NAME)
      string(TOLOWER "${name}" name)
      if(name STREQUAL "language.json")
        set(found ON)
      endif()
    endforeach()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# link_language_reader(TARGET FOLDER...): links the reader that the skin of those folders needs.
function(link_language_reader target)
  skin_has_language_file(has_language_file ${ARGN})
  if(has_language_file)
    target_link_libraries(${target} PRIVATE app_language_reader)
  else()
    target_link_libraries(${target} PRIVATE app_language_absent)
  endif()
endfunction()
