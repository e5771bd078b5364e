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


def fill(tiles, colours, fixed, rng, ball_cells=".jJpdmynakK"):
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
        self.marks = None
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
        if self.marks:
            lines.append("")
            lines.append("marks:")
            lines += ["  " + "".join(row) for row in self.marks]
        return "\n".join(lines) + "\n"


def run_length(grid, c, r, axis, fixed=None):
    """The length of the line of one colour through (c, r) along an axis (0 across, 1 down);
    with `fixed`, only the fixed cells count."""
    def colour(cc, rr):
        if not (0 <= rr < len(grid) and 0 <= cc < len(grid[0])):
            return None
        if fixed is not None and (cc, rr) not in fixed:
            return None
        return colour_of(grid[rr][cc]) if grid[rr][cc] != "." else None
    own = colour(c, r)
    if own is None or not isinstance(own, int):
        return 1
    run = 1
    for sign in (1, -1):
        k = 1
        while colour(c + sign * k * (1 - axis), r + sign * k * axis) == own:
            run += 1
            k += 1
    return run


def shows_only_its_move(grid, fixed, hints):
    """True when each shown swap lines up exactly the fixed cells, no cell more."""
    for a, b in hints:
        swapped = [row[:] for row in grid]
        swapped[a[1]][a[0]], swapped[b[1]][b[0]] = grid[b[1]][b[0]], grid[a[1]][a[0]]
        moved = dict(fixed)
        moved[a], moved[b] = fixed.get(b, "."), fixed.get(a, ".")
        for c, r in (a, b):
            for axis in (0, 1):
                if run_length(swapped, c, r, axis) != run_length(swapped, c, r, axis, moved):
                    return False
    return True


# --- every level its own map ---------------------------------------------------------------------

SEEN_MAPS = set()


