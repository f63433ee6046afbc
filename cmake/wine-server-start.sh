#!/bin/sh
# Starts the Wine server of the test prefix ($WINEPREFIX) for the whole test run and brings the
# prefix up: a fresh one takes seconds to be made, and each process on a cold server costs as
# much. Drive C: gets a label first, which Wine's services read once when they start
# (tests/system/win32 checks it). The output goes to /dev/null: the server and the services
# keep the pipes open, and ctest would wait for them.
set -e
mkdir -p "$WINEPREFIX/drive_c"
echo 'Quillfen C' >"$WINEPREFIX/drive_c/.windows-label"
# 2: the server of an interrupted run is still there, and serves as well.
wineserver -p >/dev/null 2>&1 || [ $? -eq 2 ]
wine cmd /c exit >/dev/null 2>&1
