#!/usr/bin/env python3
"""Move core/model's files into role folders and rewrite include paths. Replayable.

  move.py REPO LAYOUT [--dry]
LAYOUT: lines "role : name name ..." in dependency order (lowest first); a line may go on over
several lines, each continuation starting with blanks. A name is a file stem in core/model (its .h
and .cpp move together). Tests go to the folder of the highest role they include (directly or
through their support headers); support headers go to the lowest role whose tests use them, but
never below what they include themselves.
Stops, changing nothing, when a file has no role, a name has two, or an include names a model
file that does not exist. Only `git mv` and include-line and path rewrites: no CMake.
"""
import collections, os, re, subprocess, sys

# Every include form: "model/x.h", <model/x.h>, "model/tests/x.h", "tests/x.h" and "x.h" (the
# last two inside core/model, relative to the including file or the test program's folder).
INCLUDE = re.compile(r'^([ \t]*#[ \t]*include[ \t]*)([<"])([^">\n]+)([">])', re.M)
CXX = ('.h', '.hpp', '.cpp', '.cc', '.c', '.inc', '.ipp')


def read_layout(path):
    order, role_of, errors = [], {}, []
    current = None
    for raw in open(path):
        line = raw.split('#', 1)[0].rstrip()
        if not line.strip():
            continue
        if ' : ' in line and not line[0].isspace():
            r, names = line.split(' : ', 1)
            current = r.strip()
            if current in order:
                errors.append(f'role {current} listed twice')
            else:
                order.append(current)
        elif line[0].isspace() and current:
            names = line
        else:
            errors.append(f'bad layout line: {raw.rstrip()}')
            continue
        for n in names.split():
            if n in role_of and role_of[n] != current:
                errors.append(f'{n} has two roles: {role_of[n]} and {current}')
            role_of[n] = current
    return order, role_of, errors


