#!/usr/bin/env python3
"""Write core/model's CMake files for the role folders (a chain: each role links the one below)."""
import sys, os
repo = sys.argv[1]
M = os.path.join(repo, 'core/model')
ROLES = [
  ('records', 'the collection\'s records and their codecs: names, property values and bags, scenes, sources, items, canvases, filters, transitions and their effects, neon and clip-wall records', 'tandra_base tandra_json'),
  ('automation', 'automation records: rules, steps, triggers, conditions and their tests, detectors, matches, expressions, timers, watches', 'tandra_model_records'),
  ('state', 'the in-memory state (ModelState) and its queries: names, on-air and presence, transition durations, switcher settings and schedules, an item at a moment', 'tandra_model_automation'),
  ('commands', 'the edit commands as records (the Command variant and its groups), command errors and names, change events, origins', 'tandra_model_state'),
  ('features', 'features over the state: audio channels and mix tracks, capture settings and devices (the Linux device tree through libudev), neon signs, clip walls, dynamic and switcher sources, text tokens, plug-in settings, shaders and pack transitions', 'tandra_model_state'),
  ('edit', 'editing: command application and its handlers, the command codecs, transactions, history, core events, edit plans (layers, sources, stills, audio routes), rule checks (RE2)', 'tandra_model_commands tandra_model_features'),
  ('collection', 'the collection: model thread and handle, notices, collection file, storage, saver, load repairs, selection and usage lists', 'tandra_model_edit'),
]
with open(os.path.join(M, 'CMakeLists.txt'), 'w') as f:
    f.write('# The project model, one library per role, lowest first. Each links only the roles it\n')
    f.write('# uses: records <- automation <- state <- {commands, features} <- edit <- collection.\n')
    for r, _, _ in ROLES:
        f.write(f'add_subdirectory({r})\n')
for r, what, deps in ROLES:
    lines = [f'# {what}.', f'# Depends on: {deps.replace("tandra_", "")}.']
    import textwrap
    out = []
    for l in lines:
        out += textwrap.wrap(l, 98, subsequent_indent='# ')
    body = '\n'.join(out) + '\n'
    test_deps = ' TEST_DEPS tandra_json_testing'
    call = f'tandra_component(NAME model_{r} DEPS {deps}{test_deps})'
    if len(call) > 100:
        call = f'tandra_component(NAME model_{r} DEPS {deps}\n                 {test_deps.strip()})'
    body += call + '\n'
    if r == 'features':
        body += '\nfind_package(PkgConfig REQUIRED)\npkg_check_modules(UDEV REQUIRED IMPORTED_TARGET libudev)\ntarget_link_libraries(tandra_model_features PRIVATE PkgConfig::UDEV)\n'
    if r == 'edit':
        body += '\n# Rule checks compile chat patterns with RE2, the engine the automation engine matches with.\nfind_package(PkgConfig REQUIRED)\npkg_check_modules(RE2 REQUIRED IMPORTED_TARGET re2)\ntarget_link_libraries(tandra_model_edit PRIVATE PkgConfig::RE2)\n'
    open(os.path.join(M, r, 'CMakeLists.txt'), 'w').write(body)
