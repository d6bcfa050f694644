#!/usr/bin/env python3
"""Pitch, delay and residual of a live run, from two raw recordings (mono s16le, 11025 Hz):
what went into the receiver sink and what the program played.
  gleichlaufmessung.py ein.raw aus.raw
The signal: a 500 Hz tone with a 50 ms burst of 3000 Hz every 5 s (scripts/gleichlaufmessung.sh).
Prints per 1-s window the output's pitch against the input's (ppm), per burst the delay relative
to the first burst (ms), and the residual after fitting a pure 500 Hz tone in 23-ms windows
(dB below the tone: median, 99th percentile, worst)."""
import array, cmath, math, sys

FS = 11025.0

def lesen(pfad):
    a = array.array('h')
    with open(pfad, 'rb') as f:
        a.frombytes(f.read())
    return [float(x) for x in a]

def phase(s, a, n, f):
    z = 0j
    w = -2j * math.pi * f / FS
    for i in range(n):
        h = 0.5 - 0.5 * math.cos(2 * math.pi * (i + 0.5) / n)
        z += h * s[a + i] * cmath.exp(w * (a + i))
    return z

def frequenz(s, a, f=500.0):
    """The tone's frequency over [a, a + FS) from the slope of its phase over ten pieces."""
    n = int(FS) // 10
    ts, ps, vor = [], [], None
    for k in range(10):
        z = phase(s, a + k * n, n, f)
        if abs(z) < 1e-3:
            return None
        p = cmath.phase(z)
        if vor is not None:
            p = vor + math.remainder(p - vor, 2 * math.pi)
        vor = p
        ts.append(a + k * n + n / 2)
        ps.append(p)
    m = len(ts)
    st, sp = sum(ts), sum(ps)
    stt = sum(t * t for t in ts)
    stp = sum(t * p for t, p in zip(ts, ps))
    b = (m * stp - st * sp) / (m * stt - st * st)
    return f * (1 + b / (2 * math.pi * f / FS))

def bursts(s):
    """Onsets of the 3000 Hz bursts: the first sample of each 50-ms stretch above a threshold
    after a 3000 Hz band check on 128-sample steps."""
    n = 128
    aus = []
    i = 0
    while i + n < len(s):
        z = phase(s, i, n, 3000.0)
        if abs(z) > 0.25 * 3000 * n / 2 * 0.5:
            aus.append(i)
            i += int(2 * FS)
        else:
            i += n // 2
    return aus

def feinbeginn(s, grob):
    """A burst's onset to a fraction of a sample: where the 3000 Hz envelope over 32 samples
    first reaches half its height, between the two samples either side."""
    n = 32
    w = -2j * math.pi * 3000.0 / FS
    von, bis = max(0, grob - 256), min(len(s) - n, grob + 256)
    e = []
    for i in range(von, bis):
        z = sum(s[i + k] * cmath.exp(w * k) for k in range(n))
        e.append(abs(z))
    if not e:
        return float(grob)
    halb = 0.5 * max(e)
    for j in range(1, len(e)):
        if e[j] >= halb > e[j - 1]:
            return von + j - 1 + (halb - e[j - 1]) / (e[j] - e[j - 1])
    return float(grob)

def rest(s, a, n, f):
    """Residual after fitting cos, sin and a constant at f over [a, a+n), dB below the tone."""
    w = 2 * math.pi * f / FS
    # The constant is fitted with the tone: every signal is taken about its mean.
    c = [math.cos(w * i) for i in range(n)]
    si = [math.sin(w * i) for i in range(n)]
    mc, ms = sum(c) / n, sum(si) / n
    c = [v - mc for v in c]
    si = [v - ms for v in si]
    y = s[a:a + n]
    my = sum(y) / n
    y = [v - my for v in y]
    cc = sum(x * x for x in c); ss = sum(x * x for x in si); cs = sum(x * v for x, v in zip(c, si))
    yc = sum(x * v for x, v in zip(y, c)); ys = sum(x * v for x, v in zip(y, si))
    det = cc * ss - cs * cs
    A = (yc * ss - ys * cs) / det; B = (ys * cc - yc * cs) / det
    r = 0.0; t = 0.0
    for i in range(n):
        g = A * c[i] + B * si[i]
        r += (y[i] - g) ** 2; t += g * g
    return 10 * math.log10(max(r, 1e-30) / max(t, 1e-30))

