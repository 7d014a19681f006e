#!/usr/bin/env python3
"""Writes Gyrandor's title screens: data/GYRTITLE.ANS (CP437 with ANSI
colours and a SAUCE record) and data/GYRTITLE.ASC (plain ASCII, for callers
without colour). Both are drawn from the same layout below, 79 columns wide
so that nothing lands in column 80 (which would make a terminal wrap), 23
rows, CR LF line ends.

Usage: tools/make-title.py [DATA_DIR]   (default: data/ beside tools/)
"""

import pathlib
import struct
import sys

WIDTH = 79
ROWS = 23
SCREEN_WIDTH = 80
SAUCE_DATE = "20261221"  # fixed, so that the output is the same on every run

# CP437 bytes used here, each with the ASCII stand-in of the .ASC screen.
FULL, SHADE = 0xDB, 0xB1
LEFT_HALF, RIGHT_HALF = 0xDD, 0xDE
D_TL, D_TR, D_BL, D_BR, D_H, D_V = 0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA
S_H, BULLET, UPPER_HALF = 0xC4, 0xF9, 0xDF
ASCII = {FULL: "#", SHADE: " ", LEFT_HALF: "[", RIGHT_HALF: "]", D_TL: "+", D_TR: "+",
         D_BL: "+", D_BR: "+", D_H: "=", D_V: "|", S_H: "-", BULLET: "*", UPPER_HALF: "^"}

# Letters of the logo, seven cells wide, six rows high.
GLYPHS = {
    "G": [" ######", "##     ", "##  ###", "##   ##", "##   ##", " ######"],
    "Y": ["##   ##", "##   ##", " ## ## ", "  ###  ", "  ###  ", "  ###  "],
    "R": ["###### ", "##   ##", "##   ##", "###### ", "##  ## ", "##   ##"],
    "A": ["  ###  ", " ## ## ", "##   ##", "#######", "##   ##", "##   ##"],
    "N": ["##   ##", "###  ##", "#### ##", "## ####", "##  ###", "##   ##"],
    "D": ["###### ", "##   ##", "##   ##", "##   ##", "##   ##", "###### "],
    "O": [" ##### ", "##   ##", "##   ##", "##   ##", "##   ##", " ##### "],
}
LOGO = "GYRANDOR"
LOGO_GAP = 2
# Golden letters, lighter at the top.
LOGO_COLOURS = [0x0F, 0x0E, 0x0E, 0x0E, 0x06, 0x06]
SHADOW = 0x08
FRAME = 0x09

# The wheel's segments in their order, with the colours of their faces.
WHEEL = [("400", 0x4F), ("1000", 0x1F), ("600", 0x2F), ("200", 0x5F), ("2000", 0x6F),
         ("BANKRUPT", 0x0C), ("700", 0x4F), ("500", 0x1F), ("100", 0x2F), ("900", 0x5F),
         ("300", 0x6F)]


class Canvas:
    def __init__(self):
        self.cells = [[(0x20, 0x07)] * WIDTH for _ in range(ROWS)]

    def put(self, col, row, char, attr):
        """col and row count from 1, as on the screen."""
        assert 1 <= col <= WIDTH and 1 <= row <= ROWS, (col, row)
        self.cells[row - 1][col - 1] = (char, attr)

    def text(self, col, row, text, attr):
        for i, c in enumerate(text):
            self.put(col + i, row, ord(c), attr)

    def centred(self, row, parts):
        """parts: (text, attr) pieces making one line, centred in the frame."""
        col = 2 + (WIDTH - 2 - sum(len(t) for t, _ in parts)) // 2
        for text, attr in parts:
            self.text(col, row, text, attr)
            col += len(text)
        return col


