#!/usr/bin/env python3
"""Writes data/GYR.WRD, Gyrandor's sample puzzle file, from the list below.

Each puzzle is laid out on the board here: words are never split, every board
line holds at most 14 cells, at most 6 board lines, and the blank between two
words at a line break stands next to the '+' (at the end of the upper line
when it fits there, else at the start of the lower one). Among the layouts
with the fewest board lines the most even one wins.

Usage: tools/make-puzzles.py [OUTPUT]   (default: data/GYR.WRD beside tools/)
"""

import itertools
import pathlib
import sys

MAX_CELLS = 14
MAX_BOARD_LINES = 6
MAX_LINE = 68
MAX_CATEGORY = 40
SIGNS = set(" ,.'-")

PUZZLES = {
    "Phrase": [
        "BETTER LATE THAN NEVER",
        "EASY COME, EASY GO",
        "NO NEWS IS GOOD NEWS",
        "A PENNY FOR YOUR THOUGHTS",
        "THE EARLY BIRD CATCHES THE WORM",
        "ACTIONS SPEAK LOUDER THAN WORDS",
        "DON'T COUNT YOUR CHICKENS BEFORE THEY HATCH",
        "EVERY CLOUD HAS A SILVER LINING",
        "TIME FLIES WHEN YOU'RE HAVING FUN",
        "WHEN IN DOUBT, ASK",
        "PRACTICE MAKES PERFECT",
        "SLOW AND STEADY WINS THE RACE",
        "BACK TO THE DRAWING BOARD",
        "A PIECE OF CAKE",
        "ONCE IN A BLUE MOON",
        "RAINING CATS AND DOGS",
        "HOLD YOUR HORSES",
        "LOOK BEFORE YOU LEAP",
    ],
    "Thing": [
        "A RUSTY OLD KEY",
        "A POCKET WATCH",
        "A PAIR OF SCISSORS",
        "A WOODEN ROCKING CHAIR",
        "A BRASS DOORKNOB",
        "A FOLDING UMBRELLA",
        "A LEATHER SUITCASE",
        "A BOX OF CRAYONS",
        "A PAPER LANTERN",
        "A GLASS MARBLE",
        "A WIND-UP TOY",
        "A SHOPPING TROLLEY",
        "A MAGNIFYING GLASS",
        "A TIN OPENER",
        "A BALL OF STRING",
        "A COMPASS AND A MAP",
    ],
    "Place": [
        "A BUSY TRAIN STATION",
        "THE TOWN LIBRARY",
        "A QUIET COUNTRY LANE",
        "AN OLD LIGHTHOUSE",
        "THE CORNER SHOP",
        "A CROWDED BEACH",
        "THE VILLAGE GREEN",
        "AN AIRPORT LOUNGE",
        "A HOSPITAL WAITING ROOM",
        "THE FRONT PORCH",
        "A MOUNTAIN CABIN",
        "THE FISH MARKET",
        "AN UNDERGROUND CAR PARK",
        "A HAUNTED CASTLE",
        "THE SCHOOL PLAYGROUND",
        "A SMALL FISHING HARBOUR",
    ],
    "Person": [
        "A SEA CAPTAIN",
        "THE NEIGHBOUR'S CHILD",
        "A TRAVELLING SALESMAN",
        "THE BRIDE AND GROOM",
        "A RETIRED SCHOOLTEACHER",
        "THE NIGHT WATCHMAN",
        "A STRANGER IN TOWN",
        "THE LIFE OF THE PARTY",
        "A WEEKEND GARDENER",
        "THE NEW KID ON THE BLOCK",
        "A PROUD GRANDMOTHER",
        "THE TEAM CAPTAIN",
        "A LONE HITCHHIKER",
        "THE BEST MAN",
        "A BACKSEAT DRIVER",
        "A NIGHT OWL",
    ],
    "Food and Drink": [
        "HOT BUTTERED TOAST",
        "A CUP OF TEA",
        "FISH AND CHIPS",
        "STRAWBERRIES AND CREAM",
        "SPAGHETTI WITH MEATBALLS",
        "FRESHLY SQUEEZED ORANGE JUICE",
        "A BOWL OF TOMATO SOUP",
        "APPLE PIE WITH CUSTARD",
        "SCRAMBLED EGGS ON TOAST",
        "A GLASS OF COLD MILK",
        "PEANUT BUTTER AND JAM",
        "CHOCOLATE CHIP COOKIES",
        "A ROAST CHICKEN DINNER",
        "HOT COCOA WITH MARSHMALLOWS",
        "CHEESE AND CRACKERS",
        "LEMON MERINGUE PIE",
    ],
    "Event": [
        "A SURPRISE BIRTHDAY PARTY",
        "THE SCHOOL SPORTS DAY",
        "A SUMMER WEDDING",
        "NEW YEAR'S EVE",
        "THE VILLAGE FETE",
        "A FAMILY REUNION",
        "THE FIRST DAY OF SCHOOL",
        "A MIDNIGHT FEAST",
        "THE GRAND OPENING",
        "A FIREWORK DISPLAY",
        "A RETIREMENT PARTY",
        "THE ANNUAL CHESS TOURNAMENT",
        "A CHARITY FUN RUN",
        "A HOUSE-WARMING PARTY",
        "THE HARVEST FESTIVAL",
        "A BOOK SIGNING",
    ],
    "Title": [
        "THE LIGHTHOUSE AT GYRANDOR",
        "SEVEN KEYS FOR TOLVAN",
        "A WHEEL OF SILVER LETTERS",
        "THE MAPMAKER OF TOLVAN",
        "MIDNIGHT AT THE KVB DINER",
        "THE SECRET OF THE SPINNING WHEEL",
        "RETURN OF THE VOWEL MERCHANT",
        "TALES FROM NODE SEVEN",
        "THE SYSOP WHO NEVER SLEPT",
        "A BAUD TOO FAR",
        "THE CONSONANT CHRONICLES",
        "LETTERS FROM THE GYRANDOR HILLS",
        "THE CURIOUS CASE OF THE MISSING E",
        "THE MODEM THAT SANG AT DAWN",
        "SONGS OF THE DIAL-UP AGE",
        "THE KEEPER OF HIGH SCORES",
    ],
    "Fun and Games": [
        "HIDE AND SEEK",
        "MUSICAL CHAIRS",
        "A GAME OF CHESS",
        "SNAKES AND LADDERS",
        "A JIGSAW PUZZLE",
        "PIN THE TAIL ON THE DONKEY",
        "TUG OF WAR",
        "HOPSCOTCH",
        "A DECK OF CARDS",
        "THE SACK RACE",
        "BUILDING A SANDCASTLE",
        "FLYING A KITE",
        "A ROUND OF MINIATURE GOLF",
        "SKIPPING STONES",
        "A PILLOW FIGHT",
        "ROLLING THE DICE",
    ],
    "On the Map": [
        "THE RIVER NILE",
        "THE SAHARA DESERT",
        "THE PACIFIC OCEAN",
        "THE ROCKY MOUNTAINS",
        "THE GREAT BARRIER REEF",
        "THE ARCTIC CIRCLE",
        "THE STRAIT OF GIBRALTAR",
        "THE ISLE OF MAN",
        "THE CAPE OF GOOD HOPE",
        "THE DEAD SEA",
        "THE AMAZON RAINFOREST",
        "THE BAY OF BISCAY",
        "LAKE TITICACA",
        "THE GOBI DESERT",
        "THE MEDITERRANEAN SEA",
        "THE SCOTTISH HIGHLANDS",
        "THE PANAMA CANAL",
    ],
    "Around the House": [
        "THE KITCHEN SINK",
        "A CREAKY STAIRCASE",
        "THE LAUNDRY BASKET",
        "A WELCOME MAT",
        "THE BATHROOM MIRROR",
        "A LEAKY TAP",
        "THE CUTLERY DRAWER",
        "A FEATHER PILLOW",
        "THE GARDEN SHED",
        "A DUSTPAN AND BRUSH",
        "THE LIVING ROOM CURTAINS",
        "AN IRONING BOARD",
        "THE SMOKE ALARM",
        "A WOOLLEN BLANKET",
        "THE SPICE RACK",
        "A TOASTER THAT BURNS EVERYTHING",
    ],
    "Occupation": [
        "LIGHTHOUSE KEEPER",
        "PASTRY CHEF",
        "AIRLINE PILOT",
        "DEEP-SEA DIVER",
        "SCHOOL LIBRARIAN",
        "TRAIN DRIVER",
        "WATCHMAKER",
        "LANDSCAPE GARDENER",
        "FIREFIGHTER",
        "TAXI DRIVER",
        "PIANO TUNER",
        "MARINE BIOLOGIST",
        "VETERINARY NURSE",
        "BICYCLE MECHANIC",
        "NEWSPAPER EDITOR",
        "CHIMNEY SWEEP",
    ],
    "Before and After": [
        "BIRTHDAY CAKE WALK",
        "APPLE PIE CHART",
        "FIRE DRILL SERGEANT",
        "ROCK STAR FISH",
        "BOOK CLUB SANDWICH",
        "HOT DOG HOUSE",
        "BLUE MOON LANDING",
        "COFFEE TABLE TENNIS",
        "POST OFFICE PARTY",
        "TRAFFIC LIGHT BULB",
        "CHEESE BOARD GAME",
        "SUMMER CAMP FIRE",
        "LIVING ROOM SERVICE",
        "PAPER PLANE TICKET",
        "WATER PARK BENCH",
        "TIME MACHINE WASH",
    ],
    "Nature": [
        "A BABBLING BROOK",
        "AUTUMN LEAVES",
        "A FIELD OF SUNFLOWERS",
        "A RAINBOW AFTER THE STORM",
        "MORNING DEW ON THE GRASS",
        "A FLOCK OF GEESE",
        "THE NORTHERN LIGHTS",
        "A WEEPING WILLOW",
        "SNOW-CAPPED PEAKS",
        "A HOWLING WIND",
        "A COLONY OF ANTS",
        "ROCK POOLS AT LOW TIDE",
        "A THUNDERSTORM IN JULY",
        "WILD MUSHROOMS",
        "A BUSY BEEHIVE",
        "A SHOOTING STAR",
    ],
    "Science": [
        "THE SPEED OF LIGHT",
        "THE FORCE OF GRAVITY",
        "PHOTOSYNTHESIS",
        "THE PERIODIC TABLE",
        "A TOTAL SOLAR ECLIPSE",
        "THE BOILING POINT OF WATER",
        "MAGNETIC NORTH",
        "A CHEMICAL REACTION",
        "THE WATER CYCLE",
        "SOUND WAVES",
        "A TEST TUBE",
        "THE BIG BANG",
        "STATIC ELECTRICITY",
        "CONTINENTAL DRIFT",
        "A MICROSCOPE SLIDE",
        "THE DOUBLE HELIX",
        "THE SOLAR SYSTEM",
    ],
    "Rhyme Time": [
        "NIGHT LIGHT",
        "BRAIN DRAIN",
        "HOCUS POCUS",
        "NEAR AND DEAR",
        "HIGH AND DRY",
        "WEAR AND TEAR",
        "MEET AND GREET",
        "SNUG AS A BUG IN A RUG",
        "HANKY-PANKY",
        "SUPER-DUPER",
        "FUDDY-DUDDY",
        "FAIR AND SQUARE",
        "LOOSE GOOSE",
        "A FUNNY BUNNY",
        "ROCK AROUND THE CLOCK",
        "SILLY BILLY",
    ],
}