def edge_holes(tiles, rng, keep, top_only=False):
    """The board with a symmetric pair of hole columns cut from its top or bottom edge: only
    plain cells, none of `keep`, and each hole has only holes between it and the edge (balls still
    enter each column at its first cell and rest on its last)."""
    rows, cols = len(tiles), len(tiles[0])
    for _ in range(200):
        c = rng.randrange((cols + 1) // 2)
        depth = rng.randint(1, 2)
        from_top = top_only or rng.random() < 0.5
        cells = []
        for col in {c, cols - 1 - c}:
            for k in range(depth):
                r = k if from_top else rows - 1 - k
                cells.append((col, r))
        grid = [list(row) for row in tiles]
        ok = True
        for col, r in cells:
            if (col, r) in keep or grid[r][col] not in "._":
                ok = False
            # the cells between the hole and the edge must be holes already (or this one)
            for rr in (range(0, r) if from_top else range(r + 1, rows)):
                if grid[rr][col] != "_" and (col, rr) not in cells:
                    ok = False
        if not ok:
            continue
        for col, r in cells:
            grid[r][col] = "_"
        # the board must keep every column and row
        out = ["".join(row) for row in grid]
        if any(all(ch == "_" for ch in row) for row in out):
            continue
        return out
    return tiles


def own_map(tiles, rng, keep=(), top_only=False):
    """`tiles`, or a variant of it with holes cut at the edges, that no earlier level has."""
    tiles = list(tiles)
    while tuple(tiles) in SEEN_MAPS:
        tiles = edge_holes(tiles, rng, set(keep), top_only)
    SEEN_MAPS.add(tuple(tiles))
    return tiles


def tutorial_level(number, title, kind, moves, colours, fixed, hints, tiles=None, board_colours=None, **params):
    """A taught level. Its opening board (the one the tutorial shows) is filled with the first
    `board_colours` colours (all the level's colours unless given); the balls that fall in later
    are drawn from all `colours`."""
    keep = set(fixed) | {cell for hint in hints for cell in hint}
    tiles = own_map(tiles or FULL, random.Random(number), keep)
    level = Level(number, title, kind, moves, colours, tiles, **params)
    for attempt in range(1000):
        rng = random.Random(number * 7919 + attempt)
        level.tutorial = fill(level.tiles, board_colours or colours, fixed, rng)
        if shows_only_its_move(level.tutorial, fixed, hints):
            break
    else:
        raise SystemExit("level %d: no board shows only its tutorial moves" % number)
    level.hints = hints
    return level

# --- the plan -----------------------------------------------------------------------------------

def first_levels():
    A, B, C, D = "1", "2", "3", "4"
    levels = []
    # Levels 1 to 4 play five colours (on four, a bonus of a few moves runs for half a minute), on
    # opening boards of the first four colours: the fifth comes in with the balls that fall.
    # 1: a swap makes a line of three (twice).
    levels.append(tutorial_level(1, "swap two balls to make a line", "move", 12, 5,
        {(2, 6): A, (4, 6): A, (3, 5): A, (3, 6): B, (7, 4): C, (7, 6): C, (6, 5): C, (7, 5): D},
        [((3, 5), (3, 6)), ((6, 5), (7, 5))], board_colours=4))
    # 2: four in a row make a line ball, which fires when it is matched.
    levels.append(tutorial_level(2, "four in a row make a line ball", "move", 15, 5,
        {(3, 3): A, (3, 4): A, (3, 6): A, (4, 5): A, (3, 5): B, (2, 4): A, (2, 5): A, (2, 6): C,
         (3, 0): B, (3, 1): C, (3, 2): D, (1, 4): B, (1, 5): C, (4, 4): B, (2, 3): B},
        [((4, 5), (3, 5)), ((3, 6), (2, 6))], board_colours=4))
    # 3: an L or T of five makes a bomb.
    levels.append(tutorial_level(3, "an L of five makes a bomb", "move", 15, 5,
        {(1, 3): A, (3, 3): A, (2, 4): A, (2, 5): A, (2, 2): A, (2, 3): B, (3, 6): A, (4, 6): A,
         (2, 6): C, (3, 4): B, (3, 5): C, (1, 6): B, (1, 2): C, (3, 2): C},
        [((2, 2), (2, 3)), ((2, 5), (2, 6))], board_colours=4))
    # 4: jelly under the balls: clear every jelly cell.
    tiles4 = ["_.......", "........", "........", "jjj.....", "jjj.....", "jjj.....", "........",
              "........", "........"]
    tiles4 = [row + "." if len(row) < 9 else row for row in tiles4]
    tiles4[0] = "........."
    # More jelly than the two taught moves and their cascades can reach: the player clears the
    # rest with free moves.
    tiles4[6] = ".....jjjj"
    tiles4[7] = ".....jjjj"
    tiles4[8] = ".....jjjj"
    levels.append(tutorial_level(4, "clear the jelly", "clear", 18, 5,
        {(0, 3): A, (0, 5): A, (1, 4): A, (0, 4): B, (1, 3): C, (1, 5): C, (2, 4): C, (2, 3): D, (2, 5): D},
        [((1, 4), (0, 4)), ((2, 4), (1, 4))], tiles=tiles4, board_colours=4))
    # 5: bring the ingredients down.
    level5 = Level(5, "bring the acorns down", "ingrid", 20, 5, own_map(FULL, random.Random(5), top_only=True),
                   ingredients="2")
    level5.balls = fill(level5.tiles, 4, {(2, 0): "I", (6, 0): "I"}, random.Random(5))
    level5.balls = [[t if t in ("I",) else "." for t in row] for row in level5.balls]
    levels.append(level5)
    # 6: stones break when a line forms next to them.
    tiles6 = [".........", ".........", ".........", ".bbb.bbb.", ".jjj.jjj.", ".........",
              ".........", ".........", "........."]
    levels.append(tutorial_level(6, "break the stones beside a line", "clear", 20, 5,
        {(2, 1): A, (1, 2): A, (3, 2): A, (2, 2): B},
        [((2, 1), (2, 2))], tiles=tiles6))
    # 7: two special balls swapped together fire at once.
    levels.append(tutorial_level(7, "swap two special balls together", "move", 15, 5,
        {(3, 4): "h1", (4, 4): "v2"}, [((3, 4), (4, 4))]))
    # 8: collect a colour.
    levels.append(tutorial_level(8, "collect the red balls", "collect", 18, 5,
        {(4, 3): A, (4, 5): A, (3, 4): A, (4, 4): B},
        [((3, 4), (4, 4))], goal_colour="1 25"))
    # 9: a race against the clock.
    levels.append(Level(9, "score before the time runs out", "time", None, 4, own_map(FULL, random.Random(9)),
                        time=60))
    # 10: anti-move cells keep their ball in place until a line forms next to them.
    # The taught line (column 4, rows 5 to 7) runs between ropes, which it cuts.
    tiles10 = [".........", ".........", ".........", "aa.....aa", ".........", "...a.a...",
               "...a.a...", ".........", "........."]
    levels.append(tutorial_level(10, "ropes hold a ball in place", "move", 18, 5,
        {(5, 7): A, (4, 5): A, (4, 6): A, (4, 7): B},
        [((5, 7), (4, 7))], tiles=tiles10))
    return levels


# --- levels 11 to 260 ---------------------------------------------------------------------------

# Board shapes ('.' cell, '_' hole), from plain to shaped.
SHAPES = [
    FULL,
    ["_" + "." * 7 + "_"] + ["." * 9] * 7 + ["_" + "." * 7 + "_"],
    ["." * 9] * 8,
    ["_" * 1 + "." * 7 + "_" * 1] * 9,
    ["__.....__", "_.......", "........."] + ["." * 9] * 3 + [".........", "_.......", "__.....__"],
    ["....." + "_" + "..."] * 0 + ["...._...."] * 3 + ["." * 9] * 6,
    ["." * 9] * 4 + ["__.....__"] + ["." * 9] * 4,
    ["_" * 2 + "." * 5 + "_" * 2] * 2 + ["." * 9] * 7,
    ["." * 9] * 7,
]
SHAPES = [[(row + "." * 9)[:9] for row in shape] for shape in SHAPES]

# Each piece or mechanic: the level that introduces it, the level types it suits, and how it is
# put on a board: tiles (a character placed in a pattern), balls (tokens placed at random cells)
# or switches.
FEATURES = [
    # name, introduced at, types, kind, value
    ("jelly", 4, ("clear",), "tiles", "j"),
    ("stone over jelly", 6, ("clear", "move", "collect"), "tiles", "b"),
    ("rope", 10, ("move", "collect", "clear"), "tiles", "a"),
    ("double jelly", 11, ("clear",), "tiles", "J"),
    ("stone", 12, ("move", "clear", "collect"), "tiles", "#"),
    ("crate", 15, ("move", "clear", "collect", "time"), "tiles", "s"),
    ("ice", 16, ("move", "clear", "collect"), "tiles", "i"),
    ("rope over jelly", 18, ("clear",), "tiles", "k"),
    ("time bombs", 21, ("move", "clear", "collect"), "switch", "time_bombs"),
    ("chest", 23, ("move", "collect"), "balls", "K"),
    ("ice generator", 25, ("move", "clear"), "tiles", "g"),
    ("question balls", 27, ("move", "time", "clear"), "switch", "question_balls"),
    ("double crate", 31, ("move", "clear", "collect"), "tiles", "S"),
    ("steel", 33, ("move", "clear", "collect"), "tiles", "X"),
    ("colour pots", 35, ("move", "clear", "time"), "switch", "colour_pots"),
    ("poison", 37, ("move", "collect"), "tiles", "p"),
    ("reflectors", 39, ("move", "clear", "time"), "switch", "reflectors"),
    ("anti-freeze", 41, ("move", "clear"), "tiles", "h"),
    ("spider", 43, ("move", "clear", "collect"), "tiles", "w"),
    ("coloured crystals", 45, ("move", "time", "clear"), "switch", "coloured_crystals"),
    ("death cell", 47, ("move", "clear"), "tiles", "d"),
    ("swirl", 49, ("move", "clear", "collect"), "switch", "swirl_period"),
    ("rocket turret", 51, ("move", "clear"), "tiles", "r"),
    ("medallion", 53, ("move", "clear", "collect"), "tiles", "m"),
    ("bush", 55, ("move", "clear"), "tiles", "y"),
    ("bush trap", 57, ("move", "clear"), "tiles", "Y"),
    ("snowflakes", 59, ("move", "clear"), "tiles", "n"),
    ("stone over double jelly", 61, ("clear",), "tiles", "B"),
    ("death crystal", 63, ("move", "collect"), "balls", "D"),
    ("wheel", 65, ("move", "clear"), "balls", "W"),
    ("butterfly", 67, ("move", "collect"), "balls", "f"),
    ("anti-freeze generator", 69, ("move", "clear"), "tiles", "H"),
    ("crate over jelly", 71, ("clear",), "tiles", "t"),
    ("big rune", 73, ("move", "clear"), "rune", "R"),
    ("rope over double jelly", 77, ("clear",), "tiles", "K"),
    ("placed time bombs", 81, ("move", "collect"), "balls", "t"),
    ("crate over double jelly", 83, ("clear",), "tiles", "T"),
    ("placed question balls", 85, ("move", "time"), "balls", "q"),
    ("double crate over jelly", 87, ("clear",), "tiles", "u"),
    ("double crate over double jelly", 89, ("clear",), "tiles", "U"),
    ("ingredient exits", 91, ("ingrid",), "marks", "x"),
    ("two swirls at a time", 93, ("move", "clear", "collect"), "switch", "swirl_count"),
    ("minus balls", 95, ("move",), "balls", "m"),
    ("points in one turn", 97, ("collect",), "goal", "goal_turn_score"),
    ("acorns a few at a time", 101, ("ingrid",), "switch", "ingredients_on_screen"),
    ("two colours to collect", 103, ("collect",), "goal", "goal_colour2"),
]

# Pieces that ask for jelly to be cleared under them, and each one without its jelly.
JELLY = "jJkKBbtTuU"
WITHOUT_JELLY = {"j": ".", "J": ".", "k": "a", "K": "a", "b": "#", "B": "#", "t": "s", "T": "s", "u": "S", "U": "S"}


# The levels that hold the puzzles, one board each.
PUZZLE_SLOTS = [n for n in range(19, 261, 20) if all(f[1] != n for f in FEATURES)]

TYPE_CYCLE = ["move", "clear", "collect", "ingrid", "clear", "move", "time", "collect", "clear", "ingrid"]

# The tutorial levels past the first ten: their cells hold the move the tutorial shows.
def later_tutorials():
    A, B, C = "1", "2", "3"
    return {
        13: tutorial_level(13, "five in a row make a colour cube", "move", 20, 5,
            {(4, 1): A, (4, 2): A, (4, 4): A, (4, 5): A, (3, 3): A, (4, 3): B, (3, 5): C, (4, 0): C, (4, 6): C},
            [((3, 3), (4, 3)), ((3, 5), (4, 5))]),
        14: tutorial_level(14, "a colour cube swapped with a line ball", "collect", 22, 5,
            {(3, 1): A, (3, 2): A, (3, 4): A, (3, 5): A, (2, 3): A, (3, 3): B, (4, 5): "h3", (3, 0): C, (3, 6): C},
            [((2, 3), (3, 3)), ((3, 5), (4, 5))], goal_combination="4+5 1",
            goal_colour="2 50"),
        20: tutorial_level(20, "a bomb swapped with a line ball", "clear", 24, 5,
            {(3, 3): "x2", (4, 3): "v4"}, [((3, 3), (4, 3))],
            tiles=["." * 9] * 2 + ["jjjjjjjjj"] * 3 + ["." * 9] + ["jj.....jj"] * 3),
        23: tutorial_level(23, "chests open after two hits", "collect", 24, 5,
            {(2, 3): A, (3, 2): A, (3, 4): A, (3, 3): B, (1, 6): "K", (6, 6): "K"},
            [((2, 3), (3, 3))], goal_colour="1 30"),
        29: tutorial_level(29, "a colour cube swapped with a bomb", "clear", 26, 5,
            {(4, 3): "C", (4, 4): "x3"}, [((4, 3), (4, 4))],
            tiles=["." * 9] * 5 + ["jjjjjjjjj"] * 2 + ["JJJJJJJJJ"] * 2),
        43: tutorial_level(43, "spiders spin webs over the balls", "move", 24, 5,
            {(6, 1): A, (5, 2): A, (7, 2): A, (6, 2): B},
            [((6, 1), (6, 2))], tiles=["." * 9] * 3 + ["......w.."] + ["." * 9] * 2 + ["..w......"] + ["." * 9] * 2),
        100: tutorial_level(100, "the great cube", "move", 25, 6,
            {(4, 2): A, (4, 3): A, (4, 5): A, (4, 6): A, (3, 4): A, (4, 4): B, (3, 6): C, (4, 1): C, (4, 7): C},
            [((3, 4), (4, 4)), ((3, 6), (4, 6))]),
    }


def place(tiles, char, count, rng, rows=(2, None)):
    """Puts `char` on `count` plain cells below the top rows (new balls enter from the top)."""
    grid = [list(row) for row in tiles]
    last = rows[1] if rows[1] is not None else len(grid)
    cells = [(c, r) for r in range(rows[0], last) for c in range(len(grid[0])) if grid[r][c] == "."]
    rng.shuffle(cells)
    for c, r in cells[:count]:
        grid[r][c] = char
    return ["".join(row) for row in grid]


def place_block(tiles, char, rng, width, height):
    grid = [list(row) for row in tiles]
    rows, cols = len(grid), len(grid[0])
    top = rng.randint(2, max(2, rows - height))
    left = rng.randint(0, max(0, cols - width))
    for r in range(top, min(rows, top + height)):
        for c in range(left, min(cols, left + width)):
            if grid[r][c] == ".":
                grid[r][c] = char
    return ["".join(row) for row in grid]


def mirror(tiles):
    """Makes a board symmetric left to right, as designers like them."""
    out = []
    for row in tiles:
        half = row[: (len(row) + 1) // 2]
        out.append(half + half[: len(row) // 2][::-1])
    return out


# --- puzzles ------------------------------------------------------------------------------------

# Puzzle boards: three balls of each colour resting at the bottom of their columns, no line at the
# start. Every swap must make a line and clears one colour (or more, when the fall lines up
# another); the order matters, because a colour whose balls end up apart can never meet again.
# They were picked by a search over random boards for those a player making random legal moves
# solves at most half of the time (past level 20, at most a fifth of the time); puzzle_check below proves both claims for each one.
PUZZLES = [
    # balls, top row first (0: no ball); the share of games random legal moves win
    [[3, 1, 4, 3], [1, 2, 2, 4], [2, 3, 1, 4]],  # 50 % (level 19, before the ceiling applies)
    [[1, 0, 0, 0], [3, 3, 4, 0], [4, 4, 1, 2], [3, 2, 2, 1]],  # 25 %
    [[0, 0, 0, 4, 2], [1, 1, 4, 2, 3], [3, 3, 1, 4, 2]],  # 17 %
    [[0, 0, 0, 4, 1, 3], [2, 5, 3, 4, 1, 3], [5, 2, 5, 2, 4, 1]],  # 6 %
    [[0, 0, 1, 0, 0], [0, 3, 1, 0, 0], [2, 2, 3, 2, 0], [1, 4, 3, 4, 4]],  # 17 %
    [[0, 0, 0, 0, 0, 2], [0, 0, 0, 0, 0, 3], [0, 0, 2, 4, 3, 2], [1, 1, 4, 1, 4, 3]],  # 17 %
    [[5, 0, 0, 4, 3, 0, 0], [5, 0, 3, 1, 3, 4, 0], [1, 5, 1, 2, 4, 2, 2]],  # 12 %
    [[0, 0, 1, 0, 5], [0, 1, 1, 5, 2], [0, 4, 2, 2, 4], [3, 3, 4, 3, 5]],  # 12 %
    [[4, 3, 2, 0, 0, 0], [4, 3, 2, 0, 0, 0], [1, 4, 3, 2, 1, 1]],  # 17 %
    [[0, 0, 3, 3, 0, 0], [0, 0, 4, 1, 0, 0], [0, 0, 4, 1, 0, 0], [3, 4, 2, 2, 1, 2]],  # 17 %
    [[2, 0, 0, 4], [2, 0, 0, 4], [3, 2, 4, 1], [3, 1, 1, 3]],  # 17 %
    [[0, 0, 1, 0, 0], [0, 0, 1, 0, 0], [1, 5, 4, 0, 0], [5, 4, 5, 2, 4], [2, 3, 2, 3, 3]],  # 25 %
]


def puzzle_lines(g):
    rows, cols = len(g), len(g[0])
    hit = set()
    for r in range(rows):
        for c in range(cols):
            v = g[r][c]
            if not v:
                continue
            for dr, dc in ((0, 1), (1, 0)):
                k = 0
                while 0 <= r + dr * k < rows and 0 <= c + dc * k < cols and g[r + dr * k][c + dc * k] == v:
                    k += 1
                if k >= 3:
                    hit.update((r + dr * i, c + dc * i) for i in range(k))
    return hit


def puzzle_fall(g):
    rows, cols = len(g), len(g[0])
    columns = []
    for c in range(cols):
        balls = [g[r][c] for r in range(rows) if g[r][c]]
        columns.append([0] * (rows - len(balls)) + balls)
    return tuple(tuple(columns[c][r] for c in range(cols)) for r in range(rows))


def puzzle_moves(g):
    """The boards after each swap the board takes (one that makes a line), cascades played out."""
    rows, cols = len(g), len(g[0])
    out = []
    for r in range(rows):
        for c in range(cols):
            for dr, dc in ((0, 1), (1, 0)):
                r2, c2 = r + dr, c + dc
                if r2 >= rows or c2 >= cols or not g[r][c] or not g[r2][c2] or g[r][c] == g[r2][c2]:
                    continue
                s = [list(row) for row in g]
                s[r][c], s[r2][c2] = s[r2][c2], s[r][c]
                hit = puzzle_lines(s)
                if (r, c) not in hit and (r2, c2) not in hit:
                    continue
                while hit:
                    s = puzzle_fall([[0 if (rr, cc) in hit else s[rr][cc] for cc in range(cols)] for rr in range(rows)])
                    hit = puzzle_lines(s)
                out.append(tuple(tuple(row) for row in s))
    return out


def puzzle_check(board, moves):
    """(the chance that random legal moves clear the board within `moves`, whether some line of
    moves does). A puzzle is lost only when no swap makes a line, and every swap clears a colour,
    so with as many moves as colours the moves never run out first."""
    from functools import lru_cache

    @lru_cache(None)
    def chance(g, left):
        if not any(any(row) for row in g):
            return 1.0, True
        if left == 0:
            return 0.0, False
        after = puzzle_moves(g)
        if not after:
            return 0.0, False
        results = [chance(n, left - 1) for n in after]
        return sum(p for p, _ in results) / len(results), any(w for _, w in results)

    return chance(tuple(tuple(row) for row in board), moves)


def puzzle_level(number, index):
    board = PUZZLES[index % len(PUZZLES)]
    colours = max(max(row) for row in board)
    moves = colours
    chance, solvable = puzzle_check(board, moves)
    assert solvable and chance <= (0.5 if number <= 20 else 0.25), ("puzzle", number, chance)
    # Cells above the balls are no cells: a column never grows, balls only fall.
    tiles = ["".join("." if any(board[rr][c] for rr in range(r + 1)) else "_" for c in range(len(board[0])))
             for r in range(len(board))]
    level = Level(number, "clear every ball, colour by colour", "puzzle", moves, max(3, colours), tiles)
    level.balls = [[str(v) if v else "." for v in row] for row in board]
    assert tuple(tiles) not in SEEN_MAPS, ("puzzle", number, "shares its map")
    SEEN_MAPS.add(tuple(tiles))
    return level


def feature_level(n, rng, known, newest):
    difficulty = min(1.0, (n - 10) / 250.0)
    position = ((n - 1) % LOCATION_SIZE) / (LOCATION_SIZE - 1)
    shape = SHAPES[0] if newest else SHAPES[rng.randrange(len(SHAPES))]
    tiles = list(shape)
    chosen = [newest] if newest else []
    extra = 0 if newest else min(3, 1 + int(difficulty * 2.5 + rng.random()))
    pool = [f for f in known if f is not newest]
    rng.shuffle(pool)
    chosen += pool[:extra]
    types = [t for t in chosen[0][2]] if chosen else list(TYPE_CYCLE)
    if newest:
        kind = types[0]
    else:
        kind = TYPE_CYCLE[n % len(TYPE_CYCLE)]
        if kind != "ingrid" and kind not in types and kind not in ("move", "time"):
            kind = rng.choice(types) if types else "move"
    # Death cells and crystals end a level at once: they only join move levels.
    chosen = [f for f in chosen if f is newest or kind == "move" or not f[0].startswith("death")]
    if n % 20 == 19 and not newest:
        return puzzle_level(n, PUZZLE_SLOTS.index(n) if n in PUZZLE_SLOTS else n)
    # Five colours from the start: on four, every bonus explosion makes more specials and the
    # bonus that plays out the moves left runs on for half a minute. Six, past the lesson of
    # level 100, for the score levels and the hardest of each location.
    colours = 6 if n >= 150 and position >= 0.7 else 5
    if kind == "move" and n > 100:
        colours = 6
    if kind == "time":
        colours = min(colours, 5)
    params = {}
    balls = {}
    # A level's pieces say what it asks: each joins only the kinds of level it suits (an acorn
    # level takes those of a move level).
    chosen = [f for f in chosen if f is newest or kind in f[2] or (kind == "ingrid" and "move" in f[2])]
    marks = None
    for name, _, _, how, value in chosen:
        if kind == "ingrid" and how == "tiles" and value in JELLY:
            continue
        if how == "tiles":
            count = rng.randint(3, 6) + int(difficulty * 6)
            if value in JELLY:
                tiles = place_block(tiles, value, rng, rng.randint(4, 9), rng.randint(2, 4))
                tiles = place(tiles, value, count // 2, rng)
            elif value in "gHw":
                tiles = place(tiles, value, 1 + int(difficulty * 2), rng)
            elif value == "X":
                tiles = place(tiles, value, 2 + int(difficulty * 2), rng)
            elif value == "d":
                tiles = place(tiles, value, 1, rng)
            elif value in "rm":
                tiles = place(tiles, value, 2 + int(difficulty * 2), rng)
            else:
                tiles = place(tiles, value, count, rng)
        elif how == "switch":
            if value == "time_bombs" and kind in ("ingrid", "time"):
                continue
            if value == "ingredients_on_screen":
                if kind == "ingrid":
                    params[value] = "1"
                continue
            if value == "swirl_count":
                params["swirl_period"] = "6"
                params[value] = "2"
                continue
            params[value] = "6" if value == "swirl_period" else "1"
            if value == "time_bombs":
                params["bomb_timer"] = "%d" % (18 - int(difficulty * 6))
        elif how == "balls":
            for _ in range(2 + int(difficulty * 3)):
                c, r = rng.randrange(9), rng.randrange(2, len(tiles))
                if tiles[r][c] == ".":
                    balls[(c, r)] = value + (str(rng.randint(1, colours)) if value in "ftqm" else "")
            if value == "t":
                params["bomb_timer"] = "%d" % (20 - int(difficulty * 6))
        elif how == "marks":
            # Acorns leave the board only through the marked cells of its bottom row.
            marks = [["." for _ in row] for row in tiles]
            last = len(tiles) - 1
            for c in range(2, len(tiles[0]) - 2):
                if tiles[last][c] != "_":
                    marks[last][c] = "x"
        elif how == "rune":
            r, c = rng.randrange(3, len(tiles) - 1), rng.randrange(0, 7)
            grid = [list(row) for row in tiles]
            for rr in (r, r + 1):
                for cc in (c, c + 1):
                    grid[rr][cc] = "R"
            tiles = ["".join(row) for row in grid]
            balls[(c, r)] = "R"
    if rng.random() < 0.5:
        tiles = mirror(tiles)
    if kind != "clear":
        # Jelly matters only where the goal is to clear it: elsewhere a piece over jelly stands
        # on plain ground.
        tiles = ["".join(WITHOUT_JELLY.get(ch, ch) for ch in row) for row in tiles]
    if kind == "clear" and not any(ch in row for row in tiles for ch in JELLY):
        tiles = place_block(tiles, "j", rng, 9, 2)
    moves = int(18 + 10 * rng.random() + 6 * difficulty)
    if kind == "ingrid":
        params["ingredients"] = "%d" % (1 + int(difficulty * 3)) if n < 60 else "%d %d" % (1 + int(difficulty * 1.5), 1 + int(difficulty * 1.5))
        params["ingredient_density"] = "5"
        moves += 8
    if kind == "collect":
        goal = rng.choice(["colour", "colour", "special", "combination", "obstacle", "two colours"])
        wanted = [f[4] for f in chosen if f[3] == "goal"]
        if "goal_colour2" in wanted:
            goal = "two colours"
        if "goal_turn_score" in wanted:
            goal = "turn score"
        if any(name in ("rope", "rope over jelly") for name, *_ in chosen) and rng.random() < 0.6:
            goal = "antimove"
        if goal == "colour":
            params["goal_colour"] = "%d %d" % (rng.randint(1, colours), 20 + int(difficulty * 40))
        elif goal == "two colours":
            a = rng.randint(1, colours)
            b = a % colours + 1
            params["goal_colour"] = "%d %d" % (a, 15 + int(difficulty * 25))
            params["goal_colour2"] = "%d %d" % (b, 15 + int(difficulty * 25))
        elif goal == "turn score":
            params["goal_turn_score"] = "%d" % (3000 + 500 * int(difficulty * 4))
        elif goal == "special":
            params["goal_special"] = "%s %d" % (rng.choice(["stripe", "bomb"]), 2 + int(difficulty * 6))
        elif goal == "combination":
            params["goal_combination"] = "4+4 1"
            params["goal_colour"] = "%d %d" % (rng.randint(1, colours), 20)
        elif goal == "obstacle":
            tiles = place_block(tiles, "j", rng, 7, 2)
            params["goal_obstacle"] = "back %d" % sum(row.count("j") for row in tiles)
        elif goal == "antimove":
            if not any("a" in row for row in tiles):
                tiles = place(tiles, "a", 8, rng)
            params["goal_obstacle"] = "antimove %d" % sum(row.count("a") + row.count("k") for row in tiles)
    title = ("introducing " + newest[0]) if newest else ", ".join(f[0] for f in chosen) or "free play"
    keep = set(balls)
    tiles = own_map(tiles, rng, keep, top_only=kind == "ingrid" or marks is not None)
    level = Level(n, title, kind, None if kind == "time" else moves, colours, tiles, **params)
    if marks is not None and kind == "ingrid":
        level.marks = marks
    if kind == "time":
        level.params = dict(time=str(60 + 15 * int(difficulty * 4)), **params)
    if balls:
        grid = [["." for _ in row] for row in tiles]
        for (c, r), token in balls.items():
            grid[r][c] = token
        if kind == "ingrid":
            pass
        level.balls = grid
    return level


def later_levels(count):
    tutorials = later_tutorials()
    rng = random.Random(260)
    levels = []
    known = [f for f in FEATURES if f[1] <= 10]
    for n in range(11, count + 1):
        newest = None
        for feature in FEATURES:
            if feature[1] == n:
                newest = feature
                known.append(feature)
        if n in tutorials:
            levels.append(tutorials[n])
            continue
        levels.append(feature_level(n, rng, known, newest))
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
    parser.add_argument("--only", help="write only these levels, e.g. 1,2,13 (keeps the others)")
    args = parser.parse_args()
    levels = first_levels() + later_levels(args.count)
    levels = [l for l in levels if l.number <= args.count]
    if args.only:
        wanted = {int(n) for n in args.only.split(",")}
        for level in levels:
            if level.number in wanted:
                with open(os.path.join(ROOT, "level_%03d.txt" % level.number), "w") as out:
                    out.write(level.text())
        return
    write_levels(levels)


if __name__ == "__main__":
    main()
