#!/bin/sh
# Starts the Wine server of the test prefix ($WINEPREFIX) for the whole test run and brings the
# prefix up: a fresh one takes seconds to be made, and each process on a cold server costs as
# much. The output goes to /dev/null: the server and Wine's services keep the pipes open, and
# ctest would wait for them.
set -e
mkdir -p "$WINEPREFIX"
# 2: the server of an interrupted run is still there, and serves as well.
wineserver -p >/dev/null 2>&1 || [ $? -eq 2 ]
wine cmd /c exit >/dev/null 2>&1

# A fresh prefix gets the drives that tests/system/win32 reads: C: with the label
# "Quillfen C", a CD-ROM drive D: labelled "Replays CD", a floppy drive A:, and E:, whose
# folder is missing. Wine's services read labels and kinds when they start, so they are
# started again. The links come last: they mark a prefix that has all of it.
[ -e "$WINEPREFIX/dosdevices/e:" ] && exit 0
drives="$WINEPREFIX/test-drives"
mkdir -p "$drives/cd" "$drives/floppy"
echo 'Quillfen C' >"$WINEPREFIX/drive_c/.windows-label"
echo 'Replays CD' >"$drives/cd/.windows-label"
wine reg add 'HKLM\Software\Wine\Drives' /v d: /d cdrom /f >/dev/null 2>&1
wine reg add 'HKLM\Software\Wine\Drives' /v a: /d floppy /f >/dev/null 2>&1
ln -sfn ../test-drives/cd "$WINEPREFIX/dosdevices/d:"
ln -sfn ../test-drives/floppy "$WINEPREFIX/dosdevices/a:"
ln -sfn ../test-drives/missing "$WINEPREFIX/dosdevices/e:"
wineserver -k
wineserver -w
wineserver -p >/dev/null 2>&1
wine cmd /c exit >/dev/null 2>&1
