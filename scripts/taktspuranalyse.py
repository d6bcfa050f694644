#!/usr/bin/env python3
"""What a live run's timing record (OHRWALD_TAKTSPUR) says about the two clocks.

    scripts/taktspuranalyse.py FILE [SECONDS_PER_ROW [SKIP_S]]

Per row (default 10 s): the capture's and the playback's rate against the steady clock in ppm
(least squares over the blocks' and the requests' moments), the loop's ratio and fill, and the
events so far. Then, against one line through the whole run after SKIP_S (default 10 s): how
far the blocks and the requests came from it, median and earliest per 5 s. A device that keeps
its rate shows an earliest arrival that stays put; a median that wobbles while the earliest
stays is the sound server's handing-over, not the clock; a step in the requests' line is the
server playing silence in between.
"""
import statistics
import sys


def linie(xs, ys):
    mx, my = sum(xs) / len(xs), sum(ys) / len(ys)
    sxx = sum((x - mx) ** 2 for x in xs)
    b = sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sxx if sxx else 0.0
    return my - b * mx, b


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    zeilen = [z.split() for z in open(sys.argv[1]) if z.strip()]
    schritt = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    ab = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
    bloecke = [(int(z[1]), int(z[2])) for z in zeilen if z[0] == '0']
    anfragen = [(int(z[1]), int(z[2])) for z in zeilen if z[0] == '1']
    leer = [int(z[1]) for z in zeilen if z[0] == '2']
    takt = [z for z in zeilen if z[0] == '3']
    if len(bloecke) < 10 or len(anfragen) < 10:
        sys.exit("too few blocks or requests in the record")
    null = bloecke[0][0]
    bt = [(t - null) / 1e9 for t, _ in bloecke]
    bn = [0]
    for _, n in bloecke[:-1]:
        bn.append(bn[-1] + n)
    at = [(t - null) / 1e9 for t, _ in anfragen]
    an = [0]
    for _, n in anfragen[:-1]:
        an.append(an[-1] + n)
    # The loop's entries come in pairs: jumps and fill, then switches and ratio.
    schleife = []
    for i in range(0, len(takt) - 1, 2):
        a, b = takt[i], takt[i + 1]
        schleife.append(((int(a[1]) - null) / 1e9, int(a[2]), float(a[3]), int(b[2]), float(b[3])))

    print("from_s  capture_ppm  playback_ppm  apart_ppm | loop_ppm median (min..max)  fill median  jumps switches dry")
    von = 0.0
    while von < bt[-1]:
        bi = [i for i, t in enumerate(bt) if von <= t < von + schritt]
        ai = [i for i, t in enumerate(at) if von <= t < von + schritt]
        si = [s for s in schleife if von <= s[0] < von + schritt]
        if len(bi) > 5 and len(ai) > 5 and si:
            kb = (1 / linie([bn[i] for i in bi], [bt[i] for i in bi])[1] / 11025 - 1) * 1e6
            ka = (1 / linie([an[i] for i in ai], [at[i] for i in ai])[1] / 11025 - 1) * 1e6
            p = [s[4] for s in si]
            trocken = sum(1 for t in leer if von <= (t - null) / 1e9 < von + schritt)
            print(f"{von:6.0f}  {kb:+10.0f}  {ka:+11.0f}  {kb - ka:+9.0f} | {statistics.median(p):+6.0f} "
                  f"({min(p):+.0f}..{max(p):+.0f})  {statistics.median(s[2] for s in si):9.1f}  "
                  f"{si[-1][1]:5d} {si[-1][3]:8d} {trocken:3d}")
        von += schritt

    bsel = [i for i, t in enumerate(bt) if t > ab]
    asel = [i for i, t in enumerate(at) if t > ab]
    if len(bsel) < 10 or len(asel) < 10:
        return
    b0, b1 = linie([bn[i] for i in bsel], [bt[i] for i in bsel])
    a0, a1 = linie([an[i] for i in asel], [at[i] for i in asel])
    print(f"\nafter {ab:.0f} s: capture {(1 / b1 / 11025 - 1) * 1e6:+.1f} ppm, playback "
          f"{(1 / a1 / 11025 - 1) * 1e6:+.1f} ppm against the steady clock")
    print("from_s  blocks off their line, ms: median earliest | requests: median earliest")
    von = ab
    while von < bt[-1]:
        rb = [(bt[i] - (b0 + b1 * bn[i])) * 1000 for i in bsel if von <= bt[i] < von + 5]
        ra = [(at[i] - (a0 + a1 * an[i])) * 1000 for i in asel if von <= at[i] < von + 5]
        if rb and ra:
            print(f"{von:6.0f}  {statistics.median(rb):+7.2f} {min(rb):+7.2f} | {statistics.median(ra):+7.2f} {min(ra):+7.2f}")
        von += 5


if __name__ == "__main__":
    main()
