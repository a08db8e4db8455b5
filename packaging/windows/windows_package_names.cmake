# Read by cpack for each generator: the installer and the portable zip get names that tell
# them apart beside tolvane.exe.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "tolvane-${CPACK_PACKAGE_VERSION}-setup")
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_PACKAGE_FILE_NAME "tolvane-${CPACK_PACKAGE_VERSION}-portable")
endif()
