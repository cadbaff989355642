#!/usr/bin/env python3
"""Include-direction check: every #include in src/ must name a file of the including module
itself or of a module it declares as a dependency (directly or through others), and above the
engine no two folders may include each other, however indirectly (a module's sub-folders too:
sdk/bridge is below sdk/ads, which is below sdk).

The modules and their dependencies come from the layers file the build writes
(build/<config>/layers.txt, one line per module: name|folders|excluded folders|deps), so the
check and the linker read the same declaration.

  check_layers.py --layers build/release/layers.txt --src src
  check_layers.py --self-test
"""
import argparse
import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_layers(path):
    modules = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line:
                continue
            name, dirs, excl, deps = (line.split("|") + ["", "", ""])[:4]
            split = lambda v: [x for x in v.split(",") if x]
            modules[name] = {"dirs": split(dirs), "exclude": split(excl), "deps": split(deps)}
    return modules


def closure(modules, name, seen=None):
    seen = set() if seen is None else seen
    for d in modules.get(name, {}).get("deps", []):
        if d not in seen:
            seen.add(d)
            closure(modules, d, seen)
    return seen


def under(path, folder):
    return path == folder or path.startswith(folder + "/")


def owner(modules, rel):
    """The module whose folder holds `rel` (path under src/), deepest folder first."""
    best, depth = None, -1
    for name, m in modules.items():
        if any(under(rel, x) for x in m["exclude"]):
            continue
        for d in m["dirs"]:
            if under(rel, d) and d.count("/") > depth:
                best, depth = name, d.count("/")
    return best


def check(modules, src):
    problems = []
    allowed = {name: closure(modules, name) | {name} for name in modules}
    for dirpath, _, files in os.walk(src):
        for fn in sorted(files):
            if not fn.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, fn)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            mine = owner(modules, rel)
            if mine is None:
                problems.append(f"src/{rel}: belongs to no module (add its folder to a module in src/CMakeLists.txt)")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for no, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    inc = m.group(1)
                    local = os.path.normpath(os.path.join(os.path.dirname(rel), inc)).replace(os.sep, "/")
                    target = inc if os.path.exists(os.path.join(src, inc)) else local
                    if not os.path.exists(os.path.join(src, target)):
                        continue  # a generated or system header
                    theirs = owner(modules, target)
                    if theirs is not None and theirs not in allowed[mine]:
                        deps = ", ".join(modules[mine]["deps"]) or "nothing"
                        problems.append(f"src/{rel}:{no}: includes {inc} of {theirs}, but {mine} may use only "
                                        f"{deps} (and what they use)")
    return problems


def folder_cycles(src):
    """Cycles between the folders above src/engine: one problem per cycle, naming an include
    that closes it."""
    edges = {}
    for dirpath, _, files in os.walk(src):
        here = os.path.relpath(dirpath, src).replace(os.sep, "/")
        if here == "engine" or here.startswith("engine/"):
            continue
        for fn in sorted(files):
            if not fn.endswith((".h", ".cpp")):
                continue
            with open(os.path.join(dirpath, fn), encoding="utf-8", errors="replace") as f:
                for no, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or not os.path.exists(os.path.join(src, m.group(1))):
                        continue
                    there = os.path.dirname(m.group(1))
                    if there != here and not (there == "engine" or there.startswith("engine/")):
                        edges.setdefault(here, {}).setdefault(there, f"src/{here}/{fn}:{no}: includes {m.group(1)}")
    problems, state, stack = [], {}, []

    def visit(v):
        state[v] = "open"
        stack.append(v)
        for w in sorted(edges.get(v, {})):
            if state.get(w) == "open":
                loop = stack[stack.index(w):] + [w]
                problems.append("folder cycle " + " -> ".join(loop) + " (" + edges[v][w] + ")")
            elif w not in state:
                visit(w)
        stack.pop()
        state[v] = "done"

    for v in sorted(edges):
        if v not in state:
            visit(v)
    return problems


def self_test():
    """A back-edge in a two-module tree is caught; the forward edge is not."""
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "src")
        for d in ("low", "high"):
            os.makedirs(os.path.join(src, d))
        with open(os.path.join(src, "low", "A.h"), "w") as f:
            f.write('#pragma once\n#include "high/B.h"\n')
        with open(os.path.join(src, "high", "B.h"), "w") as f:
            f.write('#pragma once\n#include "low/A.h"\n#include "C.h"\n')
        with open(os.path.join(src, "high", "C.h"), "w") as f:
            f.write("#pragma once\n")
        layers = os.path.join(tmp, "layers.txt")
        with open(layers, "w") as f:
            f.write("low|low||\nhigh|high||low\n")
        problems = check(read_layers(layers), src)
        cycles = folder_cycles(src)
    expected = ["src/low/A.h:2: includes high/B.h of high, but low may use only nothing (and what they use)"]
    if cycles != ["folder cycle high -> low -> high (src/low/A.h:2: includes high/B.h)"]:
        print("self-test failed: folder cycles " + repr(cycles))
        return 1
    if problems != expected:
        print("self-test failed:\n  got " + repr(problems) + "\n  expected " + repr(expected))
        return 1
    print("self-test: the back-edge low -> high is reported, high -> low passes, the folder cycle is found")
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--layers")
    ap.add_argument("--src")
    ap.add_argument("--self-test", action="store_true")
    a = ap.parse_args()
    if a.self_test:
        return self_test()
    if not a.layers or not a.src:
        ap.error("--layers and --src are needed (or --self-test)")
    problems = check(read_layers(a.layers), a.src) + folder_cycles(a.src)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) against the declared layers or closing a folder cycle")
        return 1
    print("includes follow the declared layers; no folder cycle above the engine")
    return 0


if __name__ == "__main__":
    sys.exit(main())
