#!/bin/sh
# Stops the Wine server of the test prefix ($WINEPREFIX) at the end of the test run, and waits
# until it is gone, so that it has saved the prefix's registry. A server already gone is no
# failure.
wineserver -k && wineserver -w || true
