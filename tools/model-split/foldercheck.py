#!/usr/bin/env python3
"""Folder-level include graph of core/model/<role> (tests included): edges and cycles."""
import os, re, sys, collections
root = sys.argv[1]
M = os.path.join(root, 'core/model')
INC = re.compile(r'#include "model/([a-z_]+)/')
edges = collections.defaultdict(collections.Counter)
for r in sorted(os.listdir(M)):
    d = os.path.join(M, r)
    if not os.path.isdir(d): continue
    for sub in ('', 'tests'):
        dd = os.path.join(d, sub)
        if not os.path.isdir(dd): continue
        for f in os.listdir(dd):
            if not f.endswith(('.h', '.cpp')): continue
            for t in INC.findall(open(os.path.join(dd, f)).read()):
                if t != r: edges[r + ('/tests' if sub else '')][t] += 1
for a in sorted(edges): print(a, '->', dict(edges[a]))
# cycle check on libraries (tests folded into their folder)
g = collections.defaultdict(set)
for a, c in edges.items():
    for b in c: g[a.split('/')[0]].add(b)
color = {}
def dfs(v, path):
    color[v] = 1
    for w in g[v]:
        if color.get(w) == 1: print('CYCLE', path + [v, w]); 
        elif w not in color: dfs(w, path + [v])
    color[v] = 2
for v in list(g): 
    if v not in color: dfs(v, [])
print('done')
