#!/usr/bin/env python3
"""Reference thumbnail of one piece with cubic Bezier segments, computed from the drawing rules alone.

The piece below is drawn into the 88 x 88 thumbnail of the 12-inch layout (display area 8: 83 pixels per
12 inches, origin at column 3, row 4):
  - a stored point (x, y) becomes floats, goes through the affine 1, 0, 0, 1, cx, cy in double and is
    stored as floats; then x' = 3 + (x * 83 in single precision) / 30480 in double, stored as a float,
    likewise y' with 4, and +0.5 in single precision; the pixel is that value truncated towards zero;
  - a polyline draws a line from the current pixel to each mapped point; after the group the current
    float point is the current pixel;
  - a cubic draws ten chords to B(m / 10), m = 1..10, with B evaluated in double with the weights
    (u*u)*u, (u*(3u))*t, ((3u)*t)*t, (t*t)*t, each coordinate stored as a float and truncated, then a
    line to the mapped end pixel; the current float point becomes the mapped end;
  - every line is drawn with the rasteriser's integer steps: along the longer axis (y when both are
    equal) from the end with the smaller coordinate, the error starting at half the longer length.
Every point of the piece lies inside the drawing area, so no line is clipped.

Writes the fixture: the piece (centre, paths, groups) and then 88 rows of 88 cells, '#' for ink.
Run:  python3 tests/engine/reference/ktd_bezier_thumbnail.py > tests/fixtures/ktd_bezier_thumbnail.txt
"""
import struct

CENTRE = (14873, 15219)
# Each path: flags, start point, then groups ("bezier" with triples of points, "line" with points).
PATHS = [
    (14, (-10000, 0), [
        ("bezier", [(-10000, -14000), (10000, -14000), (10000, 0),
                    (10000, 5000), (-3000, 2000), (0, 9000)]),
        ("line", [(-2000, 12000), (-10000, 12000), (-10000, 0)]),
        ("bezier", [(-6000, 3000), (-4000, 9000), (-7000, 4000)]),
    ]),
    (7, (2000, -3000), [
        ("line", [(6000, -6000)]),
        ("bezier", [(9000, -9000), (12000, 3000), (3000, 11000)]),
    ]),
]

W, H = 88, 88


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def bias(v):
    return f32(v + 0.5) if v >= 0 else f32(v - 0.5)


def map_point(p):
    x = f32(f32(float(p[0])) * 1.0 + f32(float(p[1])) * 0.0 + float(CENTRE[0]))
    y = f32(f32(float(p[0])) * 0.0 + f32(float(p[1])) * 1.0 + float(CENTRE[1]))
    mx = f32(3 + f32(x * 83.0) / 30480)
    my = f32(4 + f32(y * 83.0) / 30480)
    return (bias(mx), bias(my))


def trunc(p):
    return (int(p[0]), int(p[1]))


def bezier(p0, p1, p2, p3, t):
    u = 1.0 - t
    b0 = (u * u) * u
    b1 = (u * (3.0 * u)) * t
    b2 = ((3.0 * u) * t) * t
    b3 = (t * t) * t
    return tuple(f32(((p0[i] * b0 + p1[i] * b1) + p2[i] * b2) + p3[i] * b3) for i in range(2))


grid = [[False] * W for _ in range(H)]


def plot(x, y):
    assert 0 <= x < W and 0 <= y < H, "the reference piece must stay inside the thumbnail"
    grid[y][x] = True


def line(a, b):
    (x1, y1), (x2, y2) = a, b
    for v in (x1, y1, x2, y2):
        assert 0 <= v <= 240, "no point may need clipping"
    dx, dy = abs(x2 - x1), abs(y2 - y1)
    if dx > dy:
        if x2 < x1:
            x1, y1, x2, y2 = x2, y2, x1, y1
        step = 1 if y2 > y1 else -1
        err, y = dx // 2, y1
        plot(x1, y)
        for x in range(x1 + 1, x2 + 1):
            err -= dy
            if err < 0:
                err += dx
                y += step
            plot(x, y)
    else:
        if y2 < y1:
            x1, y1, x2, y2 = x2, y2, x1, y1
        step = 1 if x2 > x1 else -1
        err, x = dy // 2, x1
        plot(x, y1)
        for y in range(y1 + 1, y2 + 1):
            err -= dx
            if err < 0:
                err += dy
                x += step
            plot(x, y)


for flags, start, groups in PATHS:
    f = map_point(start)
    pixel = trunc(f)
    for kind, points in groups:
        if kind == "line":
            for q in points:
                nxt = trunc(map_point(q))
                line(pixel, nxt)
                pixel = nxt
            if points:
                f = (float(pixel[0]), float(pixel[1]))
        else:
            for i in range(0, len(points), 3):
                c1, c2, e = (map_point(q) for q in points[i:i + 3])
                for m in range(1, 11):
                    chord_end = trunc(bezier(f, c1, c2, e, m * 0.1))
                    line(pixel, chord_end)
                    pixel = chord_end
                end_pixel = trunc(e)
                line(pixel, end_pixel)
                pixel = end_pixel
                f = e

print("# Thumbnail of the piece below in the 12-inch layout, computed by")
print("# tests/engine/reference/ktd_bezier_thumbnail.py from the drawing rules.")
print("centre %d %d" % CENTRE)
for flags, start, groups in PATHS:
    print("path %d %d %d" % (flags, start[0], start[1]))
    for kind, points in groups:
        print(kind + "".join(" %d %d" % q for q in points))
print("rows")
for row in grid:
    print("".join("#" if c else "." for c in row))
