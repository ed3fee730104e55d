# The agreement test skin: the files of skin/data with the main window's agreement row
# (treatyCb, treatyBtn) shown, which the shipped skin hides; staged in the build folder and
# packed like the skin package. Target agreementskin_package builds ${AGREEMENTSKIN_PACKAGE}; it
# is rebuilt when a file of skin/data changes.
include(${CMAKE_CURRENT_LIST_DIR}/SkinArchive.cmake)
set(AGREEMENTSKIN_BASE_DIR ${CMAKE_SOURCE_DIR}/skin/data)
set(AGREEMENTSKIN_STAGE_DIR ${CMAKE_BINARY_DIR}/skin/agreementskin)
set(AGREEMENTSKIN_PACKAGE ${CMAKE_BINARY_DIR}/skin/agreementskin.7z)
file(GLOB_RECURSE AGREEMENTSKIN_FILES CONFIGURE_DEPENDS ${AGREEMENTSKIN_BASE_DIR}/*)
skin_file_list(AGREEMENTSKIN_INPUTS agreementskin ${AGREEMENTSKIN_FILES})
add_custom_command(OUTPUT ${AGREEMENTSKIN_PACKAGE}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${AGREEMENTSKIN_STAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${AGREEMENTSKIN_BASE_DIR} ${AGREEMENTSKIN_STAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -DDOCUMENT=${AGREEMENTSKIN_STAGE_DIR}/mainWnd.xml
          -P ${CMAKE_CURRENT_LIST_DIR}/ShowAgreementRow.cmake
  COMMAND ${CMAKE_COMMAND} -DFOLDER=${AGREEMENTSKIN_STAGE_DIR} -DPACKAGE=${AGREEMENTSKIN_PACKAGE}
          -DOPTIONS=${SKIN_7Z_OPTIONS_ARG} -P ${SKIN_PACK_SCRIPT}
  DEPENDS ${AGREEMENTSKIN_INPUTS} ${CMAKE_CURRENT_LIST_DIR}/ShowAgreementRow.cmake
          ${SKIN_PACK_SCRIPT}
  COMMENT "Packing the agreement test skin")
add_custom_target(agreementskin_package DEPENDS ${AGREEMENTSKIN_PACKAGE})
