#!/usr/bin/env python3
"""Prints the ratios the speed goals are stated in, from one run's Google Benchmark JSON files.

    start to main window       / money rows through SQLite's C API   goal <= 3
    money rows through records / money rows through SQLite's C API   goal <= 3
    purchase write, one commit / the same write through the C API      goal <= 1.3
    shopping list import, 100,000 lines / the same rows through the C API   goal <= 2
    data layer                 / hand-written prepared statements    goal <= 1.2 (each pair)

and the times stated as a limit:

    a shopping item search by name, all it sets off, en_US and de_DE, first and again   goal <= 100 ms
"""
import json
import math
import os
import sys


def load(folder):
    """Each benchmark's time in ms by its name without arguments, and by its name with its
    arguments (the iteration and repetition settings left off); a repeated benchmark gives its median."""
    times = {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".json"):
            continue
        with open(os.path.join(folder, name)) as f:
            data = json.load(f)
        for b in data.get("benchmarks", []):
            if b.get("error_occurred"):
                continue
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
                continue
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
            name = b.get("run_name", b["name"])
            with_args = "/".join(p for p in name.split("/") if not p.startswith(("iterations:", "repeats:", "min_time:")))
            if b.get("run_type") == "aggregate" or with_args not in times:
                times[with_args] = b["real_time"] * scale
            if b.get("run_type") != "aggregate":
                times[name.split("/")[0]] = b["real_time"] * scale
    return times


def line(label, numerator, denominator, goal, times):
    if numerator not in times or denominator not in times:
        print(f"  {label}: not measured in this run")
        return
    ratio = times[numerator] / times[denominator]
    mark = "met" if ratio <= goal else "NOT met"
    print(f"  {label}: {times[numerator]:.3f} ms / {times[denominator]:.3f} ms = {ratio:.2f}x (goal {goal}x, {mark})")


def limit(label, name, goal_ms, times):
    if name not in times:
        print(f"  {label}: not measured in this run")
        return
    mark = "met" if times[name] <= goal_ms else "NOT met"
    print(f"  {label}: {times[name]:.3f} ms (goal {goal_ms} ms, {mark})")


def main():
    times = load(sys.argv[1])
    line("start to main window / C API money rows", "BM_ColdStartLargeHousehold", "MoneyRows_CApi", 3, times)
    line("record-set money rows / C API money rows", "MoneyRows_RecordSet", "MoneyRows_CApi", 3, times)
    line("purchase write, one commit / C API", "BM_PurchaseConfirmWrite/0", "BM_PurchaseConfirmWrite_CApi", 1.3, times)
    line("shopping list import, 100,000 lines / C API inserts", "BM_ImportListFile/100000", "BM_ImportListFile_CApi/100000", 2,
         times)
    for locale, code in (("en_US", 0), ("de_DE", 1)):
        for pass_label, p in (("first", 1), ("again", 2)):
            limit(f"shopping item search by name, {locale}, {pass_label}", f"BM_NameSearch/locale:{code}/pass:{p}", 100, times)
    pairs = sorted(k[: -len("_Layer")] for k in times if k.endswith("_Layer") and k[: -len("_Layer")] + "_Hand" in times)
    if not pairs:
        print("  data layer / hand-written statements: not measured in this run")
        return
    ratios = []
    for p in pairs:
        r = times[p + "_Layer"] / times[p + "_Hand"]
        ratios.append(r)
        print(f"  data layer / hand-written, {p}: {r:.2f}x (goal 1.2x, {'met' if r <= 1.2 else 'NOT met'})")
    print(f"  data layer / hand-written, geometric mean: {math.exp(sum(map(math.log, ratios)) / len(ratios)):.2f}x")


if __name__ == "__main__":
    main()
