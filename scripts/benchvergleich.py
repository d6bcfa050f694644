#!/usr/bin/env python3
"""Compares two builds of the benchmark stage by stage: alternating rounds on one processor,
minimum and median time per sample of each benchmark.

    scripts/benchvergleich.py BEFORE AFTER [--runden N] [--cpu K] [--filter REGEX]

BEFORE and AFTER are ohrwald_bench binaries. On a virtual machine the processors need not be
alike, and which one is slow can change within minutes: pinning (--cpu, default 1) and
alternating keep both builds under the same conditions; compare minima first.
"""
import argparse
import collections
import re
import statistics
import subprocess


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("vorher")
    p.add_argument("nachher")
    p.add_argument("--runden", type=int, default=5)
    p.add_argument("--cpu", type=int, default=1)
    p.add_argument("--filter", default="Processblock|Stufe")
    a = p.parse_args()

    zeiten = collections.defaultdict(lambda: collections.defaultdict(list))
    reihenfolge = []
    for _ in range(a.runden):
        for name in ("vorher", "nachher"):
            aus = subprocess.run(["taskset", "-c", str(a.cpu), getattr(a, name), "--benchmark_min_time=0.25",
                                  "--benchmark_filter=" + a.filter], capture_output=True, text=True, check=True).stdout
            for zeile in aus.splitlines():
                m = re.match(r"(BM_\S+).*per_sample=([0-9.]+)ns", zeile)
                if m:
                    if m.group(1) not in reihenfolge:
                        reihenfolge.append(m.group(1))
                    zeiten[m.group(1)][name].append(float(m.group(2)))

    print(f"{'ns per sample (min / median)':45s} {'before':>15s} {'after':>15s}")
    for b in reihenfolge:
        v, n = zeiten[b]["vorher"], zeiten[b]["nachher"]
        print(f"{b:45s} {min(v):7.1f} /{statistics.median(v):6.1f} {min(n):7.1f} /{statistics.median(n):6.1f}")


if __name__ == "__main__":
    main()
