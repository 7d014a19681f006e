#!/usr/bin/env python3
"""Checks the plain puzzle list (category TAB solution, one a line).

Usage: check-list.py [--binary GYRANDOR] [FILE]
       (default FILE: GYR.txt beside this script; default GYRANDOR: the
       build/src/gyrandor of this source tree, or $GYRANDOR)

Prints every problem as FILE:LINE: message, then the counts: puzzles in all,
per category, the share starting with A, AN or THE, the share needing three
or more board lines, the shares of one-word and of shorter than three-word
answers, and the fewest different consonants of any puzzle.

The board lines and the warnings come from gyrandor itself: the list is laid
out by gyrandor --format-puzzles, so a puzzle takes the board lines it takes
in the game, and the laid-out file goes through gyrandor --check-puzzles,
whose warnings (an answer standing whole in another, a Before and After join
used twice, a full name in two puzzles about names, ...) are printed as
FILE:LINE: warning: message with the list's line numbers.

Exit status 0 when the list passes (warnings do not count), 1 when it has
problems, 2 when it cannot be read or gyrandor cannot be run.
"""

import os
import re
import subprocess
import sys
import tempfile

MIN_PUZZLES = 1000
MIN_CATEGORIES = 20
MIN_PER_CATEGORY = 30
MAX_CATEGORY_LENGTH = 40
MAX_SOLUTION_LENGTH = 60
MIN_CONSONANTS = 4
MAX_ARTICLE_SHARE = 0.30
MIN_LONG_SHARE = 0.25
LONG_LINES = 3
MAX_ONE_WORD_SHARE = 0.05
MAX_ONE_WORD_SHARE_PER_CATEGORY = 0.25

VOWELS = set("AEIOU")
SHOWN_SIGNS = set(",.'-")
WORD_RE = re.compile(r"^[A-Z,.'-]+$")

# Words whose spelling differs between British and American English, both
# sides given where the word exists in either.
SPELLING_PAIRS = """
colour color colours colors coloured colored colourful colorful
favourite favorite favourites favorites favour favor favours favors
honour honor honours honors humour humor neighbour neighbor neighbours
neighbors neighbourhood neighborhood labour labor flavour flavor flavours
flavors harbour harbor behaviour behavior rumour rumor armour armor
savour savor valour valor vapour vapor endeavour endeavor parlour parlor
odour odor glamour glamor splendour splendor tumour tumor rigour rigor
saviour savior clamour clamor ardour ardor candour candor fervour fervor
vigour vigor demeanour demeanor arbour arbor harbours harbors
centre center centres centers theatre theater theatres theaters metre meter
metres meters litre liter litres liters fibre fiber sabre saber sombre somber
meagre meager lustre luster spectre specter calibre caliber sceptre scepter
manoeuvre maneuver manoeuvres maneuvers
travelling traveling travelled traveled traveller traveler travellers
travelers cancelled canceled cancelling canceling labelled labeled
modelling modeling counsellor counselor marvellous marvelous jeweller
jeweler woollen woolen fuelled fueled dialled dialed signalling signaling
jewellery jewelry grey gray greys grays programme programmes
defence defense offence offense licence license pretence pretense
cheque cheques tyre tyres tire tires aluminium aluminum mum mom mums moms
mummy mommy pyjamas pajamas catalogue catalog dialogue dialog analogue
analog plough plow ploughs plows sceptic skeptic sceptical skeptical mould
mold mouldy moldy smoulder smolder moustache mustache doughnut doughnuts
donut donuts draught draft draughts drafts kerb curb storey storeys tonne
axe ax ageing aging judgement judgment fulfil fulfill skilful skillful
wilful willful enrol enroll instil instill practise practice practised
practiced anaemia anemia encyclopaedia encyclopedia paediatric pediatric
foetus fetus oestrogen estrogen sulphur sulfur gaol aeroplane airplane
aeroplanes airplanes yoghurt yogurt chilli chili omelette omelet artefact
artifact pedlar peddler furore furor mollusc mollusk vise cosy cozy
whisky whiskey maths math arse ass pram stroller nappy diaper
analyse analyze paralyse paralyze cheerio spilt spilled learnt dreamt
practicing practising shoveling shovelling totaled totalled dialing dialling
worshiped worshipped checkered chequered checkers chequers kilometre
kilometer kilometres kilometers centimetre centimeter millimetre millimeter
enquiry inquiry archaeology archeology aesthetic esthetic encyclopedia
leukaemia leukemia anaesthetic anesthetic paediatrician pediatrician
orthopaedic orthopedic diarrhoea diarrhea haemoglobin hemoglobin
enrollment enrolment installment instalment fulfillment fulfilment distil
distill appal appall skillfully skilfully program programs ageing
""".split()

