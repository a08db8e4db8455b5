#!/usr/bin/env python3
"""Writes tolvane.ico, icon 128 of the program: a 32x32 and a 16x16 image, 4 bits per pixel,
in the 16 colours of the standard palette. The pictures are the design of
packaging/icons/tolvane.svg (a yellow folder closed by a zipper with a blue slider) laid on
whole pixels. Usage: make_app_icon.py [OUTPUT] (default: tolvane.ico beside this script)."""

import os
import struct
import sys

# The standard 16-colour palette, in its usual index order, as (red, green, blue).
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, OLIVE, NAVY, SILVER, GREY, YELLOW, BLUE, WHITE = 0, 3, 4, 7, 8, 11, 12, 15


class Picture:
    """A square of palette indices; None is a transparent pixel."""

    def __init__(self, size):
        self.size = size
        self.pixels = [[None] * size for _ in range(size)]

    def rect(self, x, y, width, height, colour):
        for row in range(y, y + height):
            for column in range(x, x + width):
                self.pixels[row][column] = colour

    def frame(self, x, y, width, height, fill, outline, behind=None):
        """A filled rectangle with a one-pixel outline whose rounded corners show `behind`."""
        self.rect(x, y, width, height, outline)
        self.rect(x + 1, y + 1, width - 2, height - 2, fill)
        for cx, cy in ((x, y), (x + width - 1, y), (x, y + height - 1),
                       (x + width - 1, y + height - 1)):
            self.pixels[cy][cx] = behind


def large():
    p = Picture(32)
    # The folder's tab: outlined, olive, with a slanted right end.
    p.frame(2, 4, 10, 5, OLIVE, BLACK)
    p.rect(11, 5, 1, 1, BLACK)
    p.rect(12, 6, 1, 1, BLACK)
    p.rect(11, 6, 1, 2, OLIVE)
    p.rect(12, 6, 18, 3, BLACK)
    p.rect(13, 7, 16, 1, OLIVE)
    p.pixels[6][29] = None
    # The body, with a lighter top edge.
    p.frame(2, 8, 28, 20, YELLOW, BLACK)
    p.pixels[8][2] = p.pixels[8][29] = BLACK  # the tab's outline meets the body's square
    p.rect(3, 9, 26, 1, WHITE)
    # The zipper: grey tape, silver teeth alternating left and right above and below the slider.
    p.rect(14, 9, 4, 18, GREY)
    for row in list(range(9, 15)) + list(range(21, 27)):
        p.rect(14 if row % 2 == 1 else 16, row, 2, 1, SILVER)
    # The slider and its pull tab.
    p.frame(13, 15, 6, 5, BLUE, NAVY, behind=YELLOW)
    p.rect(15, 17, 2, 5, NAVY)
    return p


def small():
    p = Picture(16)
    p.rect(1, 2, 6, 3, BLACK)
    p.rect(2, 3, 4, 1, OLIVE)
    p.rect(1, 4, 14, 10, BLACK)
    p.rect(2, 5, 12, 8, YELLOW)
    p.rect(2, 5, 12, 1, WHITE)
    p.rect(7, 5, 2, 8, GREY)
    for x, y in ((7, 5), (8, 6), (7, 11), (8, 12)):
        p.rect(x, y, 1, 1, SILVER)
    p.rect(6, 7, 4, 3, NAVY)
    p.rect(7, 8, 2, 1, BLUE)
    p.rect(7, 10, 2, 1, NAVY)
    return p


def padded(row_bytes):
    return row_bytes + b"\0" * (-len(row_bytes) % 4)


def image_bytes(picture):
    """One icon image: its header (height doubled for the two masks), palette, colours, mask."""
    size = picture.size
    colours = b""
    mask = b""
    for row in reversed(picture.pixels):  # bitmaps run bottom-up
        indices = [BLACK if index is None else index for index in row]
        colours += padded(bytes((indices[i] << 4) | indices[i + 1] for i in range(0, size, 2)))
        bits = 0
        for index in row:
            bits = (bits << 1) | (1 if index is None else 0)
        mask += padded(bits.to_bytes(size // 8, "big"))
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 4, 0, len(colours) + len(mask),
                         0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    return header + palette + colours + mask


def icon_file(pictures):
    images = [image_bytes(p) for p in pictures]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries = b""
    for picture, image in zip(pictures, images):
        entries += struct.pack("<BBBBHHII", picture.size, picture.size, 16, 0, 1, 4, len(image),
                               offset)
        offset += len(image)
    return directory + entries + b"".join(images)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "tolvane.ico")
    with open(output, "wb") as out:
        out.write(icon_file([large(), small()]))


if __name__ == "__main__":
    main()
