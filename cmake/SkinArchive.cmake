# How a skin folder becomes a package: a solid 7z archive (LZMA2, 768 KiB dictionary,
# compressed header, no file times), made from inside the folder so that names are relative to
# it with their case kept. Everything but the art drawn for two times ("*@2x.png") goes into the
# first solid block, which the installer decodes at start; the 2x art into a second one, decoded
# only when a window at more than 1.25 times asks for it. SKIN_PACK_COMMAND FOLDER PACKAGE packs
# (cmake/PackSkin.cmake).
set(SKIN_7Z_OPTIONS -bso0 -bsp0 -t7z -m0=lzma2 -mx=9 -md=768k -ms=on -mhc=on -mtm=off -mtc=off
    -mta=off)
set(SKIN_PACK_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/PackSkin.cmake)
# The options as one command-line word for the script (a ";" would end the shell's command).
string(REPLACE ";" "," SKIN_7Z_OPTIONS_ARG "${SKIN_7Z_OPTIONS}")

# skin_file_list(VAR NAME FILES...): VAR becomes FILES plus a list file NAME.files in the build
# folder naming them, rewritten only when the list changes. A package that depends on it is
# made again when a file is removed from its folders too (the glob is done again at every
# build; a removed file would change no time stamp of what remains).
function(skin_file_list var name)
  set(list_file ${CMAKE_BINARY_DIR}/skin/${name}.files)
  string(REPLACE ";" "\n" lines "${ARGN}")
  set(old "")
  if(EXISTS ${list_file})
    file(READ ${list_file} old)
  endif()
  if(NOT old STREQUAL "${lines}\n")
    file(WRITE ${list_file} "${lines}\n")
  endif()
  set(${var} ${ARGN} ${list_file} PARENT_SCOPE)
endfunction()
