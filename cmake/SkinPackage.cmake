# The skin package: every file of skin/data in a solid 7z archive (SkinArchive.cmake), names
# relative to skin/data with their case kept. Rebuilt when a file of skin/data changes, comes or
# goes.
include(${CMAKE_CURRENT_LIST_DIR}/SkinArchive.cmake)
set(SKIN_DATA_DIR ${CMAKE_SOURCE_DIR}/skin/data)
set(SKIN_PACKAGE ${CMAKE_BINARY_DIR}/skin/skin.7z)
file(GLOB_RECURSE SKIN_FILES CONFIGURE_DEPENDS ${SKIN_DATA_DIR}/*)
skin_file_list(SKIN_PACKAGE_INPUTS skin ${SKIN_FILES})
add_custom_command(OUTPUT ${SKIN_PACKAGE}
  COMMAND ${CMAKE_COMMAND} -DFOLDER=${SKIN_DATA_DIR} -DPACKAGE=${SKIN_PACKAGE}
          -DOPTIONS=${SKIN_7Z_OPTIONS_ARG} -P ${SKIN_PACK_SCRIPT}
  DEPENDS ${SKIN_PACKAGE_INPUTS} ${SKIN_PACK_SCRIPT}
  COMMENT "Packing the skin")
add_custom_target(skin_package DEPENDS ${SKIN_PACKAGE})
