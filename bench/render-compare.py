#!/usr/bin/env python3
"""Compares two builds' renderer CPU on one level, in one sitting.

The machine's load moves the render bench's figures by 15 % or more from one minute to the next,
so a ratio taken from two separate runs says little. This runs the level render bench of two
clearway-bench binaries in turns (before, after, before, after, ...) and prints each counter's
median for both and the after/before ratio of the renderer's own CPU (gather + submit).

  DISPLAY=:57 bench/render-compare.py --before /tmp/old/build/release/bench/clearway-bench \\
      --after build/release/bench/clearway-bench --level 16 --rounds 5
"""

import argparse
import json
import statistics
import subprocess
import sys

FIRST_LEVEL_INDEX = 3  # build index of Level1
COUNTERS = ("renderer_cpu_ms", "gather_cpu_ms", "submit_cpu_ms", "render_thread_cpu_ms", "draw_calls",
            "state_changes", "allocs_per_frame")


def run(binary, level):
    index = level + FIRST_LEVEL_INDEX - 1
    out = subprocess.run([binary, f"--benchmark_filter=BM_GlRenderLevel/{index}/", "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    found = [b for b in json.loads(out)["benchmarks"] if b.get("run_type", "iteration") == "iteration"]
    if len(found) != 1 or "error_message" in found[0]:
        sys.exit(f"{binary}: level {level} gave no measurement ({found[0].get('error_message') if found else 'none'})")
    return found[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--before", required=True, help="clearway-bench of the old renderer")
    parser.add_argument("--after", required=True, help="clearway-bench of the new renderer")
    parser.add_argument("--level", type=int, default=16)
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()

    samples = {"before": [], "after": []}
    for _ in range(args.rounds):
        samples["before"].append(run(args.before, args.level))
        samples["after"].append(run(args.after, args.level))

    def median(which, counter):
        values = [s[counter] for s in samples[which] if counter in s]
        return statistics.median(values) if values else float("nan")

    print(f"level {args.level}, {args.rounds} rounds in turns, medians")
    print(f"{'counter':24} {'before':>9} {'after':>9}")
    for counter in COUNTERS:
        print(f"{counter:24} {median('before', counter):9.3f} {median('after', counter):9.3f}")
    ratios = [a["renderer_cpu_ms"] / b["renderer_cpu_ms"] for b, a in zip(samples["before"], samples["after"])]
    print("renderer CPU after/before per round: " + " ".join(f"{r:.2f}" for r in ratios))
    print(f"median ratio {statistics.median(ratios):.2f}")


if __name__ == "__main__":
    main()
