#!/usr/bin/env python3
"""Write core/model's CMake files for the role folders, point the other components at the roles
they include, and give the README's layout table one row per role folder.

  cmake_gen.py REPO     (after move.py)
Each role's library takes every .cpp of its folder and its test program every .cpp of its tests/
(tandra_component's globs), so a new file needs only its role line in layout1.txt.
"""
import os, re, sys, textwrap

# role, what it holds (CMake comment and README row), the libraries it links, extra CMake
ROLES = [
    ('records', 'the collection\'s records and their codecs: names, property values and bags, '
     'scenes, sources, items, canvases, filters, transitions and their effects, neon and clip-wall '
     'records', 'tandra_base tandra_json', ''),
    ('automation', 'automation records: rules, steps, triggers, conditions and their tests, '
     'detectors, matches, expressions, timers, watches', 'tandra_model_records', ''),
    ('state', 'the in-memory state (ModelState) and its queries: names, on-air and presence, '
     'transition durations, switcher settings and schedules, an item at a moment',
     'tandra_model_automation', ''),
    ('commands', 'the edit commands as records (the Command variant and its groups), command '
     'errors and names, change events, origins', 'tandra_model_state', ''),
    ('features', 'features over the state: audio channels and mix tracks, capture settings and '
     'devices (the Linux device tree through libudev), neon signs, clip walls, dynamic and switcher '
     'sources, text tokens, plug-in settings, shaders and pack transitions', 'tandra_model_state',
     '\n# The device tree reads Linux\'s devices through udev.\n'
     'find_package(PkgConfig REQUIRED)\n'
     'pkg_check_modules(UDEV REQUIRED IMPORTED_TARGET libudev)\n'
     'target_link_libraries(tandra_model_features PRIVATE PkgConfig::UDEV)\n'),
    ('edit', 'editing: command application and its handlers, the command codecs, transactions, '
     'history, core events, edit plans (layers, sources, stills, audio routes), rule checks (RE2)',
     'tandra_model_commands tandra_model_features',
     '\n# Rule checks compile chat patterns with RE2, the engine the automation engine matches with.\n'
     'find_package(PkgConfig REQUIRED)\n'
     'pkg_check_modules(RE2 REQUIRED IMPORTED_TARGET re2)\n'
     'target_link_libraries(tandra_model_edit PRIVATE PkgConfig::RE2)\n'),
    ('collection', 'the collection: model thread and handle, notices, collection file, storage, '
     'saver, load repairs, selection and usage lists', 'tandra_model_edit', ''),
]
NAMES = [r for r, _, _, _ in ROLES]
DIRECT = {r: {d[len('tandra_model_'):] for d in deps.split() if d.startswith('tandra_model_')}
          for r, _, deps, _ in ROLES}


def below(r):
    out = {r}
    for d in DIRECT[r]:
        out |= below(d)
    return out


def model_cmake(M):
    with open(os.path.join(M, 'CMakeLists.txt'), 'w') as f:
        f.write('# The project model, one library per role, lowest first. Each links only the roles it\n')
        f.write('# uses: records <- automation <- state <- {commands, features} <- edit <- collection.\n')
        for r in NAMES:
            f.write(f'add_subdirectory({r})\n')
    for r, what, deps, extra in ROLES:
        out = textwrap.wrap(f'{what[0].upper()}{what[1:]}.', 98, initial_indent='# ',
                            subsequent_indent='# ')
        call = f'tandra_component(NAME model_{r} DEPS {deps} TEST_DEPS tandra_json_testing)'
        if len(call) > 100:
            call = f'tandra_component(NAME model_{r} DEPS {deps}\n                 TEST_DEPS tandra_json_testing)'
        open(os.path.join(M, r, 'CMakeLists.txt'), 'w').write('\n'.join(out) + '\n' + call + '\n' + extra)


INC = re.compile(r'^[ \t]*#[ \t]*include[ \t]*[<"]model/([a-z_]+)/', re.M)


def roles_used(folder):
    """Roles a component's files include (tests too: their support headers are header-only)."""
    used = set()
    for d, _, fs in os.walk(folder):
        for f in fs:
            if f.endswith(('.h', '.cpp', '.cc', '.c')):
                used |= set(INC.findall(open(os.path.join(d, f), encoding='utf-8').read()))
    return used & set(NAMES)


def component_links(repo):
    """tandra_model in another component's CMake becomes the fewest roles covering its includes."""
    core = os.path.join(repo, 'core')
    for comp in sorted(os.listdir(core)):
        cm = os.path.join(core, comp, 'CMakeLists.txt')
        if comp == 'model' or not os.path.isfile(cm):
            continue
        text = open(cm).read()
        if not re.search(r'\btandra_model\b(?!_)', text):
            continue
        used = roles_used(os.path.join(core, comp))
        top = [r for r in NAMES if r in used and not any(r in below(o) - {o} for o in used)]
        if not top:
            sys.exit(f'core/{comp} links tandra_model but includes no model header')
        libs = ' '.join(f'tandra_model_{r}' for r in top)
        text = re.sub(r'\btandra_model\b(?!_)', libs, text)
        open(cm, 'w').write(text)
        print(f'core/{comp} links', libs)


def readme(repo):
    """The README's row for core/model becomes one row per role folder, if it has the table."""
    p = os.path.join(repo, 'README.md')
    if not os.path.isfile(p):
        return
    text = open(p).read()
    row = re.search(r'^\| `core/model` \|.*\n', text, re.M)
    if not row:
        return
    rows = ''.join(f'| `core/model/{r}` | {what}; links {", ".join(sorted(DIRECT[r])) or "base, json"} |\n'
                   for r, what, _, _ in ROLES)
    open(p, 'w').write(text[:row.start()] + rows + text[row.end():])


def main():
    repo = sys.argv[1]
    model_cmake(os.path.join(repo, 'core/model'))
    component_links(repo)
    readme(repo)


if __name__ == '__main__':
    main()
