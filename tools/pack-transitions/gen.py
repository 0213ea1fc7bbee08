import json, re, sys, os, math
sys.path.insert(0, os.path.dirname(__file__))
from glsl2wgsl import tokenize, preprocess, Translator

HERE = os.path.dirname(os.path.abspath(__file__))
catalogue = json.load(open(os.path.join(HERE, "catalogue.json")))
coll = {t["name"]: t for t in json.load(open(os.path.join(HERE, "package/gl-transitions.json")))}

# Settings the catalogue fixes: id -> name -> (default text, range or None, label)
FIXED = {
    "angular": {"starting_angle": ("90", (0, 360), "Starting angle")},
    "bounce": {"shadow_color": ("#00000099", None, "Shadow color"),
               "shadow_height": ("0.075", (0, 1), "Shadow height"),
               "bounces": ("3", (0, 9), "Bounces")},
    "box": {"rect_in": ("1", (0, 1), "Grow inward (1) or outward (0)"),
            "location": ("0", (0, 4), "From (0 center, 1\u20134 corners)")},
    "grid_flip": {"size_x": ("4", (1, 12), "Columns"), "size_y": ("4", (1, 12), "Rows"),
                  "pause": ("0.1", (0, 1), "Pause"), "divider_width": ("0.05", (0, 0.2), "Divider width"),
                  "bgcolor": ("#000000", None, "Background color"), "randomness": ("0.1", (0, 1), "Randomness")},
    "rotate_scale_vanish": {"fade_in_second": ("true", None, "Fade in second"),
                            "reverse_effect": ("false", None, "Other way"),
                            "reverse_rotation": ("false", None, "Reverse rotation")},
    "undulating_burn_out": {"smoothness": ("0.03", (0, 1), "Smoothness"), "center_x": ("0.5", (0, 1), "Center X"),
                            "center_y": ("0.5", (0, 1), "Center Y"), "color": ("#000000", None, "Color")},
    "revolve": {"center_x": ("0.46", (0, 1), "Center X"), "center_y": ("0.52", (0, 1), "Center Y"),
                "direction": ("-1", (-1, 1), "Direction"), "max_rotation": ("1.95", (0, 6), "Max rotation"),
                "peak_zoom": ("2.22", (0, 7), "Peak zoom"), "swirl": ("2.85", (0, 9), "Swirl"),
                "barrel": ("0.38", (0, 1), "Barrel"), "motion_blur": ("1", (0, 1), "Motion blur"),
                "switch_start": ("0.3", (0, 1), "Switch start"), "switch_end": ("0.5", (0, 1), "Switch end"),
                "shadow": ("0.16", (0, 1), "Shadow")},
}


def num_text(v):
    v = float(v)
    if v == int(v) and abs(v) < 1e15:
        return str(int(v))
    return repr(round(v, 6)).rstrip("0") if "e" not in repr(v) else repr(v)


RANGES = {("rolls", "style"): (0, 3), ("slides", "style"): (0, 8), ("mosaic", "endx"): (-4, 4),
          ("mosaic", "endy"): (-4, 4), ("circle", "center_x"): (0, 1)}
FRACTIONS = ("smoothness", "strength", "intensity", "reflection", "opacity", "blur", "fade",
             "threshold", "randomness", "step", "pause", "luminosity", "persp", "unzoom", "zoom")


def auto_range_for(rid, sname, d, kind):
    if (rid, sname) in RANGES:
        return RANGES[(rid, sname)]
    if "direction" in sname and kind == "float":
        m = max(1, math.ceil(abs(float(d))))
        return (-m, m)
    if kind == "float" and float(d) == 1 and not any(f in sname for f in FRACTIONS):
        return (0, 2)
    if kind == "int" and int(d) < 0:
        m = max(2, -2 * int(d))
        return (-m, m)
    return auto_range(d, kind)


def auto_range(d, kind):
    if kind == "int":
        d = int(d)
        if d <= 1 and d >= 0:
            return (0, 1) if d == 0 else (0, 10)
        return (min(0, d * 2), max(d * 2, 1))
    d = float(d)
    if 0 <= d <= 1:
        return (0, 1)
    if d > 1:
        hi = d * 2
        mag = 10 ** math.floor(math.log10(hi))
        return (0, math.ceil(hi / mag) * mag)
    lo = d * 2
    mag = 10 ** math.floor(math.log10(-lo))
    lo = -math.ceil(-lo / mag) * mag
    return (lo, -lo)


LABELS = {"bgcolor": "Background color", "endx": "End X", "endy": "End Y", "ampx": "Amplitude X",
          "ampy": "Amplitude Y", "grid_num": "Squares across", "l_threshold": "Brightness threshold",
          "n_noise_pixels": "Noise pixels", "persp": "Perspective", "rot_down": "Roll down",
          "rect_in": "Grow inward"}


def label_of(name):
    if name in LABELS:
        return LABELS[name]
    words = name.split("_")
    out = " ".join(words)
    out = out[0].upper() + out[1:]
    out = re.sub(r"\b([xyzw])\b$", lambda m: m.group(1).upper(), out)
    return out


def hexcolor(vals):
    comps = [max(0, min(255, round(float(v) * 255))) for v in vals]
    if len(comps) == 4 and comps[3] == 255:
        comps = comps[:3]
    return "#" + "".join("%02x" % c for c in comps)


def uniforms_of(glsl):
    clean = re.sub(r"/\*.*?\*/", "", glsl, flags=re.S)
    return re.findall(r"^\s*uniform\s+(\w+)\s+(\w+)\s*;", clean, re.M)


