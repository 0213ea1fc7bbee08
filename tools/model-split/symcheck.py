#!/usr/bin/env python3
"""Link-level check of a role cut: every undefined symbol of an object of role R must be defined
by an object of R or a role below it (else the static libraries would need a cycle)."""
import os, subprocess, sys, collections
build = '/work/wt-model-split/build/dev/core/model/CMakeFiles'
layout = [l.split(' : ') for l in open('/work/split-tools/layout1.txt') if ' : ' in l]
order = [r.strip() for r, _ in layout]
role = {n: r.strip() for r, ns in layout for n in ns.split()}
troles = dict(l.split() for l in open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'test_roles.txt')))
rank = {r: i for i, r in enumerate(order)}
DIRECT = {'records': set(), 'automation': {'records'}, 'state': {'automation'}, 'commands': {'state'},
          'features': {'state'}, 'edit': {'commands', 'features'}, 'collection': {'edit'}}
def below(r):
    out = {r}
    for d in DIRECT[r]: out |= below(d)
    return out
BELOW = {r: below(r) for r in DIRECT}
def nm(o, flag):
    out = subprocess.run(['nm', '-C' if False else '-P', flag, o], capture_output=True, text=True).stdout
    return out
defined = {}
undef = collections.defaultdict(set)
objs = []
for d, isTest in (('tandra_model.dir', False), ('tandra_model_tests.dir/tests', True)):
    p = os.path.join(build, d)
    if not os.path.isdir(p): continue
    for f in os.listdir(p):
        if not f.endswith('.o'): continue
        stem = f[:-len('.cpp.o')]
        r = troles.get(stem + '.cpp') if isTest else role.get(stem)
        if r is None: continue
        o = os.path.join(p, f); objs.append((o, r, isTest, stem))
for o, r, isTest, stem in objs:
    for line in subprocess.run(['nm', '-P', o], capture_output=True, text=True).stdout.splitlines():
        w = line.split()
        if len(w) < 2: continue
        sym, t = w[0], w[1]
        if t in 'TDBR' and not isTest:  # strong definitions (weak/inline ones come with headers)
            defined.setdefault(sym, set()).add(r)
        elif t == 'U':
            undef[(o, r, isTest, stem)].add(sym)
bad = collections.defaultdict(list)
for (o, r, isTest, stem), syms in undef.items():
    for s in syms:
        if s in defined:
            if not (defined[s] & BELOW[r]):
                lo = sorted(defined[s])[0]
                bad[(r, lo)].append((stem + ('_test' if isTest and not stem.endswith('_test') else ''), s))
print('objects', len(objs))
for k, v in sorted(bad.items()):
    ex = sorted({a for a, _ in v})
    print('UP', k, len(v), 'from', ' '.join(ex[:15]))
    for a, s in v[:3]:
        print('     ', a, subprocess.run(['c++filt', s], capture_output=True, text=True).stdout.strip()[:150])