def layouts(words):
    """Every way of laying the words on board lines: (lines, blank_after)."""
    for count in range(1, min(len(words), MAX_BOARD_LINES) + 1):
        for cuts in itertools.combinations(range(1, len(words)), count - 1):
            bounds = (0,) + cuts + (len(words),)
            lines = [" ".join(words[a:b]) for a, b in zip(bounds, bounds[1:])]
            # For each break: False puts the blank at the end of the upper
            # line, True at the start of the lower one.
            for after in itertools.product((False, True), repeat=count - 1):
                yield lines, after


def render(lines, after):
    """The puzzle text and the cell count of each board line."""
    cells = [list(line) for line in lines]
    for i, blank_after in enumerate(after):
        if blank_after:
            cells[i + 1].insert(0, " ")
        else:
            cells[i].append(" ")
    return "+".join("".join(c) for c in cells), [len(c) for c in cells]


def lay_out(puzzle):
    best = None
    for lines, after in layouts(puzzle.split(" ")):
        text, widths = render(lines, after)
        if max(widths) > MAX_CELLS or len(text) > MAX_LINE:
            continue
        visible = [len(line) for line in lines]
        # Fewest board lines, then the most even, then blanks kept out of sight.
        score = (len(lines), max(visible) - min(visible), max(visible), sum(after))
        if best is None or score < best[0]:
            best = (score, text)
    if best is None:
        sys.exit(f"cannot lay out {puzzle!r} on the board")
    return best[1]


def check(category, puzzle):
    if not category or len(category) > MAX_CATEGORY:
        sys.exit(f"bad category {category!r}")
    for c in puzzle:
        if not ("A" <= c <= "Z" or c in SIGNS):
            sys.exit(f"{puzzle!r}: {c!r} is not a letter A to Z or a shown sign")
    if puzzle != puzzle.strip() or "  " in puzzle:
        sys.exit(f"{puzzle!r}: stray blanks")


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else (
        pathlib.Path(__file__).resolve().parent.parent / "data" / "GYR.WRD")
    seen = set()
    lines = []
    for category, puzzles in PUZZLES.items():
        for puzzle in puzzles:
            check(category, puzzle)
            if puzzle in seen:
                sys.exit(f"{puzzle!r} twice")
            seen.add(puzzle)
            lines += [category, lay_out(puzzle)]
    out.write_bytes("".join(line + "\r\n" for line in lines).encode("ascii"))
    print(f"{out}: {len(lines) // 2} puzzles in {len(PUZZLES)} categories")


if __name__ == "__main__":
    main()