def main():
    ein, aus = lesen(sys.argv[1]), lesen(sys.argv[2])
    be, ba = bursts(ein), bursts(aus)
    print("bursts in/out:", len(be), len(ba))
    # Pitch per second, between the bursts (each second that holds no burst).
    print("window_s  in_Hz  out_Hz  out/in_ppm")
    fehler = []
    for k in range(0, min(len(ein), len(aus)) // int(FS) - 1):
        a = k * int(FS)
        if any(a - 600 <= b < a + FS for b in ba) or any(a - 600 <= b < a + FS for b in be):
            continue
        fi, fo = frequenz(ein, a), frequenz(aus, a)
        if fi is None or fo is None:
            continue
        ppm = (fo / fi - 1) * 1e6
        fehler.append((k, ppm))
        print(f"{k:4d}  {fi:.4f}  {fo:.4f}  {ppm:+.1f}")
    if fehler:
        v = sorted(abs(p) for _, p in fehler)
        print(f"pitch out/in: median |ppm| {v[len(v)//2]:.1f}, worst {v[-1]:.1f}, windows {len(v)}")
    # Each recording counts samples on its own sink's clock: a burst's place in the output
    # recording, taken to the input's clock, needs the clocks' ratio, which is the output's pitch
    # once locked (the median over the later half of the windows). Without that, a mismatch of
    # p ppm alone would read as p * t microseconds of delay drift.
    p = 0.0
    if fehler:
        spaet = sorted(q for _, q in fehler[len(fehler) // 2:])
        p = spaet[len(spaet) // 2] * 1e-6
    m = min(len(be), len(ba))
    fe = [feinbeginn(ein, b) for b in be[:m]]
    fa = [feinbeginn(aus, b) for b in ba[:m]]
    if m:
        dauer = [(fa[i] - fe[i] / (1 + p)) / FS * 1000 for i in range(m)]
        print(f"burst  delay_ms_relative_to_first (the output's clock taken as {p * 1e6:+.1f} ppm from the input's)")
        for i in range(m):
            print(f"{i:3d}  {dauer[i] - dauer[0]:+.2f}")
        if m > 2:
            spaeter = dauer[m // 2:]
            print(f"delay drift over the later half: {max(spaeter) - min(spaeter):.2f} ms (onsets to a fraction of a sample)")
    # Residual in 23-ms windows away from the bursts, at each second's measured pitch; the
    # input's own for comparison.
    tonhoehe = {k: p for k, p in fehler}
    for name, s, bs, rel in (("input", ein, be, False), ("output", aus, ba, True)):
        rs, orte = [], []
        stumm = 0  # windows of silence: a gap, counted apart
        n = 256
        for a in range(int(2 * FS), len(s) - n, n):
            k = a // int(FS)
            if k not in tonhoehe or any(b - 600 <= a < b + 1200 for b in bs):
                continue
            if max(abs(x) for x in s[a:a + n]) < 100:
                stumm += 1
                continue
            rs.append(rest(s, a, n, 500.0 * (1 + (tonhoehe[k] if rel else 0) * 1e-6)))
            orte.append(a)
        # Gaps: runs of at least 8 zero samples, which a tone never has (a sink that ran dry).
        luecken, lauf = [], 0
        for i, x in enumerate(s[int(2 * FS):], int(2 * FS)):
            lauf = lauf + 1 if x == 0 else 0
            if lauf == 8:
                luecken.append(i / FS)
        print(f"gaps of silence in the {name}: {len(luecken)}" + (f", at s {' '.join(f'{t:.1f}' for t in luecken[:40])}" if luecken else ""))
        schlecht = sorted({a // int(FS) for a, r in zip(orte, rs) if r > -60})
        if schlecht:
            print(f"seconds with a 23 ms window of the {name} above -60 dB: {' '.join(map(str, schlecht[:60]))}")
        rs.sort()
        if rs:
            print(f"residual 23 ms windows, {name}: median {rs[len(rs)//2]:.1f} dB, 99% {rs[int(0.99*len(rs))]:.1f} dB, worst {rs[-1]:.1f} dB, windows {len(rs)}, silent windows {stumm}")

main()