# Endings that usually mark one side's spelling; the words listed after them
# are spelled alike on both sides.
SUFFIX_RULES = [
    (re.compile(r"(IZE|IZED|IZES|IZING|IZATION|ISATION|ISATIONS|IZATIONS)$"),
     {"SIZE", "SIZED", "SIZES", "PRIZE", "PRIZES", "PRIZED", "SEIZE", "SEIZED",
      "MAIZE", "CAPSIZE", "DOWNSIZE", "OVERSIZE", "OVERSIZED", "BITE-SIZE"}),
    (re.compile(r"OURS?$"),
     {"OUR", "OURS", "YOUR", "YOURS", "FOUR", "FOURS", "HOUR", "HOURS", "POUR",
      "POURS", "SOUR", "TOUR", "TOURS", "FLOUR", "DEVOUR", "DETOUR", "CONTOUR",
      "TROUBADOUR", "PARAMOUR", "GOURD"}),
]

# Stems that one side spells with -OUR, -RE or -YSE; a word holding one is
# flagged, bar the words listed, which both sides spell alike.
DIFFERING_STEMS = [
    "COLOR", "COLOUR", "FAVOR", "FAVOUR", "HONOR", "HONOUR", "HUMOR", "HUMOUR",
    "NEIGHBOR", "NEIGHBOUR", "LABOR", "LABOUR", "FLAVOR", "FLAVOUR", "HARBOR",
    "HARBOUR", "BEHAVIOR", "BEHAVIOUR", "RUMOR", "RUMOUR", "ARMOR", "ARMOUR",
    "SAVOR", "SAVOUR", "VALOR", "VALOUR", "VAPOR", "VAPOUR", "ENDEAVOR",
    "ENDEAVOUR", "PARLOR", "PARLOUR", "GLAMOR", "GLAMOUR", "SPLENDOR",
    "SPLENDOUR", "TUMOR", "TUMOUR", "RIGOR", "RIGOUR", "SAVIOR", "SAVIOUR",
    "CLAMOR", "CLAMOUR", "ARDOR", "ARDOUR", "CANDOR", "CANDOUR", "FERVOR",
    "FERVOUR", "VIGOR", "VIGOUR", "DEMEANOR", "DEMEANOUR", "ARBOR", "ARBOUR",
    "CENTRE", "CENTER", "THEATRE", "THEATER", "FIBRE", "FIBER", "SABRE",
    "SABER", "SOMBRE", "SOMBER", "MEAGRE", "MEAGER", "LUSTRE", "LUSTER",
    "SPECTRE", "SPECTER", "CALIBRE", "CALIBER", "SCEPTRE", "SCEPTER",
    "MANOEUV", "MANEUV", "LITRE", "LITER", "ALYSE", "ALYZE",
]
SAME_BOTH_SIDES = {
    "LABORATORY", "LABORATORIES", "ELABORATE", "COLLABORATE", "EVAPORATE",
    "HONORARY", "HUMOROUS", "GLAMOROUS", "VIGOROUS", "RIGOROUS", "LITERARY",
    "LITERATURE", "LITERALLY", "LITERAL", "LITERACY", "ILLITERATE",
    "OBLITERATE", "ALLITERATION",
    # names
    "BUELLER",
}
# -EL- verbs: one side doubles the L before -ING, -ED, -ER (travelling,
# traveling). Words ending so whose L is always double, or always single, are
# spelled alike.
SINGLE_L = re.compile(r"(?<!E)EL(ING|ED|ER|ERS)$")
DOUBLE_L = re.compile(r"ELL(ING|ED|ER|ERS)$")
DOUBLE_L_ALIKE = re.compile(
    r"(TELL|SELL|SPELL|YELL|SMELL|SWELL|DWELL|FELL|SHELL|QUELL|PELL|REBELL|"
    r"EXCELL|KNELL|BELL|JELL)(ING|ED|ER|ERS)$")

ARTICLES = ("A", "AN", "THE")

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def differs(word):
    """Why the word may be spelled otherwise on the other side, or None."""
    if word in SAME_BOTH_SIDES:
        return None
    for stem in DIFFERING_STEMS:
        if stem in word:
            return f"holds {stem}"
    if SINGLE_L.search(word):
        return "a single L before the ending"
    if DOUBLE_L.search(word) and not DOUBLE_L_ALIKE.search(word):
        return "a double L before the ending"
    return None


def run(binary, args):
    try:
        return subprocess.run([binary] + args, capture_output=True)
    except OSError as e:
        print(f"cannot run {binary}: {e.strerror}; build it or give --binary", file=sys.stderr)
        return None


