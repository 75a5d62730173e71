"""Runs Orca (/usr/bin/orca, with the arguments given) with its debug file
written line by line: Orca opens it block-buffered, so what it spoke would
reach the file only kilobytes later, and a test reading it would wait for
speech that has long been said."""

import builtins
import runpy
import sys

debug_file = sys.argv[sys.argv.index("--debug-file") + 1]
open_as_orca_would = builtins.open


def open_line_buffered(file, mode="r", *args, **kwargs):
    if file == debug_file and "w" in mode:
        return open_as_orca_would(file, mode, buffering=1)
    return open_as_orca_would(file, mode, *args, **kwargs)


builtins.open = open_line_buffered
sys.argv[0] = "/usr/bin/orca"
runpy.run_path("/usr/bin/orca", run_name="__main__")
