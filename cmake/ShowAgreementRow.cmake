# cmake -DDOCUMENT=<mainWnd.xml> -P ShowAgreementRow.cmake: makes the hidden row that holds
# treatyCb visible, in place. Fails when the document has no such row.
file(READ ${DOCUMENT} text)
string(REGEX REPLACE "<HorizontalLayout visible=\"false\">([ \t\r\n]*<CheckBox name=\"treatyCb\")"
       "<HorizontalLayout>\\1" shown "${text}")
if(shown STREQUAL text)
  message(FATAL_ERROR "${DOCUMENT}: no hidden row with treatyCb")
endif()
file(WRITE ${DOCUMENT} "${shown}")