def lay_out(binary, path, written_lines):
    """Lays the list out with gyrandor and checks the result with it.

    Returns (board lines per list line, formatter problems, check problems
    and warnings with list line numbers), or None when gyrandor cannot be run.
    """
    made = run(binary, ["--format-puzzles", path])
    if made is None:
        return None
    if made.returncode not in (0, 1):
        sys.stderr.write(made.stderr.decode("utf-8", "replace"))
        return None
    problems = made.stderr.decode("utf-8", "replace").splitlines()
    prefix = re.compile(re.escape(path) + r":(\d+): ")
    left_out = {int(m.group(1)) for m in map(prefix.match, problems) if m}
    written = [n for n in written_lines if n not in left_out]
    puzzles = made.stdout.decode("ascii", "replace").split("\r\n")[1::2]
    board = {n: text.count("+") + 1 for n, text in zip(written, puzzles)}

    def list_line(file_line):
        index = (int(file_line) - 1) // 2
        return written[index] if index < len(written) else int(file_line)

    with tempfile.TemporaryDirectory() as folder:
        laid_out = os.path.join(folder, "GYR.WRD")
        with open(laid_out, "wb") as f:
            f.write(made.stdout)
        checked = run(binary, ["--check-puzzles", laid_out])
    if checked is None:
        return None
    found = re.compile(re.escape(laid_out) + r":(\d+): (.*)$")
    reports = []
    for line in checked.stdout.decode("utf-8", "replace").splitlines():
        m = found.match(line)
        if not m:
            continue  # the summary
        message = re.sub(r"line (\d+)", lambda g: f"line {list_line(g.group(1))}", m.group(2))
        # A repeated solution is a problem of the list below, not a warning.
        if message.startswith("warning: the same solution as"):
            continue
        reports.append(f"{path}:{list_line(m.group(1))}: {message}")
    return board, problems, reports