class Plan:
    def __init__(self, repo, layout_path):
        self.repo = repo
        M = self.M = os.path.join(repo, 'core/model')
        self.order, self.role_of, errors = read_layout(layout_path)
        self.rank = {r: i for i, r in enumerate(self.order)}
        T = os.path.join(M, 'tests')
        self.model_files, self.test_files = [], []
        for f in sorted(os.listdir(M)):
            p = os.path.join(M, f)
            if f == 'CMakeLists.txt' or (f == 'tests' and os.path.isdir(p)):
                continue
            if os.path.isdir(p):
                if f not in self.order:
                    errors.append(f'unexpected folder core/model/{f}')
                continue
            if not f.endswith(('.h', '.cpp')):
                errors.append(f'no rule for core/model/{f} (only .h and .cpp files move)')
                continue
            self.model_files.append(f)
        for f in sorted(os.listdir(T)) if os.path.isdir(T) else []:
            if not f.endswith(('.h', '.cpp')):
                errors.append(f'no rule for core/model/tests/{f} (only .h and .cpp files move)')
                continue
            self.test_files.append(f)
        stems = {os.path.splitext(f)[0] for f in self.model_files}
        missing = sorted(stems - set(self.role_of))
        if missing:
            errors.append('no role in layout1.txt for: ' + ' '.join(
                f'{n} (its includes need at least {self.lowest_role(n, set(missing))})'
                for n in missing))
        self.gone = sorted(set(self.role_of) - stems)  # listed, no longer in the tree: harmless
        self.support = {f for f in self.test_files if f.endswith('.h')}
        self.text = {f: open(os.path.join(T, f)).read() for f in self.test_files}
        # every include of core/model now; main() checks the rest of the tree, still before any move
        self.unresolved = []
        for f in self.test_files:
            self.includes(f'core/model/tests/{f}', self.text[f])
        for f in self.model_files:
            self.includes(f'core/model/{f}', open(os.path.join(M, f)).read())
        if self.unresolved:
            errors += [f'{f}: include "{t}" names no file of core/model' for f, t in self.unresolved]
        if errors:
            raise SystemExit('model split stopped:\n  ' + '\n  '.join(errors))
        self.place_tests()

    def lowest_role(self, stem, unplaced, seen=()):
        """The lowest role holding everything a file without a role includes (a hint)."""
        best = 0
        for ext in ('.h', '.cpp'):
            p = os.path.join(self.M, stem + ext)
            if not os.path.isfile(p):
                continue
            for mo in INCLUDE.finditer(open(p).read()):
                m = re.fullmatch(r'model/([A-Za-z0-9_]+)\.h', mo.group(3))
                n = m.group(1) if m else None
                if n in self.role_of:
                    best = max(best, self.rank[self.role_of[n]])
                elif n in unplaced and n not in seen and n != stem:
                    best = max(best, self.rank[self.lowest_role(n, unplaced, seen + (stem,))])
        return self.order[best]

    def resolve(self, f, target):
        """('model', stem), ('test', file) or None for an include target seen in repo file f."""
        d = os.path.dirname(f)
        m = re.fullmatch(r'model/([A-Za-z0-9_]+)\.h', target)
        if m:
            if m.group(1) + '.h' in self.model_files:
                return ('model', m.group(1)) if m.group(1) in self.role_of else None
            self.unresolved.append((f, target))
            return None
        m = re.fullmatch(r'model/tests/([A-Za-z0-9_]+\.h)', target)
        if m:
            if m.group(1) in self.support:
                return ('test', m.group(1))
            self.unresolved.append((f, target))
            return None
        if target.startswith('model/') and not re.match(r'model/(%s)/' % '|'.join(self.order), target):
            self.unresolved.append((f, target))
            return None
        in_model = d == 'core/model'
        in_tests = d == 'core/model/tests'
        m = re.fullmatch(r'tests/([A-Za-z0-9_]+\.h)', target)
        if m and (in_model or in_tests) and m.group(1) in self.support:
            return ('test', m.group(1))
        m = re.fullmatch(r'([A-Za-z0-9_]+)\.h', target)
        if m and in_tests and target in self.support:
            return ('test', target)
        if m and in_model and target in self.model_files:
            return ('model', m.group(1))
        return None

    def includes(self, f, src):
        out = []
        for mo in INCLUDE.finditer(src):
            r = self.resolve(f, mo.group(3))
            if r:
                out.append(r)
        return out

    def own_rank(self, f, seen=()):
        """Highest role a test file reaches through model headers and test support headers."""
        best = 0
        for kind, n in self.includes(f'core/model/tests/{f}', self.text[f]):
            if kind == 'model':
                best = max(best, self.rank[self.role_of[n]])
            elif n not in seen and n != f:
                best = max(best, self.own_rank(n, seen + (f,)))
        return best

    def place_tests(self):
        order, rank = self.order, self.rank
        tests = [f for f in self.test_files if f.endswith('.cpp')]
        uses = {f: {n for k, n in self.includes(f'core/model/tests/{f}', self.text[f]) if k == 'test'}
                for f in self.test_files}
        self.test_role = {f: order[self.own_rank(f)] for f in tests}
        # support headers: lowest role among their users, never below their own includes
        for s in sorted(self.support):
            users = [f for f in tests if s in uses[f]]
            users_rank = min((rank[self.test_role[u]] for u in users), default=self.own_rank(s))
            self.test_role[s] = order[max(self.own_rank(s), users_rank)]
        # a file placed below a support header it uses moves up to it
        changed = True
        while changed:
            changed = False
            for f in self.test_files:
                for s in uses[f]:
                    if rank[self.test_role[s]] > rank[self.test_role[f]]:
                        self.test_role[f] = self.test_role[s]
                        changed = True

    def new_path(self, f):
        """New repo path of core/model/<f> or core/model/tests/<f>."""
        if f.startswith('tests/'):
            return f'core/model/{self.test_role[f[6:]]}/tests/{f[6:]}'
        return f'core/model/{self.role_of[os.path.splitext(f)[0]]}/{f}'


