#!/usr/bin/env python3
"""Link-level check of the role cut: every undefined symbol of an object of role R must be defined
by an object of R or of a role R links (else the static libraries would need a cycle, or a test
program would not link).

  symcheck.py BUILD             a build of the moved tree (roles from the folders and the CMake)
  symcheck.py BUILD --old REPO  a build of the old layout (roles from layout1.txt and the tests'
                                placement that move.py computes for REPO, without moving anything)
Exits 1 when a symbol is needed from above.
"""
import collections, os, re, subprocess, sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import cmake_gen  # noqa: E402

build = sys.argv[1]
DIRECT = cmake_gen.DIRECT


def below(r):
    out = {r}
    for d in DIRECT[r]:
        out |= below(d)
    return out


BELOW = {r: below(r) for r in DIRECT}
objs = []  # (path, role, is_test, stem)
if '--old' in sys.argv:
    import move
    repo = sys.argv[sys.argv.index('--old') + 1]
    plan = move.plan(repo, os.path.join(here, 'layout1.txt'))
    base = os.path.join(build, 'core/model/CMakeFiles')
    for d, is_test in (('tandra_model.dir', False), ('tandra_model_tests.dir/tests', True)):
        p = os.path.join(base, d)
        for f in sorted(os.listdir(p)) if os.path.isdir(p) else []:
            if f.endswith('.cpp.o'):
                stem = f[:-len('.cpp.o')]
                r = plan.test_role.get(stem + '.cpp') if is_test else plan.role_of.get(stem)
                if r:
                    objs.append((os.path.join(p, f), r, is_test, stem))
else:
    for r in DIRECT:
        base = os.path.join(build, 'core/model', r, 'CMakeFiles')
        for d, is_test in ((f'tandra_model_{r}.dir', False), (f'tandra_model_{r}_tests.dir/tests', True)):
            p = os.path.join(base, d)
            for f in sorted(os.listdir(p)) if os.path.isdir(p) else []:
                if f.endswith('.cpp.o'):
                    objs.append((os.path.join(p, f), r, is_test, f[:-len('.cpp.o')]))
if not objs:
    sys.exit(f'no model objects under {build}')

defined = collections.defaultdict(set)
undef = {}
for o, r, is_test, stem in objs:
    out = subprocess.run(['nm', '-P', o], capture_output=True, text=True, check=True).stdout
    u = set()
    for line in out.splitlines():
        w = line.split()
        if len(w) < 2:
            continue
        sym, t = w[0], w[1]
        if t in 'TDBRVWu' and not is_test:
            defined[sym].add(r)
        elif t == 'U':
            u.add(sym)
    undef[(o, r, is_test, stem)] = u

bad = collections.defaultdict(list)
for (o, r, is_test, stem), syms in undef.items():
    for s in syms:
        if s in defined and not (defined[s] & BELOW[r]):
            bad[(r, min(defined[s], key=lambda x: list(DIRECT).index(x)))].append(
                (stem + (' (test)' if is_test else ''), s))
print('objects', len(objs), '(tests', sum(1 for x in objs if x[2]), ')')
for (r, up), v in sorted(bad.items()):
    print(f'UP {r} needs {up}: {len(v)} symbols, from', ' '.join(sorted({a for a, _ in v})))
    for a, s in sorted(v)[:40]:
        name = subprocess.run(['c++filt', s], capture_output=True, text=True).stdout.strip()
        print('     ', a, '->', name[:200])
print('problems', sum(len(v) for v in bad.values()))
sys.exit(1 if bad else 0)
