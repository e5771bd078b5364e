#!/usr/bin/env python3
"""Windowed play on a virtual X display, with real input events.

Starts Xvfb with a window manager, runs the game in a window and plays it with the mouse and the
keyboard through xdotool, as a player would: the window must fit the screen's work area at the
game's shape; a press on Play that the window loses (minimised mid-press) is no tap, nor is one
that begins beside Play and moves onto it at once; a click on Play opens the level map; a drag
scrolls it; an Escape held while the window is minimised is no back key; Escape goes back to the
menu; a widened window shows the game letterboxed and clicks still land on its buttons; the
window manager's close saves the player record and ends the program with status 0. What the
window shows (taken from the X server with xwd) is compared with the headless frames of the same
screens.

Usage: windowed_play_test.py PROGRAM [KEEP_DIR]; exits 77 (skipped) when Xvfb is missing.
KEEP_DIR, when given, receives the pictures the test took.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_pictures as pictures  # noqa: E402

SKIP = 77
SCREEN = (640, 480)
# The size the game asks for (--size's default); a fitted window keeps its shape.
ASKED = (450, 800)
WORK_AREA_SHARE = 0.9
# Play on the menu, in design points from the bottom left (the design width is 640).
PLAY = (405, 336)
DESIGN_WIDTH = 640.0
# Screens match when at most this share of pixels differ by more than the tolerance: the menu's
# and the map's small animations (drifting lights, butterflies, the loading text) differ
# between a real-time window and the fixed time step of a headless run.
MATCH = 0.08


class Failure(Exception):
    pass


STARTED = time.time()


def step(what):
    print("%5.1f s  %s" % (time.time() - STARTED, what), flush=True)


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(args, env, timeout=10):
    return subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          timeout=timeout)


def start_display(work):
    """Xvfb on a free display (it picks the number) and openbox on it; the environment."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                             "%dx%dx24" % SCREEN, "-nolisten", "tcp", "-noreset"],
                            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "xvfb.log"), "w"))
    os.close(write_end)
    with os.fdopen(read_end, "rb") as pipe:
        number = pipe.readline().strip()
    check(number.isdigit(), "Xvfb did not start")
    env = dict(os.environ, DISPLAY=":" + number.decode())
    env.pop("WAYLAND_DISPLAY", None)
    wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                          stderr=open(os.path.join(work, "openbox.log"), "w"))
    deadline = time.time() + 10
    while "window id" not in run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env).stdout:
        check(time.time() < deadline, "the window manager did not start")
        time.sleep(0.1)
    return xvfb, wm, env


def work_area(env):
    numbers = [int(n) for n in re.findall(r"\d+", run(["xprop", "-root", "_NET_WORKAREA"], env).stdout)]
    return tuple(numbers[:4]) if len(numbers) >= 4 else (0, 0) + SCREEN


def find_window(env, game):
    deadline = time.time() + 60
    while time.time() < deadline:
        check(game.poll() is None, "the game ended before its window showed (status %s)" % game.returncode)
        found = run(["xdotool", "search", "--onlyvisible", "--name", "^CopperLarkTale$"], env).stdout.split()
        if found:
            return found[0]
        time.sleep(0.2)
    raise Failure("no game window appeared")


def window_size(env, window):
    text = run(["xdotool", "getwindowgeometry", window], env).stdout
    width, height = re.search(r"Geometry: (\d+)x(\d+)", text).groups()
    return int(width), int(height)


