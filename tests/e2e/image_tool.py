#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Small pixel questions about screenshots, answered with ImageMagick's raw output.

  image_tool.py tallest X Y W H R,G,B [tol]   x of the column (in the crop) whose
                                             non-background pixels reach highest
  image_tool.py pixel X Y                     "R G B" of one pixel
  image_tool.py count X Y W H R,G,B [tol]     pixels in the crop that match the colour
  image_tool.py extent X Y W H R,G,B [tol]    "X Y W H" (in the crop) around the pixels
                                             that do not match the colour, or nothing
  image_tool.py runs X Y W H R,G,B [tol]      along the crop's first row: "bar N" for each
                                             run unlike the colour, "gap N" for each run
                                             like it; then "blurred N", the pixels of bars
                                             unlike the bars' most common colour
"""
import subprocess
import sys


def load(path, x, y, w, h):
    raw = subprocess.run(["convert", path, "-background", "black", "-alpha", "remove", "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                          "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    return raw, w, h


def near(p, colour, tol):
    return all(abs(a - b) <= tol for a, b in zip(p, colour))


def main():
    cmd, path = sys.argv[1], sys.argv[2]
    if cmd == "pixel":
        raw, _, _ = load(path, int(sys.argv[3]), int(sys.argv[4]), 1, 1)
        print(raw[0], raw[1], raw[2])
        return
    x, y, w, h = (int(v) for v in sys.argv[3:7])
    colour = tuple(int(v) for v in sys.argv[7].split(","))
    tol = int(sys.argv[8]) if len(sys.argv) > 8 else 12
    raw, w, h = load(path, x, y, w, h)
    px = lambda cx, cy: raw[3 * (cy * w + cx): 3 * (cy * w + cx) + 3]
    if cmd == "count":
        print(sum(1 for cy in range(h) for cx in range(w) if near(px(cx, cy), colour, tol)))
        return
    if cmd == "runs":
        row = [tuple(px(cx, 0)) for cx in range(w)]
        runs = []
        for p in row:
            kind = "gap" if near(p, colour, tol) else "bar"
            if runs and runs[-1][0] == kind:
                runs[-1][1] += 1
            else:
                runs.append([kind, 1])
        bars = [p for p in row if not near(p, colour, tol)]
        ink = max(set(bars), key=bars.count) if bars else None
        print(" ".join(f"{kind} {n}" for kind, n in runs))
        print("blurred", sum(1 for p in bars if not near(p, ink, tol)))
        return
    if cmd == "extent":
        xs, ys = [], []
        for cy in range(h):
            for cx in range(w):
                if not near(px(cx, cy), colour, tol):
                    xs.append(cx)
                    ys.append(cy)
        if xs:
            print(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
        return
    best_x, best_top = -1, h
    for cx in range(w):
        for cy in range(h):
            if not near(px(cx, cy), colour, tol):
                if cy < best_top:
                    best_x, best_top = cx, cy
                break
    print(best_x, best_top)


main()
