#!/usr/bin/env python3
"""Writes the level sources of resources/levels from the level plan below.

The committed sources are the readable files this script writes; a designer may edit them by
hand afterwards (rerunning the script overwrites them). Score targets are not written here:
level_bot measures them into resources/levels/targets.txt.

    python3 tools/level_bot/generate_levels.py [--count N]
"""
import argparse
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "levels")
LOCATION_SIZE = 20
FULL = ["." * 9] * 9

# --- filling colours without lines --------------------------------------------------------------

def makes_line(grid, c, r, colour):
    """True when `colour` at (c, r) would complete a line of three with placed balls."""
    def at(cc, rr):
        if 0 <= rr < len(grid) and 0 <= cc < len(grid[0]):
            return grid[rr][cc]
        return None
    for dc, dr in ((1, 0), (0, 1)):
        run = 1
        for sign in (1, -1):
            k = 1
            while at(c + sign * dc * k, r + sign * dr * k) == colour:
                run += 1
                k += 1
        if run >= 3:
            return True
    return False


def fill(tiles, colours, fixed, rng, ball_cells=".jJpdmyn"):
    """A colour per ball cell of `tiles`: the fixed cells as given ({(c, r): token}), the others
    drawn so that no line of three stands at the start. Cells that hold no ball get '.'."""
    rows, cols = len(tiles), len(tiles[0])
    grid = [[None] * cols for _ in range(rows)]
    for (c, r), token in fixed.items():
        grid[r][c] = colour_of(token)
    for r in range(rows):
        for c in range(cols):
            if (c, r) in fixed:
                continue
            if tiles[r][c] not in ball_cells:
                continue
            choices = [k for k in range(1, colours + 1) if not makes_line(grid, c, r, k)]
            grid[r][c] = rng.choice(choices)
    for (c, r), token in fixed.items():
        colour = colour_of(token)
        grid[r][c] = None
        assert not makes_line(grid, c, r, colour), ("fixed cell makes a line", c, r)
        grid[r][c] = colour
    out = []
    for r in range(rows):
        row = []
        for c in range(cols):
            if (c, r) in fixed:
                row.append(fixed[(c, r)])
            elif grid[r][c] is None:
                row.append(".")
            else:
                row.append(str(grid[r][c]))
        out.append(row)
    return out


def colour_of(token):
    if token.isdigit():
        return int(token)
    if len(token) == 2 and token[1].isdigit():
        return int(token[1])
    return token  # a colourless piece never lines up with colours


# --- one level ----------------------------------------------------------------------------------

class Level:
    def __init__(self, number, title, kind, moves=None, colours=5, tiles=None, **params):
        self.number = number
        self.title = title
        self.kind = kind
        self.moves = moves
        self.colours = colours
        self.tiles = tiles or FULL
        self.params = params  # further "key: value" lines, in order
        self.balls = None
        self.tutorial = None
        self.hints = []

    def text(self):
        lines = ["# Level %d: %s" % (self.number, self.title), "type: %s" % self.kind]
        if self.moves is not None:
            lines.append("moves: %d" % self.moves)
        lines.append("colours: %d" % self.colours)
        for key, value in self.params.items():
            lines.append("%s: %s" % (key, value))
        for i, (a, b) in enumerate(self.hints):
            lines.append("hint%d: %d,%d %d,%d" % (i + 1, a[0], a[1], b[0], b[1]))
        lines.append("")
        lines.append("tiles:")
        lines += ["  " + row for row in self.tiles]
        for key, grid in (("balls", self.balls), ("tutorial", self.tutorial)):
            if grid:
                lines.append("")
                lines.append(key + ":")
                lines += ["  " + " ".join("%-2s" % t for t in row).rstrip() for row in grid]
        return "\n".join(lines) + "\n"


def tutorial_level(number, title, kind, moves, colours, fixed, hints, tiles=None, **params):
    level = Level(number, title, kind, moves, colours, tiles, **params)
    rng = random.Random(number * 7919)
    level.tutorial = fill(level.tiles, colours, fixed, rng)
    level.hints = hints
    return level

# --- the plan -----------------------------------------------------------------------------------

