# The Windows build's test programs run under Wine (CMAKE_CROSSCOMPILING_EMULATOR), in a
# private 32-bit prefix inside the build folder, never the user's ~/.wine. A process on a cold
# Wine server costs seconds, on a warm one a fraction of that: the fixture WineServer starts
# the server once for the whole run, with a first program that brings the prefix up, and stops it at the end. Every
# test run under Wine requires it (quillfen_use_wine).
set(QUILLFEN_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine-prefix)
# No Mono or Gecko: a fresh prefix would offer to install them. Wine spells a Windows name
# on disk in the locale's character set, so a run without a UTF-8 locale (a bare CI shell)
# could not create a Cyrillic name at all: the tests take C.UTF-8, which every Debian has.
set(QUILLFEN_WINE_ENVIRONMENT
  WINEPREFIX=${QUILLFEN_WINE_PREFIX} WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
  LC_ALL=C.UTF-8)

add_test(NAME wine_server_start COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/wine-server-start.sh)
add_test(NAME wine_server_stop COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/wine-server-stop.sh)
set_tests_properties(wine_server_start PROPERTIES FIXTURES_SETUP WineServer TIMEOUT 180)
set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP WineServer)
set_tests_properties(wine_server_start wine_server_stop PROPERTIES
  ENVIRONMENT "${QUILLFEN_WINE_ENVIRONMENT}")

# Runs the named tests in the prefix, on the warm server.
function(quillfen_use_wine)
  set_tests_properties(${ARGN} PROPERTIES
    ENVIRONMENT "${QUILLFEN_WINE_ENVIRONMENT}" FIXTURES_REQUIRED WineServer)
endfunction()
