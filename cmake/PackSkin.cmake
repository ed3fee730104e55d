# cmake -DFOLDER=<skin folder> -DPACKAGE=<archive> -DOPTIONS=<7zz options, ","-separated>
#       -P PackSkin.cmake
# Packs a skin folder in two solid blocks (SkinArchive.cmake): everything but "*@2x.png", then
# the 2x art, added as a block of its own. An existing archive is replaced.
string(REPLACE "," ";" OPTIONS "${OPTIONS}")
file(REMOVE ${PACKAGE})
execute_process(COMMAND 7zz a ${OPTIONS} ${PACKAGE} . -xr!*@2x.png
                WORKING_DIRECTORY ${FOLDER} RESULT_VARIABLE first)
if(NOT first EQUAL 0)
  message(FATAL_ERROR "7zz could not pack ${FOLDER} (${first})")
endif()
file(GLOB_RECURSE twins ${FOLDER}/*@2x.png)
if(twins)
  execute_process(COMMAND 7zz a ${OPTIONS} ${PACKAGE} -ir!*@2x.png
                  WORKING_DIRECTORY ${FOLDER} RESULT_VARIABLE second)
  if(NOT second EQUAL 0)
    message(FATAL_ERROR "7zz could not add the 2x art of ${FOLDER} (${second})")
  endif()
endif()
