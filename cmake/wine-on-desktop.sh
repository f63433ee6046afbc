#!/bin/sh
# Runs the Windows program $1 under Wine on the X display it is started on, with a window
# manager, as a desktop has: without one, Wine waits for each window to be mapped in vain. Its
# output goes through a file, since Wine's services keep the pipes they inherit open; the
# prefix's server ($WINEPREFIX) goes with the display. Exits with the program's status.
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
wine "$1" >"$1.log" 2>&1 </dev/null
code=$?
wineserver -k
kill "$manager"
cat "$1.log"
exit "$code"