def draw():
    c = Canvas()
    for col in range(2, WIDTH):
        c.put(col, 1, D_H, FRAME)
        c.put(col, ROWS, D_H, FRAME)
    for row in range(2, ROWS):
        c.put(1, row, D_V, FRAME)
        c.put(WIDTH, row, D_V, FRAME)
    c.put(1, 1, D_TL, FRAME)
    c.put(WIDTH, 1, D_TR, FRAME)
    c.put(1, ROWS, D_BL, FRAME)
    c.put(WIDTH, ROWS, D_BR, FRAME)

    # The logo with a shadow one cell down and to the right.
    logo_width = len(LOGO) * 7 + (len(LOGO) - 1) * LOGO_GAP + 1
    left = 2 + (WIDTH - 2 - logo_width) // 2
    top = 3
    pixels = set()
    for i, letter in enumerate(LOGO):
        for y, line in enumerate(GLYPHS[letter]):
            for x, p in enumerate(line):
                if p == "#":
                    pixels.add((left + i * (7 + LOGO_GAP) + x, top + y))
    for (x, y) in pixels:
        if (x + 1, y + 1) not in pixels:
            c.put(x + 1, y + 1, SHADE, SHADOW)
    for (x, y) in pixels:
        c.put(x, y, FULL, LOGO_COLOURS[y - top])

    rule = chr(S_H) * 14
    c.centred(11, [(rule + " ", 0x03), (chr(BULLET) + " ", 0x0B), ("a word-puzzle door", 0x0F),
                   (" " + chr(BULLET), 0x0B), (" " + rule, 0x03)])

    # A strip of the wheel with the pointer under the 2000 segment.
    strip = [(" " + value + " ", attr) for value, attr in WHEEL]
    col = 2 + (WIDTH - 2 - sum(len(t) for t, _ in strip)) // 2
    for text, attr in strip:
        if text.strip() == "2000":
            for x in range(1, len(text) - 1):
                c.put(col + x, 14, UPPER_HALF, 0x0E)
        c.text(col, 13, text, attr)
        col += len(text)

    # A board line as the game draws it, some tiles still hidden.
    words = ["SP_N", "SOL_E", "W_N"]
    cells = sum(len(w) for w in words) + len(words) - 1
    col = 2 + (WIDTH - 2 - (cells * 4 - 1)) // 2
    for i, word in enumerate(words):
        for letter in word:
            c.put(col, 16, LEFT_HALF, 0x7F)
            c.put(col + 1, 16, ord(" " if letter == "_" else letter), 0x70)
            c.put(col + 2, 16, RIGHT_HALF, 0x78)
            col += 4
        col += 4

    dot = (" " + chr(BULLET) + " ", 0x08)
    c.centred(18, [("Spin the wheel", 0x07), dot, ("Buy a vowel", 0x07), dot,
                   ("Solve the puzzle", 0x07)])
    c.centred(20, [("[KVB]", 0x0F), (" Productions", 0x07)])
    c.centred(21, [("version 1.0", 0x08)])
    return c


PC_TO_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]


def sgr(attr):
    codes = ["0"]
    if attr & 0x08:
        codes.append("1")
    if attr & 0x80:
        codes.append("5")
    codes.append(str(30 + PC_TO_ANSI[attr & 0x07]))
    codes.append(str(40 + PC_TO_ANSI[(attr >> 4) & 0x07]))
    return "\x1b[" + ";".join(codes) + "m"


def ansi(canvas):
    out = bytearray(b"\x1b[0m\x1b[2J\x1b[1;1H")
    current = 0x07
    for row in canvas.cells:
        last = max((i for i, cell in enumerate(row) if cell != (0x20, 0x07)), default=-1)
        for char, attr in row[:last + 1]:
            # A blank on black looks the same in any foreground colour.
            if not (char == 0x20 and attr & 0x70 == 0 and current & 0x70 == 0):
                if attr != current:
                    out += sgr(attr).encode("ascii")
                    current = attr
            out.append(char)
        if current & 0x70:
            out += b"\x1b[0m"
            current = 0x07
        out += b"\r\n"
    out += b"\x1b[0m"
    return bytes(out)


def ascii_text(canvas):
    lines = []
    for row in canvas.cells:
        line = "".join(ASCII.get(ch, chr(ch)) for ch, _ in row)
        assert all(0x20 <= ord(ch) < 0x7F for ch in line), line
        lines.append(line.rstrip())
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def field(text, size):
    data = text.encode("ascii")
    assert len(data) <= size
    return data.ljust(size, b" ")


def sauce(file_size):
    record = (b"SAUCE" + b"00" + field("Gyrandor", 35) + field("KVB", 20) +
              field("[KVB] Productions", 20) + SAUCE_DATE.encode("ascii") +
              struct.pack("<IBBHHHHBB", file_size, 1, 1, SCREEN_WIDTH, ROWS, 0, 0, 0, 0) +
              b"IBM VGA".ljust(22, b"\0"))
    assert len(record) == 128
    return record


def main():
    data = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else (
        pathlib.Path(__file__).resolve().parent.parent / "data")
    canvas = draw()
    art = ansi(canvas)
    (data / "GYRTITLE.ANS").write_bytes(art + b"\x1a" + sauce(len(art)))
    (data / "GYRTITLE.ASC").write_bytes(ascii_text(canvas))
    print(f"{data}: GYRTITLE.ANS ({len(art)} bytes of art), GYRTITLE.ASC")


if __name__ == "__main__":
    main()
