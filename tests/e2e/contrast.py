#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Contrast of the text in a screenshot, as a reader sees it.

  contrast.py SHOT.png LANG [MINIMUM] [WORDS]

OCR (tesseract, LANG eng or chi_sim) finds the words; in each word's box the
background is the most common colour and the text colour the ink pixel that
stands out most from it, taken at the 90th percentile so that a stray pixel
of a border does not count. Prints one line per word read, the page's most
common colour and, last, the lowest ratio and its word; exits 1 when a word
is under MINIMUM (4.5), the page is not dark (the program's one look), or
fewer than WORDS (1) words were read with confidence. Words OCR is unsure of
are left out (in pictures they are noise), so faint text that OCR can no
longer read surely shows as too few words rather than as a pass.
"""
import subprocess
import sys
from collections import Counter

SCALE = 3  # tesseract wants big glyphs


def luminance(rgb):
    def channel(c):
        c /= 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def ratio(a, b):
    la, lb = sorted((luminance(a), luminance(b)))
    return (lb + 0.05) / (la + 0.05)


def pixels(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True,
                          text=True).stdout.split()
    w, h = int(size[0]), int(size[1])
    raw = subprocess.run(["convert", path, "-background", "black", "-alpha", "remove", "-depth", "8",
                          "rgb:-"], check=True, capture_output=True).stdout
    return raw, w, h


UNSURE = 70  # OCR confidence (%) under which a word is left out


def words(path, lang, unsure):
    big = subprocess.run(["convert", path, "-resize", f"{SCALE * 100}%", "-colorspace", "Gray", "png:-"],
                         check=True, capture_output=True).stdout
    tsv = subprocess.run(["tesseract", "-", "-", "-l", lang, "--psm", "11", "tsv"], input=big,
                         capture_output=True).stdout.decode("utf-8", "replace")
    for line in tsv.splitlines()[1:]:
        f = line.split("\t")
        if len(f) < 12 or not f[11].strip():
            continue
        text, conf = f[11].strip(), float(f[10])
        letters = sum(ch.isalpha() for ch in text)
        if letters < (1 if lang == "chi_sim" else 3):
            continue
        # Confident words only: OCR noise in pictures is no text.
        if conf < UNSURE:
            unsure.append(text)
            continue
        x, y, w, h = (int(v) // SCALE for v in f[6:10])
        yield text, x, y, max(w, 1), max(h, 1)


def word_contrast(raw, width, height, x, y, w, h):
    # A margin of two pixels: the background around the glyphs counts too.
    x0, y0 = max(x - 2, 0), max(y - 2, 0)
    x1, y1 = min(x + w + 2, width), min(y + h + 2, height)
    box = [tuple(raw[3 * (cy * width + cx): 3 * (cy * width + cx) + 3])
           for cy in range(y0, y1) for cx in range(x0, x1)]
    background = Counter(box).most_common(1)[0][0]
    ink = sorted(ratio(p, background) for p in box if ratio(p, background) > 1.5)
    if not ink:
        return None, background
    return ink[int(0.9 * (len(ink) - 1))], background


def main():
    path, lang = sys.argv[1], sys.argv[2]
    minimum = float(sys.argv[3]) if len(sys.argv) > 3 else 4.5
    least_words = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    raw, width, height = pixels(path)
    lowest = None
    read, unsure = 0, []
    for text, x, y, w, h in words(path, lang, unsure):
        read += 1
        value, background = word_contrast(raw, width, height, x, y, w, h)
        if value is None:
            continue
        print(f"{value:5.2f}  {text}  on #{background[0]:02x}{background[1]:02x}{background[2]:02x}")
        if lowest is None or value < lowest[0]:
            lowest = (value, text)
    page = Counter(raw[i:i + 3] for i in range(0, len(raw), 3)).most_common(1)[0][0]
    dark = luminance(page) < 0.1
    print(f"page #{page.hex()} ({'dark' if dark else 'light'})")
    print(f"words: {read} read surely (at least {least_words} wanted), {len(unsure)} unsure "
          f"(under {UNSURE} %): {' '.join(unsure)}")
    if lowest is None:
        print("no text read")
        sys.exit(1)
    print(f"lowest {lowest[0]:.2f} ({lowest[1]})")
    sys.exit(0 if lowest[0] >= minimum and dark and read >= least_words else 1)


main()