def first_levels():
    A, B, C, D = "1", "2", "3", "4"
    levels = []
    # 1: a swap makes a line of three (twice).
    levels.append(tutorial_level(1, "swap two balls to make a line", "move", 12, 4,
        {(2, 6): A, (4, 6): A, (3, 5): A, (3, 6): B, (7, 4): C, (7, 6): C, (6, 5): C, (7, 5): D},
        [((3, 5), (3, 6)), ((6, 5), (7, 5))]))
    # 2: four in a row make a line ball, which fires when it is matched.
    levels.append(tutorial_level(2, "four in a row make a line ball", "move", 15, 4,
        {(3, 3): A, (3, 4): A, (3, 6): A, (4, 5): A, (3, 5): B, (2, 4): A, (2, 5): A, (2, 6): C,
         (3, 0): B, (3, 1): C, (3, 2): D, (1, 4): B, (1, 5): C, (4, 4): B, (2, 3): B},
        [((4, 5), (3, 5)), ((3, 6), (2, 6))]))
    # 3: an L or T of five makes a bomb.
    levels.append(tutorial_level(3, "an L of five makes a bomb", "move", 15, 4,
        {(1, 3): A, (3, 3): A, (2, 4): A, (2, 5): A, (2, 2): A, (2, 3): B, (3, 6): A, (4, 6): A,
         (2, 6): C, (3, 4): B, (3, 5): C, (1, 6): B, (1, 2): C, (3, 2): C},
        [((2, 2), (2, 3)), ((2, 5), (2, 6))]))
    # 4: jelly under the balls: clear every jelly cell.
    tiles4 = ["_.......", "........", "........", "jjj.....", "jjj.....", "jjj.....", "........",
              "........", "........"]
    tiles4 = [row + "." if len(row) < 9 else row for row in tiles4]
    tiles4[0] = "........."
    levels.append(tutorial_level(4, "clear the jelly", "clear", 18, 4,
        {(0, 3): A, (0, 5): A, (1, 4): A, (0, 4): B, (1, 3): C, (1, 5): C, (2, 4): C, (2, 3): D, (2, 5): D},
        [((1, 4), (0, 4)), ((2, 4), (1, 4))], tiles=tiles4))
    # 5: bring the ingredients down.
    level5 = Level(5, "bring the acorns down", "ingrid", 20, 4, FULL, ingredients="2")
    level5.balls = fill(FULL, 4, {(2, 0): "I", (6, 0): "I"}, random.Random(5))
    level5.balls = [[t if t in ("I",) else "." for t in row] for row in level5.balls]
    levels.append(level5)
    # 6: stones break when a line forms next to them.
    tiles6 = [".........", ".........", ".........", ".###.###.", ".........", ".........",
              ".........", ".........", "........."]
    levels.append(tutorial_level(6, "break the stones beside a line", "collect", 20, 5,
        {(2, 1): A, (1, 2): A, (3, 2): A, (2, 2): B},
        [((2, 1), (2, 2))], tiles=tiles6, goal_obstacle="blocked 6"))
    # 7: two special balls swapped together fire at once.
    levels.append(tutorial_level(7, "swap two special balls together", "move", 15, 5,
        {(3, 4): "h1", (4, 4): "v2"}, [((3, 4), (4, 4))]))
    # 8: collect a colour.
    levels.append(tutorial_level(8, "collect the blue balls", "collect", 18, 5,
        {(4, 3): A, (4, 5): A, (3, 4): A, (4, 4): B},
        [((3, 4), (4, 4))], goal_colour="1 25"))
    # 9: a race against the clock.
    levels.append(Level(9, "score before the time runs out", "time", None, 4, FULL, time=60))
    # 10: anti-move cells keep their ball in place until a line forms next to them.
    tiles10 = [".........", ".........", ".........", ".........", "aaa...aaa", ".........",
               ".........", ".........", "........."]
    levels.append(tutorial_level(10, "ropes hold a ball in place", "move", 18, 5,
        {(5, 7): A, (4, 5): A, (4, 6): A, (4, 7): B},
        [((5, 7), (4, 7))], tiles=tiles10))
    return levels


def write_levels(levels):
    os.makedirs(ROOT, exist_ok=True)
    for level in levels:
        with open(os.path.join(ROOT, "level_%03d.txt" % level.number), "w") as out:
            out.write(level.text())
    count = len(levels)
    with open(os.path.join(ROOT, "locations.txt"), "w") as out:
        out.write("# Map locations in map order: id, first level, last level, lock (1: locked)\n")
        for i, first in enumerate(range(1, count + 1, LOCATION_SIZE)):
            out.write("%d %d %d 0\n" % (i + 1, first, min(count, first + LOCATION_SIZE - 1)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--count", type=int, default=260)
    args = parser.parse_args()
    levels = first_levels()
    levels = [l for l in levels if l.number <= args.count]
    write_levels(levels)


if __name__ == "__main__":
    main()
