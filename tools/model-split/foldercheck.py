#!/usr/bin/env python3
"""Folder-level include graph of core/model/<role> (tests included): its edges, its cycles, and
every include of a role the including folder's library does not link (cmake_gen.ROLES).

  foldercheck.py REPO      (after move.py); exits 1 on a cycle or an include from below
"""
import collections, os, re, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cmake_gen  # noqa: E402

root = sys.argv[1]
M = os.path.join(root, 'core/model')
INC = re.compile(r'^[ \t]*#[ \t]*include[ \t]*[<"]model/([a-z_]+)/', re.M)
edges = collections.defaultdict(collections.Counter)
wrong = []
files = 0
for r in sorted(os.listdir(M)):
    d = os.path.join(M, r)
    if not os.path.isdir(d):
        continue
    allowed = cmake_gen.below(r) if r in cmake_gen.DIRECT else set()
    for sub in ('', 'tests'):
        dd = os.path.join(d, sub)
        if not os.path.isdir(dd):
            continue
        for f in sorted(os.listdir(dd)):
            if not f.endswith(('.h', '.cpp')):
                continue
            files += 1
            for t in INC.findall(open(os.path.join(dd, f)).read()):
                if t != r:
                    edges[r + ('/tests' if sub else '')][t] += 1
                if t not in allowed:
                    wrong.append(f'core/model/{r}/{sub + "/" if sub else ""}{f} includes model/{t}/')
for a in sorted(edges):
    print(a, '->', dict(sorted(edges[a].items())))
# cycle check on libraries (tests folded into their folder)
g = collections.defaultdict(set)
for a, c in edges.items():
    for b in c:
        g[a.split('/')[0]].add(b)
color, cycles = {}, []


def dfs(v, path):
    color[v] = 1
    for w in sorted(g[v]):
        if color.get(w) == 1:
            cycles.append(path + [v, w])
        elif w not in color:
            dfs(w, path + [v])
    color[v] = 2


for v in sorted(g):
    if v not in color:
        dfs(v, [])
for c in cycles:
    print('CYCLE', ' -> '.join(c))
for w in wrong:
    print('NOT LINKED', w)
print(f'files {files}, cycles {len(cycles)}, includes of roles not linked {len(wrong)}')
sys.exit(1 if cycles or wrong else 0)