def comment_default(glsl, uname):
    m = re.search(r"uniform\s+\w+\s+%s\b[^\n]*?=\s*([^\n*]*)" % uname, glsl)
    nums = re.findall(r"-?\d*\.?\d+(?:[eE][-+]?\d+)?", re.sub(r"[A-Za-z]\w*\(", "(", m.group(1)))
    vals = [float(x) for x in nums]
    if "true" in m.group(1):
        return True
    if "false" in m.group(1):
        return False
    return vals


def build(row):
    rid, name, gl, count = row
    t = coll[gl]
    glsl = t["glsl"]
    settings = [tuple(p) for p in catalogue["params"].get(rid, [])]
    unis = uniforms_of(glsl)
    defaults = t["defaultParams"]
    header_lines = []
    feeds = []  # (gtu name, wgsl expression)
    si = 0
    renames = {}
    for utype, uname in unis:
        gname = "gtu_" + uname
        renames[uname] = gname
        d = defaults.get(uname)
        if d is None:
            d = comment_default(glsl, uname)
            n = int(utype[-1]) if utype[-1].isdigit() else 1
            if isinstance(d, list):
                d = d[0] if n == 1 else (d * n if len(d) == 1 else d)
        def take(kind):
            nonlocal si
            sname, skind = settings[si]
            si += 1
            assert skind == kind, (rid, uname, sname, skind, kind)
            return sname
        def line(sname, kind, dflt):
            fx = FIXED.get(rid, {}).get(sname)
            if fx:
                dtext, rng, lab = fx
            else:
                if kind == "bool":
                    dtext = "true" if dflt else "false"
                elif kind == "color":
                    dtext = hexcolor(dflt)
                else:
                    dtext = num_text(dflt) if kind == "float" else str(int(dflt))
                rng = auto_range_for(rid, sname, dtext, kind) if kind in ("float", "int") else None
                lab = label_of(sname)
            if rng is not None:
                lo, hi = rng
                if kind == "float":
                    dv = float(dtext)
                    lo = min(lo, dv); hi = max(hi, dv)
                header_lines.append('//@ param %s: %s = %s [%s, %s] "%s"' % (sname, kind, dtext, num_text(lo), num_text(hi), lab))
            else:
                header_lines.append('//@ param %s: %s = %s "%s"' % (sname, kind, dtext, lab))
        if utype in ("float", "int", "bool"):
            sname = settings[si][0]
            kind = settings[si][1]
            take(kind)
            line(sname, kind, d)
            expr = "params." + sname
            if utype == "float" and kind == "int":
                expr = "f32(params.%s)" % sname
            if utype == "int" and kind == "float":
                expr = "i32(params.%s)" % sname
            feeds.append((gname, expr))
        elif utype in ("vec2", "ivec2", "vec3", "vec4"):
            n = int(utype[-1])
            if settings[si][1] == "color":
                sname = take("color")
                line(sname, "color", d if n == 4 else list(d) + [1.0])
                if n == 4:
                    feeds.append((gname, "vec4<f32>(to_srgb(params.%s.rgb), params.%s.a)" % (sname, sname)))
                else:
                    feeds.append((gname, "to_srgb(params.%s.rgb)" % sname))
            else:
                kind = "int" if utype.startswith("i") else "float"
                names = []
                for k in range(n):
                    sname = take(kind)
                    line(sname, kind, d[k] if isinstance(d, list) else d)
                    names.append("params." + sname)
                feeds.append((gname, "vec%d<%s>(%s)" % (n, "i32" if kind == "int" else "f32", ", ".join(names))))
        else:
            raise Exception("uniform type %s" % utype)
    assert si == len(settings), (rid, si, settings)
    toks = preprocess(tokenize(glsl))
    tr = Translator(toks, renames)
    items = tr.translate()
    author = t["author"].strip()
    decls = ["var<private> gt_progress: f32;", "var<private> gt_ratio: f32;"]
    for utype, uname in unis:
        ut = tr.globals[uname][1]
        from glsl2wgsl import wtype
        decls.append("var<private> gtu_%s: %s;" % (uname, wtype(ut)))
    lic = t["license"].strip()
    lic = {"BSD-3-Clause": "BSD 3 Clause", "BSD-2-Clause": "BSD 2 Clause"}.get(lic, lic)
    text = []
    text.append('// "%s" from the gl-transitions collection, by %s (licence: %s).' % (gl, author, lic))
    text.append("// Generated from the GLSL original by the pack conversion tool.")
    text.append("//@ name: " + name)
    text.append("//@ about: By %s, from the gl-transitions collection." % author)
    text.extend(header_lines)
    text.append("")
    text.extend(decls)
    text.append("")
    body = "\n".join(x.rstrip("\n") for x in items if x)
    text.append(body)
    text.append(COMMON)
    entry = ["fn transition(uv: vec2<f32>) -> vec4<f32> {",
             "    gt_progress = ctx.progress;",
             "    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);"]
    for g, e in feeds:
        entry.append("    %s = %s;" % (g, e))
    for d in tr.deferred:
        entry.append("    " + d)
    entry.append("    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));")
    entry.append("}")
    text.extend(entry)
    return dict(id=rid, name=name, gl_name=gl, author=author, license=lic, source="\n".join(text) + "\n")


COMMON = """
// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}
"""

if __name__ == "__main__":
    out = []
    fails = 0
    only = sys.argv[1:]
    for row in catalogue["rows"]:
        if only and row[0] not in only:
            continue
        try:
            out.append(build(row))
        except Exception as e:
            fails += 1
            print("FAIL", row[0], row[2], type(e).__name__, str(e)[:300])
    json.dump(out, open(os.path.join(HERE, "rows.json"), "w"), indent=1)
    print("built", len(out), "failed", fails)
