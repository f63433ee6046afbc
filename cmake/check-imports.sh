#!/bin/sh
# Prints the DLLs each executable imports, and fails when one is not a system DLL that every
# Windows from 7 on has: a compiler's runtime (libstdc++-6.dll, libgcc_s_dw2-1.dll,
# libwinpthread-1.dll, which static linking keeps out), or the universal C runtime and the
# API sets of later Windows (ucrtbase.dll, api-ms-win-*.dll).
# Usage: check-imports.sh OBJDUMP EXECUTABLE...
objdump=$1
shift
status=0
for executable; do
  imports=$("$objdump" -p "$executable" | sed -n 's/^\tDLL Name: //p')
  echo "$(basename "$executable"):" $imports
  if echo "$imports" | grep -qi -E '^(lib.*|ucrtbase|api-ms-win-.*)\.dll$'; then
    echo "  imports a DLL that is not the system's" >&2
    status=1
  fi
done
exit $status