def rewrite_includes(plan, f, src):
    """Include lines of repo file f (at its old path) with the new paths."""
    # "tests/x.h" means the tests/ of the program compiling it: only a test's own .cpp may say
    # it; a support header can be included from a test of a higher role.
    m = re.match(r'core/model/tests/([^/]+\.cpp)$', f)
    here = plan.test_role[m.group(1)] if m else None

    def sub(mo):
        r = plan.resolve(f, mo.group(3))
        if not r:
            return mo.group(0)
        kind, n = r
        if kind == 'model':
            target = f'model/{plan.role_of[n]}/{n}.h'
        else:
            role = plan.test_role[n]
            target = f'tests/{n}' if role == here else f'model/{role}/tests/{n}'
        close = '>' if mo.group(2) == '<' else '"'
        return f'{mo.group(1)}{mo.group(2)}{target}{close}'

    return INCLUDE.sub(sub, src)


def rewrite_paths(plan, src):
    """Mentions of core/model/<file> in scripts and documents."""
    def sub(mo):
        rel = mo.group(1)
        name = rel[6:] if rel.startswith('tests/') else rel
        known = name in plan.test_role if rel.startswith('tests/') else \
            os.path.splitext(name)[0] in plan.role_of and name in plan.model_files
        return 'core/model/' + plan.new_path(rel)[len('core/model/'):] if known else mo.group(0)
    return re.sub(r'core/model/((?:tests/)?[A-Za-z0-9_]+\.(?:h|cpp))\b', sub, src)


def main():
    repo, layout_path = sys.argv[1:3]
    dry = '--dry' in sys.argv
    plan = Plan(repo, layout_path)
    files = subprocess.run(['git', '-C', repo, 'ls-files'], capture_output=True, text=True,
                           check=True).stdout.split('\n')
    files = [f for f in files if f and os.path.isfile(os.path.join(repo, f))]
    new_text = {}
    for f in files:
        if f.startswith('tools/model-split/'):
            continue
        p = os.path.join(repo, f)
        if f.endswith(CXX) and (f.startswith(('core/', 'bench/', 'fuzz/', 'tools/', 'studio/'))):
            src = open(p, encoding='utf-8').read()
            out = rewrite_includes(plan, f, src)
        elif f.endswith(('.md', '.py', '.sh', '.txt', '.cmake')) or '/' not in f and f != 'Makefile':
            try:
                src = open(p, encoding='utf-8').read()
            except (UnicodeDecodeError, IsADirectoryError):
                continue
            out = rewrite_paths(plan, src)
        else:
            continue
        if out != src:
            new_text[f] = out
    if plan.unresolved:
        sys.exit('model split stopped:\n  ' + '\n  '.join(
            f'{f}: include "{t}" names no file of core/model' for f, t in plan.unresolved))
    if dry:
        print('would rewrite', len(new_text), 'files')
    else:
        for f, out in new_text.items():
            open(os.path.join(repo, f), 'w', encoding='utf-8').write(out)

        def git(*a):
            subprocess.run(['git', '-C', repo, *a], check=True)
        for r in plan.order:
            os.makedirs(os.path.join(plan.M, r, 'tests'), exist_ok=True)
        for f in plan.model_files:
            git('mv', f'core/model/{f}', plan.new_path(f))
        for f in plan.test_files:
            git('mv', f'core/model/tests/{f}', plan.new_path('tests/' + f))
    print('roles:', ' '.join(plan.order))
    print('files per role:', dict(collections.Counter(plan.role_of[os.path.splitext(f)[0]]
                                                       for f in plan.model_files)))
    print('tests per role:', dict(collections.Counter(plan.test_role.values())))
    if plan.gone:
        print('layout names with no file (ignored):', ' '.join(plan.gone))


def plan(repo, layout_path):
    return Plan(repo, layout_path)


if __name__ == '__main__':
    main()