class Window:
    def __init__(self, env, window, work):
        self.env = env
        self.id = window
        self.work = work
        self.shots = 0

    def xdotool(self, *args):
        result = run(["xdotool"] + list(args), self.env)
        check(result.returncode == 0, "xdotool %s: %s" % (" ".join(args), result.stderr))

    def activate(self):
        self.xdotool("windowactivate", "--sync", self.id)

    def capture(self, name=None):
        self.shots += 1
        path = os.path.join(self.work, "window-%d.xwd" % self.shots)
        with open(path, "wb") as out:
            result = subprocess.run(["xwd", "-silent", "-id", self.id], env=self.env, stdout=out,
                                    stderr=subprocess.PIPE, timeout=10)
        check(result.returncode == 0, "xwd: %s" % result.stderr.decode())
        picture = pictures.read_xwd(path)
        os.remove(path)
        if name:
            pictures.write_png(picture, os.path.join(self.work, name + ".png"))
        return picture

    def wait_for(self, what, reference, crop=None, region=None, timeout=45):
        """Takes pictures until the window (or its `crop` box, scaled to the reference) shows
        `reference`, or only its `region` box (left, top, width, height in the reference's
        pixels) when one is given; the last picture."""
        deadline = time.time() + timeout
        best = 1.0
        expected = reference.crop(*region) if region else reference
        while True:
            picture = self.capture()
            if crop:
                picture = picture.crop(*crop)
            picture = picture.scaled(reference.width, reference.height)
            if region:
                picture = picture.crop(*region)
            best = min(best, pictures.difference(picture, expected))
            if best <= MATCH:
                return picture
            if time.time() > deadline:
                pictures.write_png(picture, os.path.join(self.work, "unmatched-" + what + ".png"))
                raise Failure("the window never showed %s (closest: %.1f%% of pixels differ)" % (what, 100 * best))
            time.sleep(0.3)

    def click(self, x, y):
        self.xdotool("mousemove", "--window", self.id, str(int(x)), str(int(y)), "click", "1")


def reference_frames(program, env, size, work):
    """The headless frames of the menu and of the map after a tap on Play, at `size`."""
    touches = os.path.join(work, "play.txt")
    with open(touches, "w") as out:
        out.write("62 began %d %d\n63 ended %d %d\n" % (PLAY + PLAY))
    menu = os.path.join(work, "headless-menu.png")
    level_map = os.path.join(work, "headless-map.png")
    return subprocess.Popen([program, "--headless", "--size", "%dx%d" % size, "--frames", "100",
                             "--touches", touches, "--shot", "61:" + menu, "--screenshot", level_map],
                            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True), menu, level_map


def best_shift(moved, still, shifts, band):
    """Of `shifts` (rows the content moved up), the one under which `moved` matches `still`
    best over the rows of `band`, with its share of differing pixels."""
    top, bottom = band
    scores = []
    for shift in shifts:
        rows_a = moved.rows[top:bottom - shift]
        rows_b = still.rows[top + shift:bottom]
        score = pictures.difference(pictures.Picture(moved.width, len(rows_a), rows_a),
                                    pictures.Picture(still.width, len(rows_b), rows_b))
        scores.append((score, shift))
    return min(scores)


