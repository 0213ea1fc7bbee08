import json
import os
rows = json.load(open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'rows.json')))
def lit(s):
    assert '"' not in s and '\\' not in s and '\n' not in s, s
    return '"%s"' % s
out = ['''// The pack transitions: each row's WGSL text was converted from the GLSL original in the
// gl-transitions collection by the pack conversion tool. The texts are data: the renderer
// compiles them through the shader template as transitions, and the catalogue reads their
// "//@" headers.

#include "model/effects/pack_transition.h"

namespace tandra {
namespace {
''']
for r in rows:
    assert ')wgsl"' not in r['source']
    out.append('constexpr std::string_view %s_source = R"wgsl(%s)wgsl";\n' % (r['id'], r['source']))
out.append('}  // namespace\n\n// In display-name order, without regard to case.\nconst std::array<PackTransition, pack_transition_count> PACK_TRANSITIONS = {{\n')
for r in rows:
    out.append('    {%s, %s, %s, %s, %s, %s_source},\n' % (lit(r['id']), lit(r['name']), lit(r['gl_name']), lit(r['author']), lit(r['license']), r['id']))
out.append('}};\n\n}  // namespace tandra\n')
open(os.path.join(os.path.dirname(os.path.abspath(__file__)), '../../core/model/effects/pack_transition_table.cpp'), 'w').write(''.join(out))
