#!/usr/bin/env python3
"""Peak resident memory of a program before and after a moment of its run.

Usage: peak_after_marker.py MARKER_FILE -- COMMAND...

Runs COMMAND (already pinned by the caller). When MARKER_FILE appears (for instance a screenshot
the program writes at a chosen frame), the kernel's high-water mark of the process is read and
reset (/proc/PID/clear_refs, 5); from then on it is read every millisecond or two until the
process ends. Prints "BEFORE_KB AFTER_KB": the peak up to the marker and the peak after it.
The whole run's peak is the larger of the two. Exit status: the program's, or 2 for bad use and
1 when the marker never appeared.
"""
import os
import subprocess
import sys
import time


def high_water_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def main(argv):
    if len(argv) < 4 or argv[2] != "--":
        sys.stderr.write(__doc__)
        return 2
    marker, command = argv[1], argv[3:]
    if os.path.exists(marker):
        os.remove(marker)
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    before = after = None
    while process.poll() is None:
        current = high_water_kb(process.pid)
        if current is None:
            break
        if before is None:
            if os.path.exists(marker):
                before = current
                with open(f"/proc/{process.pid}/clear_refs", "w") as refs:
                    refs.write("5")
                after = high_water_kb(process.pid)
        else:
            after = max(after or 0, current)
        time.sleep(0.0015)
    status = process.wait()
    if before is None:
        sys.stderr.write(f"peak_after_marker: {marker} never appeared\n")
        return 1
    print(before, after)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
