#!/usr/bin/env python3
"""Writes the six regular 4-polytopes as "%dcell.ascii" files.

Each file holds V, then V lines "w x y z" (w first), then E, then E lines
of two 0-based vertex indices. Vertices come from the polytopes' published
coordinates, scaled to a circumradius of 10 (the default 4-D size); the
edges are the vertex pairs at the least distance.

Run from this folder: python3 make_polytopes.py
"""
import itertools
import math
import sys

PHI = (1 + math.sqrt(5)) / 2
RADIUS = 10.0


def signs(v):
    """Every sign choice of the non-zero entries of v."""
    choices = [(x, -x) if x != 0 else (0.0,) for x in v]
    return {tuple(c) for c in itertools.product(*choices)}


def permutations(v, even_only=False):
    out = set()
    for p in itertools.permutations(range(4)):
        inversions = sum(1 for i in range(4) for j in range(i + 1, 4) if p[i] > p[j])
        if even_only and inversions % 2:
            continue
        out.add(tuple(v[i] for i in p))
    return out


def family(v, even_only=False):
    out = set()
    for s in signs(v):
        out |= permutations(s, even_only)
    return out


def five_cell():
    r = 1 / math.sqrt(5)
    return [(1, 1, 1, -r), (1, -1, -1, -r), (-1, 1, -1, -r), (-1, -1, 1, -r), (0, 0, 0, 4 * r)]


def eight_cell():
    return sorted(signs((1.0, 1.0, 1.0, 1.0)))


def sixteen_cell():
    return sorted(family((1.0, 0.0, 0.0, 0.0)))


def twenty_four_cell():
    return sorted(family((1.0, 1.0, 0.0, 0.0)))


def six_hundred_cell():
    v = set(signs((0.5, 0.5, 0.5, 0.5))) | family((1.0, 0.0, 0.0, 0.0))
    v |= family((PHI / 2, 0.5, 1 / (2 * PHI), 0.0), even_only=True)
    return sorted(v)


def hundred_twenty_cell():
    s5 = math.sqrt(5)
    v = family((0.0, 0.0, 2.0, 2.0)) | family((1.0, 1.0, 1.0, s5))
    v |= family((PHI ** -2, PHI, PHI, PHI)) | family((1 / PHI, 1 / PHI, 1 / PHI, PHI ** 2))
    v |= family((0.0, PHI ** -2, 1.0, PHI ** 2), True) | family((0.0, 1 / PHI, PHI, s5), True)
    v |= family((1 / PHI, 1.0, PHI, 2.0), True)
    return sorted(v)


def rounded(points):
    """Removes duplicates that differ only by rounding."""
    seen = {}
    for p in points:
        seen.setdefault(tuple(round(x, 9) for x in p), p)
    return list(seen.values())


def write(cells, points):
    points = rounded(points)
    radius = math.sqrt(sum(x * x for x in points[0]))
    points = [tuple(x * RADIUS / radius for x in p) for p in points]
    n = len(points)
    dist = [[math.dist(points[i], points[j]) for j in range(n)] for i in range(n)]
    least = min(dist[i][j] for i in range(n) for j in range(i + 1, n))
    edges = [(i, j) for i in range(n) for j in range(i + 1, n) if dist[i][j] < least * (1 + 1e-6)]
    with open("%dcell.ascii" % cells, "w") as f:
        f.write("%d\n" % n)
        for x, y, z, w in points:
            f.write("%.9f %.9f %.9f %.9f\n" % (w, x, y, z))
        f.write("%d\n" % len(edges))
        for i, j in edges:
            f.write("%d %d\n" % (i, j))
    print("%dcell.ascii: %d vertices, %d edges" % (cells, n, len(edges)), file=sys.stderr)


if __name__ == "__main__":
    write(5, five_cell())
    write(8, eight_cell())
    write(16, sixteen_cell())
    write(24, twenty_four_cell())
    write(120, hundred_twenty_cell())
    write(600, six_hundred_cell())
