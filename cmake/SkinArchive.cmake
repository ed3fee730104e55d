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
