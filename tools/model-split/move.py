#!/usr/bin/env python3
"""Move core/model's files into role folders and rewrite include paths. Replayable.

  move.py REPO LAYOUT [--dry]
LAYOUT: lines "role : name name ..." in dependency order (lowest first). A name is a file stem in
core/model (its .h and .cpp move together). Tests go to the folder of the highest role they
include (directly or through their support headers); support headers go to the lowest role
whose tests use them, but never below what they include themselves.
Only `git mv` and include-line rewrites: no CMake.
"""
import os, re, subprocess, sys, collections

repo, layout_path = sys.argv[1:3]
dry = '--dry' in sys.argv
M = os.path.join(repo, 'core/model')
order, role_of = [], {}
for line in open(layout_path):
    if ' : ' not in line:
        continue
    r, names = line.split(' : ', 1)
    r = r.strip()
    order.append(r)
    for n in names.split():
        role_of[n] = r
rank = {r: i for i, r in enumerate(order)}
stems = {os.path.splitext(f)[0] for f in os.listdir(M) if f.endswith(('.h', '.cpp'))}
missing = stems - set(role_of)
if missing:
    sys.exit(f'no role for: {sorted(missing)}')

INC_MODEL = re.compile(r'#include "model/([a-z0-9_]+)\.h"')
INC_TEST = re.compile(r'#include "(?:model/)?tests/([a-z0-9_]+)\.h"')
T = os.path.join(M, 'tests')
tfiles = sorted(os.listdir(T))
text = {f: open(os.path.join(T, f)).read() for f in tfiles}
support = [f for f in tfiles if f.endswith('.h')]


def own_rank(f, seen=()):
    """Highest role a test file reaches through model headers and test support headers."""
    best = 0
    for n in INC_MODEL.findall(text[f]):
        best = max(best, rank[role_of[n]])
    for s in INC_TEST.findall(text[f]):
        s += '.h'
        if s in text and s not in seen:
            best = max(best, own_rank(s, seen + (f,)))
    return best


test_role = {f: order[own_rank(f)] for f in tfiles if f.endswith('.cpp')}
# support headers: lowest role among their users, never below their own includes
for s in support:
    users = [f for f in tfiles if f.endswith('.cpp') and s[:-2] in INC_TEST.findall(text[f])]
    users_rank = min((rank[test_role[u]] for u in users), default=own_rank(s))
    test_role[s] = order[max(own_rank(s), users_rank)]
# a test placed below a support header it uses moves up to it
changed = True
while changed:
    changed = False
    for f in tfiles:
        for s in INC_TEST.findall(text[f]):
            s += '.h'
            if s in test_role and rank[test_role[s]] > rank[test_role[f]]:
                test_role[f] = test_role[s]; changed = True


with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'test_roles.txt'), 'w') as out:
    for f in sorted(test_role):
        out.write(f'{f} {test_role[f]}\n')


def git(*a):
    if dry:
        pass
    else:
        subprocess.run(['git', '-C', repo, *a], check=True)


for r in ([] if dry else order):
    os.makedirs(os.path.join(M, r, 'tests'), exist_ok=True)
for f in sorted(os.listdir(M)):
    stem, ext = os.path.splitext(f)
    if ext in ('.h', '.cpp'):
        git('mv', f'core/model/{f}', f'core/model/{role_of[stem]}/{f}')
for f in tfiles:
    git('mv', f'core/model/tests/{f}', f'core/model/{test_role[f]}/tests/{f}')

# rewrite include lines in every C++ file of the tree
files = subprocess.run(['git', '-C', repo, 'ls-files', 'core', 'bench', 'fuzz', 'tools'],
                       capture_output=True, text=True).stdout.split()
files = [f for f in files if f.endswith(('.h', '.cpp', '.c', '.cc'))]
for f in files:
    p = os.path.join(repo, f)
    if not os.path.exists(p):
        continue
    src = open(p).read()
    m = re.match(r'core/model/([a-z_]+)/tests/', f)
    here = m.group(1) if m else None

    def model_sub(mo):
        n = mo.group(1)
        return f'#include "model/{role_of[n]}/{n}.h"' if n in role_of else mo.group(0)

    def test_sub(mo):
        s = mo.group(1) + '.h'
        if s not in test_role:
            return mo.group(0)
        r = test_role[s]
        return f'#include "tests/{s}"' if r == here else f'#include "model/{r}/tests/{s}"'

    out = INC_MODEL.sub(model_sub, src)
    if f.startswith('core/model/') or '"model/tests/' in out:
        # "tests/x.h" inside core/model's tests, and "model/tests/x.h" from other components
        out = re.sub(r'#include "model/tests/([a-z0-9_]+)\.h"', test_sub, out)
        if here:
            out = re.sub(r'#include "tests/([a-z0-9_]+)\.h"', test_sub, out)
    if out != src and not dry:
        open(p, 'w').write(out)
print('roles:', ' '.join(order))
cnt = collections.Counter(test_role.values())
print('tests per role:', dict(cnt))