def check(path, binary):
    problems = []
    puzzles = []  # (line number, category, solution)

    def problem(number, message):
        problems.append(f"{path}:{number}: {message}")

    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        print(f"{path}: cannot read: {e.strerror}", file=sys.stderr)
        return 2

    if b"\r" in data:
        problems.append(f"{path}: holds a CR; end lines with LF only")
    if data and not data.endswith(b"\n"):
        problems.append(f"{path}: the last line has no line end")
    bad = sorted({b for b in data if b > 0x7E or (b < 0x20 and b not in (0x09, 0x0A, 0x0D))})
    if bad:
        problems.append(f"{path}: bytes outside printable ASCII: " +
                        ", ".join(f"0x{b:02X}" for b in bad[:8]))
    text = data.decode("ascii", errors="replace")

    british_american = {w.upper() for w in SPELLING_PAIRS}
    seen = {}
    written_lines = []
    for number, line in enumerate(text.split("\n"), start=1):
        line = line.rstrip("\r")
        if line.strip(" \t") == "" or line.startswith("#"):
            continue
        written_lines.append(number)
        if line.count("\t") != 1:
            problem(number, "a puzzle line holds the category, one TAB and the solution")
            continue
        category, solution = line.split("\t")
        if category != category.strip() or not category:
            problem(number, f"category {category!r} is empty or has blanks at an end")
        if len(category) > MAX_CATEGORY_LENGTH:
            problem(number, f"category is {len(category)} characters; at most {MAX_CATEGORY_LENGTH}")
        if solution != solution.upper():
            problem(number, f"{solution!r}: write the solution in upper case")
        if len(solution) > MAX_SOLUTION_LENGTH:
            problem(number, f"{solution!r}: {len(solution)} characters; at most {MAX_SOLUTION_LENGTH}")
        if solution != solution.strip() or "  " in solution:
            problem(number, f"{solution!r}: blanks at an end or two blanks together")
        words = solution.split()
        for word in words:
            if not WORD_RE.match(word.upper()):
                odd = sorted(set(c for c in word.upper() if not "A" <= c <= "Z" and c not in SHOWN_SIGNS))
                problem(number, f"{solution!r}: {word!r} holds {''.join(odd)!r}; only A to Z and , . ' - are allowed")
            elif not any("A" <= c <= "Z" for c in word.upper()):
                problem(number, f"{solution!r}: {word!r} has no letter")
            bare = word.strip(",.'-")
            parts = re.split(r"[-']", bare)
            for candidate in (set(parts) if len(parts) > 1 else {bare}):
                if candidate in british_american:
                    problem(number, f"{solution!r}: {candidate!r} is spelled differently in British and American English")
                    continue
                why = differs(candidate)
                if why:
                    problem(number, f"{solution!r}: {candidate!r} may be spelled differently in British and American English ({why})")
                    continue
                for pattern, allowed in SUFFIX_RULES:
                    if pattern.search(candidate) and candidate not in allowed:
                        problem(number, f"{solution!r}: {candidate!r} may be spelled differently in British and American English")
        consonants = {c for c in solution if "A" <= c <= "Z" and c not in VOWELS}
        if len(consonants) < MIN_CONSONANTS:
            problem(number, f"{solution!r}: {len(consonants)} different consonants; at least {MIN_CONSONANTS}")
        key = " ".join(re.sub(r"[,.'-]", "", w) for w in words)
        if key in seen:
            problem(number, f"{solution!r} repeats line {seen[key]}")
        else:
            seen[key] = number
        puzzles.append((number, category, solution))

    laid = lay_out(binary, path, written_lines)
    if laid is None:
        return 2
    board, format_problems, reports = laid
    problems.extend(format_problems)
    problems.extend(r for r in reports if ": warning: " not in r)
    warnings = [r for r in reports if ": warning: " in r]

    per_category = {}
    one_word = {}
    for _, category, solution in puzzles:
        per_category[category] = per_category.get(category, 0) + 1
        if len(solution.split()) == 1:
            one_word[category] = one_word.get(category, 0) + 1
    total = len(puzzles)
    articles = sum(1 for _, _, s in puzzles if s.split() and s.split()[0] in ARTICLES)
    long_ones = sum(1 for n, _, _ in puzzles if board.get(n, 0) >= LONG_LINES)
    one_words = sum(one_word.values())
    short_per_category = {}
    for _, category, solution in puzzles:
        if len(solution.split()) < 3:
            short_per_category[category] = short_per_category.get(category, 0) + 1
    short_ones = sum(short_per_category.values())
    fewest = min((len({c for c in s if "A" <= c <= "Z" and c not in VOWELS}) for _, _, s in puzzles), default=0)

    if total < MIN_PUZZLES:
        problems.append(f"{path}: {total} puzzles; at least {MIN_PUZZLES}")
    big = [c for c, n in per_category.items() if n >= MIN_PER_CATEGORY]
    if len(big) < MIN_CATEGORIES:
        problems.append(f"{path}: {len(big)} categories with at least {MIN_PER_CATEGORY} puzzles; at least {MIN_CATEGORIES}")
    for c, n in sorted(per_category.items()):
        if n < MIN_PER_CATEGORY:
            problems.append(f"{path}: category {c!r} has {n} puzzles; at least {MIN_PER_CATEGORY}")
    if total and articles / total > MAX_ARTICLE_SHARE:
        problems.append(f"{path}: {articles / total:.1%} start with A, AN or THE; at most {MAX_ARTICLE_SHARE:.0%}")
    if total and long_ones / total < MIN_LONG_SHARE:
        problems.append(f"{path}: {long_ones / total:.1%} need {LONG_LINES}+ board lines; at least {MIN_LONG_SHARE:.0%}")
    if total and one_words / total > MAX_ONE_WORD_SHARE:
        problems.append(f"{path}: {one_words / total:.1%} are one word; at most {MAX_ONE_WORD_SHARE:.0%}")
    for c, n in sorted(one_word.items()):
        if n / per_category[c] > MAX_ONE_WORD_SHARE_PER_CATEGORY:
            problems.append(f"{path}: {n} of the {per_category[c]} puzzles of {c!r} are one word; at most {MAX_ONE_WORD_SHARE_PER_CATEGORY:.0%}")

    for p in problems:
        print(p)
    for w in warnings:
        print(w)
    print(f"puzzles: {total}")
    print(f"categories: {len(per_category)}")
    for c, n in sorted(per_category.items(), key=lambda kv: (-kv[1], kv[0])):
        short = short_per_category.get(c, 0)
        print(f"  {n:4d}  {c}  (one word: {one_word.get(c, 0)}; fewer than three words: {short})")
    if total:
        print(f"start with A, AN or THE: {articles} ({articles / total:.1%})")
        print(f"need {LONG_LINES}+ board lines: {long_ones} ({long_ones / total:.1%})")
        print(f"one word: {one_words} ({one_words / total:.1%})")
        print(f"fewer than three words: {short_ones} ({short_ones / total:.1%})")
    print(f"fewest different consonants: {fewest}")
    print(f"problems: {len(problems)}")
    print(f"warnings: {len(warnings)}")
    return 1 if problems else 0


def main():
    args = sys.argv[1:]
    binary = os.environ.get("GYRANDOR") or os.path.join(ROOT, "build", "src", "gyrandor")
    if args[:1] == ["--binary"]:
        if len(args) < 2:
            print("usage: check-list.py [--binary GYRANDOR] [FILE]", file=sys.stderr)
            return 2
        binary = args[1]
        args = args[2:]
    if len(args) > 1 or (args and args[0].startswith("-")):
        print("usage: check-list.py [--binary GYRANDOR] [FILE]", file=sys.stderr)
        return 2
    path = args[0] if args else os.path.join(HERE, "GYR.txt")
    return check(path, binary)


if __name__ == "__main__":
    sys.exit(main())