def play(program, work):
    xvfb, wm, env = start_display(work)
    game = None
    try:
        data = os.path.join(work, "data")
        env.update(XDG_DATA_HOME=data, XDG_CACHE_HOME=os.path.join(work, "cache"), ALSOFT_DRIVERS="null")
        # The window system's libraries unload themselves when the window closes, so what they
        # leave has no module left for the leak report's suppressions to name; leaks are the
        # headless tests' business.
        env["ASAN_OPTIONS"] = re.sub(r"detect_leaks=\d", "", env.get("ASAN_OPTIONS", "")) + ":detect_leaks=0"
        # The headless frames of the screens, at the size the window should take, are drawn
        # while the windowed game starts.
        _, _, area_width, area_height = work_area(env)
        fit = min(area_width * WORK_AREA_SHARE / ASKED[0], area_height * WORK_AREA_SHARE / ASKED[1])
        expected = (int(ASKED[0] * fit + 0.5), int(ASKED[1] * fit + 0.5))
        headless_env = dict(env)
        headless_env.pop("DISPLAY")
        headless_env["XDG_DATA_HOME"] = os.path.join(work, "headless-data")
        reference, menu_path, map_path = reference_frames(program, headless_env, expected, work)
        game_log = open(os.path.join(work, "game.log"), "w")
        game = subprocess.Popen([program, "--windowed"], env=env, stdout=game_log, stderr=subprocess.STDOUT)

        # 1. The window fills the work area at the game's shape, leaving room for its frame.
        step("the game starts")
        window = Window(env, find_window(env, game), work)
        width, height = window_size(env, window.id)
        check((width, height) == expected,
              "a %dx%d work area gives a %dx%d window, not %dx%d"
              % (area_width, area_height, width, height, expected[0], expected[1]))
        step("the window shows")
        _, errors = reference.communicate(timeout=120)
        check(reference.returncode == 0, "the headless run failed: " + errors[-2000:])
        menu, level_map = pictures.read_png(menu_path), pictures.read_png(map_path)
        scale = width / DESIGN_WIDTH
        play_at = (PLAY[0] * scale, height - PLAY[1] * scale)
        # Play and what surrounds it: hidden while the menu loads, which changes little else.
        play_box = (int(play_at[0] - 100 * scale), int(play_at[1] - 50 * scale), int(200 * scale), int(100 * scale))

        step("the headless frames are drawn")
        # 2. The menu, then a click on Play opens the map.
        window.wait_for("the menu", menu)
        window.wait_for("Play on the menu", menu, region=play_box)
        # A press the window loses before it ends (the window is minimised while the button is
        # held) is no tap: the menu stays when the button is let go away from Play.
        window.activate()
        window.xdotool("mousemove", "--window", window.id, str(int(play_at[0])), str(int(play_at[1])), "mousedown", "1")
        time.sleep(0.3)
        window.xdotool("windowminimize", "--sync", window.id)
        time.sleep(0.5)
        window.activate()
        window.xdotool("mousemove", "--window", window.id, "5", "5")
        window.xdotool("mouseup", "1")
        time.sleep(1.5)
        # The window shows nothing until the game draws again after the restore: wait for it.
        window.wait_for("the menu after a press lost with the focus (not the map)", menu, timeout=20)

        step("a press the window lost was no tap")
        # A press beside Play that moves onto it at once (before the game's next frame) began
        # beside it, and is no tap on Play when let go there.
        for attempt in range(3):
            window.xdotool("mousemove", "--window", window.id, "5", "5", "mousedown", "1",
                           "mousemove", "--window", window.id, str(int(play_at[0])), str(int(play_at[1])))
            time.sleep(0.3)
            window.xdotool("mouseup", "1")
            time.sleep(1.5)
            still = window.capture().scaled(menu.width, menu.height)
            check(pictures.difference(still, menu) <= MATCH,
                  "a press that began beside Play and was let go on it opened the map (%.1f%% of "
                  "pixels differ from the menu)" % (100 * pictures.difference(still, menu)))

        step("a quick press beside Play was no tap on it")
        window.activate()
        window.click(*play_at)
        window.wait_for("the level map", level_map)

        step("Play opened the map")
        # 3. A drag scrolls the map (level 1 stands at its top): pressed, moved up a third of the
        #    window, held still, released.
        x = width // 2
        start = height * 3 // 4
        window.xdotool("mousemove", "--window", window.id, str(x), str(start), "mousedown", "1")
        distance = height // 3
        for part in range(1, 7):
            window.xdotool("mousemove", "--window", window.id, str(x), str(start - distance * part // 6))
            time.sleep(0.05)
        time.sleep(0.5)
        window.xdotool("mouseup", "1")
        time.sleep(0.5)
        scrolled = window.capture("window-map-scrolled").scaled(level_map.width, level_map.height)
        # The top bar and the back button stay; the band between them moved with the finger.
        band = (height // 8, height * 7 // 8)
        # (Sparkles and clouds move on their own, so the match is looser than a still screen's.)
        score, shift = best_shift(scrolled, level_map, range(0, height // 2, 4), band)
        unmoved, _ = best_shift(scrolled, level_map, [0], band)
        check(abs(shift - distance) <= distance // 5 and score < unmoved / 2,
              "the map moved %d rows (%.1f%% differ, %.1f%% unmoved) for a drag of %d"
              % (shift, 100 * score, 100 * unmoved, distance))

        step("the drag scrolled the map")
        # An Escape still held when the window is minimised is no back key: when the window is
        # back, the map is still there while the key is held.
        window.activate()
        shown = window.capture().scaled(level_map.width, level_map.height)
        window.xdotool("keydown", "Escape")
        time.sleep(0.3)
        window.xdotool("windowminimize", "--sync", window.id)
        time.sleep(0.5)
        window.activate()
        time.sleep(1.5)
        try:
            window.wait_for("the map while Escape is held after the restore (not the menu)", shown, timeout=20)
        finally:
            window.xdotool("keyup", "Escape")

        step("an Escape the window lost was no back key")
        # 4. Escape is the back key: the map's back button leads to the menu.
        window.activate()
        window.xdotool("key", "Escape")
        window.wait_for("the menu after Escape", menu)

        step("Escape went back to the menu")
        # 5. A wider window letterboxes the game; clicks follow the letterbox.
        wide = min(area_width - 40, width * 2)
        window.xdotool("windowsize", "--sync", window.id, str(wide), str(height))
        time.sleep(0.5)
        new_width, new_height = window_size(env, window.id)
        check(new_width > width * 3 // 2, "the window was not widened: %dx%d" % (new_width, new_height))
        inner = new_height * width / height
        left = int((new_width - inner) / 2)
        box = (left, 0, int(inner), new_height)
        window.wait_for("the menu letterboxed", menu, crop=box)
        window.wait_for("Play on the letterboxed menu", menu, crop=box, region=play_box)
        letterboxed = window.capture("window-menu-letterboxed")
        # The game stands in the middle at its shape; the bars on both sides are plain.
        middle = letterboxed.rows[new_height // 2]
        bar_colour = middle[0]
        drawn = [x for x, pixel in enumerate(middle) if pixel != bar_colour]
        check(drawn and abs(drawn[0] - left) <= 2 and abs(drawn[-1] + 1 - (left + inner)) <= 2,
              "the game is drawn over columns %s..%s of %d, not %d..%d"
              % (drawn[0] if drawn else None, drawn[-1] if drawn else None, new_width, left, left + inner))
        for x0, x1 in ((0, drawn[0]), (drawn[-1] + 1, new_width)):
            bar = {pixel for row in letterboxed.rows for pixel in row[x0:x1]}
            check(bar == {bar_colour}, "a bar beside the game is not plain: %d colours" % len(bar))
        box = (drawn[0], 0, drawn[-1] + 1 - drawn[0], new_height)
        window.activate()
        window.click(left + PLAY[0] * inner / DESIGN_WIDTH, new_height - PLAY[1] * inner / DESIGN_WIDTH)
        window.wait_for("the level map letterboxed", level_map, crop=box)

        step("the letterboxed window took a click")
        # 6. The window manager closes the window: the record is saved and the program ends well.
        record = os.path.join(data, "copper-lark", "UserDefault.settings")
        before = os.stat(record).st_mtime if os.path.exists(record) else None
        closed_at = time.time()
        window.activate()
        window.xdotool("key", "--clearmodifiers", "alt+F4")
        try:
            status = game.wait(timeout=20)
        except subprocess.TimeoutExpired:
            raise Failure("the game did not end when its window was closed")
        check(status == 0, "the game ended with status %d when its window was closed" % status)
        check(os.path.exists(record), "the player record was not saved on close")
        check(before is None or os.stat(record).st_mtime >= closed_at - 1, "the player record was not saved on close")
        with open(record, "rb") as saved:
            check(b"_user" in saved.read(), "the saved settings hold no player record")
        step("the window closed")
    finally:
        if game and game.poll() is None:
            game.kill()
            game.wait()
        for process in (wm, xvfb):
            process.terminate()
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    program = os.path.abspath(sys.argv[1])
    if shutil.which("Xvfb") is None:
        print("SKIPPED: Xvfb is not installed (tools/setup.sh installs it), so no window can be tested")
        return SKIP
    missing = [tool for tool in ("xdotool", "xwd", "xprop", "openbox") if shutil.which(tool) is None]
    if missing:
        print("FAILED: missing %s; tools/setup.sh installs them" % ", ".join(missing))
        return 1
    work = tempfile.mkdtemp(prefix="windowed-play-")
    started = time.time()
    try:
        play(program, work)
        print("windowed play passed in %.1f s" % (time.time() - started))
        return 0
    except Failure as failure:
        print("FAILED: %s" % failure)
        for line in open(os.path.join(work, "game.log"), errors="replace").readlines()[-20:] if os.path.exists(os.path.join(work, "game.log")) else []:
            print("  game: " + line.rstrip())
        return 1
    finally:
        if len(sys.argv) > 2:
            shutil.copytree(work, sys.argv[2], dirs_exist_ok=True)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
