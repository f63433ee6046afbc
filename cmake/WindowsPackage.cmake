# The Windows downloads: `cpack --preset windows` after a build of the windows preset gives, in
# build/packages, quillfen-<version>-win32-setup.exe, an installer made with NSIS from
# cmake/windows/NSIS.template.in, and quillfen-<version>-win32.zip, the program to run from any
# folder. Both hold the stripped quillfen.exe, README.txt and LICENSE.txt; the debug
# information stays in the build folder.
set(CPACK_PACKAGE_NAME quillfen)
set(CPACK_PACKAGE_VENDOR "The Quillfen developers")
set(CPACK_PACKAGE_HOMEPAGE_URL https://quillfen.example)
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_STRIP_FILES ON)
# Each generator's file name (see the file).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/windows/PackageFileNames.cmake)
# CPack takes NSIS.template.in from here before its own.
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/windows)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/data/icons/quillfen.ico)

# Notepad before Windows 10 shows a text only with CR LF line ends.
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/README.txt.in README.txt @ONLY
  NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION .)

include(CPack)
