"""GLSL (gl-transitions subset) to WGSL translator with type inference."""
import re

WGSL_RESERVED = set("""alias break case const const_assert continue continuing default diagnostic discard else enable false fn for if let loop override requires return struct switch true var while
NULL Self abstract active alignas alignof as asm asm_fragment async attribute auto await become binding_array cast catch class co_await co_return co_yield coherent column_major common compile compile_fragment concept const_cast consteval constexpr constinit crate debugger decltype delete demote demote_to_helper do dynamic_cast enum explicit export extends extern external fallthrough filter final finally friend from fxgroup get goto groupshared highp impl implements import inline instanceof interface layout lowp macro macro_rules match mediump meta mod module move mut mutable namespace new nil noexcept noinline nointerpolation noperspective null nullptr of operator package packoffset partition pass patch pixelfragment precise precision premerge priv protected pub public readonly ref regardless register reinterpret_cast require resource restrict self set shared sizeof smooth snorm static static_assert static_cast std subroutine super target template this thread_local throw trait try type typedef typeid typename typeof union unless unorm unsafe unsized use using varying virtual volatile wgsl where with writeonly yield
f32 i32 u32 bool f16 vec2 vec3 vec4 mat2x2 mat3x3 mat4x4 array atomic ptr sampler texture_2d
sample sin cos tan asin acos atan atan2 exp exp2 log log2 sqrt abs sign floor ceil fract round trunc min max clamp mix step smoothstep pow length distance dot cross normalize reflect refract select any all dpdx dpdy fwidth modf frexp ldexp sinh cosh tanh determinant transpose saturate degrees radians inverseSqrt fma countOneBits
ctx params from_image to_image to_srgb to_linear luma transition image tandra_u
""".split())

TOKEN_RE = re.compile(r"""
 (?P<ws>\s+)|(?P<lc>//[^\n]*)|(?P<bc>/\*.*?\*/)|
 (?P<pp>\#[^\n]*)|
 (?P<num>(?:\d+\.\d*|\.\d+|\d+)(?:[eE][+-]?\d+)?[fFuU]?)|
 (?P<id>[A-Za-z_]\w*)|
 (?P<op><<=|>>=|\+\+|--|\+=|-=|\*=|/=|%=|&&|\|\||\^\^|==|!=|<=|>=|<<|>>|&=|\|=|\^=|[-+*/%<>=!&|^~?:;,.(){}\[\]])
""", re.S | re.X)


def tokenize(src):
    out = []
    pos = 0
    while pos < len(src):
        m = TOKEN_RE.match(src, pos)
        if not m:
            raise SyntaxError("bad char %r" % src[pos:pos + 20])
        pos = m.end()
        k = m.lastgroup
        if k in ("ws", "lc", "bc"):
            if k != "ws" and "\n" in m.group() or k == "ws" and "\n" in m.group():
                out.append(("nl", "\n"))
            continue
        out.append((k, m.group()))
    return out


def preprocess(tokens):
    """Handles #define (object and function-like) and #ifdef/#ifndef/#else/#endif."""
    macros = {}
    res = []
    skip = []
    i = 0
    while i < len(tokens):
        k, v = tokens[i]
        if k == "pp":
            d = v[1:].strip()
            # strip trailing comment
            d = re.sub(r"//.*$", "", d).strip()
            word = d.split(None, 1)
            cmd = word[0] if word else ""
            rest = word[1] if len(word) > 1 else ""
            if cmd in ("ifdef", "ifndef"):
                defined = rest.strip() in macros
                skip.append(not defined if cmd == "ifdef" else defined)
            elif cmd == "else":
                skip[-1] = not skip[-1]
            elif cmd == "endif":
                skip.pop()
            elif any(skip):
                pass
            elif cmd == "define":
                m = re.match(r"(\w+)(\(([^)]*)\))?\s*(.*)$", rest)
                name, args, body = m.group(1), m.group(3), m.group(4)
                btoks = [t for t in tokenize(body) if t[0] != "nl"]
                if m.group(2) is not None:
                    macros[name] = ([a.strip() for a in args.split(",")], btoks)
                else:
                    macros[name] = (None, btoks)
            i += 1
            continue
        if any(skip):
            i += 1
            continue
        if k == "nl":
            i += 1
            continue
        if k == "id" and v in macros:
            params, body = macros[v]
            if params is None:
                tokens[i:i + 1] = body
                continue
            # function-like
            j = i + 1
            assert tokens[j][1] == "("
            depth = 0
            args = [[]]
            j += 1
            while True:
                t = tokens[j]
                if t[1] == "(":
                    depth += 1
                elif t[1] == ")":
                    if depth == 0:
                        break
                    depth -= 1
                if t[1] == "," and depth == 0:
                    args.append([])
                elif t[0] != "nl":
                    args[-1].append(t)
                j += 1
            exp = []
            for bt in body:
                if bt[0] == "id" and bt[1] in params:
                    exp.extend(args[params.index(bt[1])])
                else:
                    exp.append(bt)
            tokens[i:j + 1] = exp
            continue
        res.append((k, v))
        i += 1
    return res


# ---- types: (base, n) base in f i u b ai m; n = 1 scalar; for m, n = dim.
F = ("f", 1)
I = ("i", 1)
B = ("b", 1)
AI = ("ai", 1)
VOID = ("void", 0)

GLSL_TYPES = {
    "float": F, "int": I, "uint": ("u", 1), "bool": B, "void": VOID,
    "vec2": ("f", 2), "vec3": ("f", 3), "vec4": ("f", 4),
    "ivec2": ("i", 2), "ivec3": ("i", 3), "ivec4": ("i", 4),
    "bvec2": ("b", 2), "bvec3": ("b", 3), "bvec4": ("b", 4),
    "mat2": ("m", 2), "mat3": ("m", 3), "mat4": ("m", 4),
}
SCALAR_W = {"f": "f32", "i": "i32", "u": "u32", "b": "bool", "ai": "i32"}


def wtype(t):
    b, n = t[0], t[1]
    if b == "arr":
        return "array<%s, %d>" % (wtype(t[2]), n)
    if b == "struct":
        return t[2]
    if b == "m":
        return "mat%dx%d<f32>" % (n, n)
    if n == 1:
        return SCALAR_W[b]
    return "vec%d<%s>" % (n, SCALAR_W[b])


def is_num(t):
    return t[0] in ("f", "i", "u", "ai")


class Expr:
    def __init__(self, code, t, lit=False):
        self.code = code
        self.t = t
        self.lit = lit  # a plain literal (abstract)

    def __repr__(self):
        return "Expr(%s,%s)" % (self.code, self.t)


def conv(e, t):
    """Converts expression e to type t (GLSL's implicit conversions and splats)."""
    if e.t == t:
        return e.code
    if t[0] in ("arr", "struct", "m") or e.t[0] in ("arr", "struct", "m"):
        return e.code
    if e.t[0] == "ai":
        if t[1] == 1:
            return e.code if t[0] != "b" else "bool(%s)" % e.code
        return "%s(%s)" % (wtype(t), e.code)
    if e.t[1] == 1 and t[1] > 1:
        inner = conv(e, (t[0], 1))
        return "%s(%s)" % (wtype(t), inner)
    if e.t[1] == t[1] and e.t[0] != t[0]:
        return "%s(%s)" % (wtype(t), e.code)
    return e.code


def unify(ts):
    """The common type of operands: vector if any vector, float if any float."""
    n = max(t[1] for t in ts)
    bases = [t[0] for t in ts]
    if "m" in bases:
        return [t for t in ts if t[0] == "m"][0]
    if "f" in bases:
        b = "f"
    elif "u" in bases:
        b = "u"
    elif "i" in bases:
        b = "i"
    elif all(x == "ai" for x in bases):
        b = "ai"
    else:
        b = bases[0]
    if b == "ai" and n > 1:
        b = "i"
    return (b, n)


class Translator:
    def __init__(self, tokens, renames):
        self.toks = tokens
        self.p = 0
        self.renames = dict(renames)  # glsl name -> wgsl name (globals)
        self.structs = {}
        self.funcs = {}  # name -> (ret type, [(ptype, is_out)])
        self.globals = {}  # name -> type
        self.scopes = []
        self.out = []
        self.used_names = set()
        self.tmp = 0
        self.cur_ret = None
        self.deferred = []  # module-scope initialisers that read settings or progress

    # ---- token helpers
    def peek(self, o=0):
        if self.p + o < len(self.toks):
            return self.toks[self.p + o][1]
        return None

    def peekk(self, o=0):
        if self.p + o < len(self.toks):
            return self.toks[self.p + o][0]
        return None

    def next(self):
        t = self.toks[self.p][1]
        self.p += 1
        return t

    def expect(self, v):
        t = self.next()
        if t != v:
            raise SyntaxError("expected %s got %s near %s" % (v, t, self.toks[self.p - 5:self.p + 5]))
        return t

    def accept(self, v):
        if self.peek() == v:
            self.p += 1
            return True
        return False

    # ---- names
    def safe(self, name):
        if name in WGSL_RESERVED or name.startswith("__") or name.startswith("gt_") or name.startswith("tandra"):
            return name + "_2"
        return name

    def lookup(self, name):
        for s in reversed(self.scopes):
            if name in s:
                return s[name]
        if name in self.globals:
            return self.globals[name]
        return None

    def declare(self, name, t, mutable=True, out=False):
        w = self.safe(name)
        self.scopes[-1][name] = (w, t, out)
        return w

    # ---- types
    def is_type(self, o=0):
        while self.peek(o) in ("highp", "mediump", "lowp"):
            o += 1
        v = self.peek(o)
        return v in GLSL_TYPES or v in self.structs

    def parse_type(self):
        while self.peek() in ("const", "highp", "mediump", "lowp", "in", "out", "inout", "precise"):
            self.next()
        v = self.next()
        t = GLSL_TYPES[v] if v in GLSL_TYPES else ("struct", 0, self.structs_w(v))
        if self.peek() == "[" and self.peekk(1) == "num":
            self.next()
            n = int(self.next())
            self.expect("]")
            t = ("arr", n, t)
        return t

    def structs_w(self, v):
        return self.structs[v][0]

    # ---- top level
    def translate(self):
        items = []
        while self.p < len(self.toks):
            v = self.peek()
            if v == "precision":
                while self.next() != ";":
                    pass
                continue
            if v == "uniform":
                self.next()
                t = self.parse_type()
                name = self.next()
                self.expect(";")
                self.globals[name] = (self.renames.get(name, "gtu_" + name), t, False)
                continue
            if v == "struct":
                self.next()
                name = self.next()
                self.expect("{")
                fields = []
                while not self.accept("}"):
                    ft = self.parse_type()
                    while True:
                        fn = self.next()
                        fields.append((fn, ft))
                        if not self.accept(","):
                            break
                    self.expect(";")
                self.expect(";")
                wname = self.safe(name)
                self.structs[name] = (wname, fields)
                items.append("struct %s {\n%s\n};\n" % (wname, "\n".join("    %s: %s," % (self.safe(f), wtype(t)) for f, t in fields)))
                continue
            # declaration or function
            while self.peek() in ("highp", "mediump", "lowp"):
                self.next()
                v = self.peek()
            is_const = v == "const"
            t = self.parse_type()
            name = self.next()
            if self.peek() == "(":
                items.append(self.function(t, name))
                continue
            # global variable(s)
            while True:
                arr = None
                if self.accept("["):
                    n = int(self.next())
                    self.expect("]")
                    t2 = ("arr", n, t)
                else:
                    t2 = t
                init = None
                if self.accept("="):
                    self.scopes.append({})
                    init = self.expr()
                    self.scopes.pop()
                w = self.safe(name)
                self.globals[name] = (w, t2, False)
                if is_const and not re.search(r"\bgtu?_", init.code):
                    items.append("const %s: %s = %s;\n" % (w, wtype(t2), conv(init, t2)))
                else:
                    items.append("var<private> %s: %s;\n" % (w, wtype(t2)))
                    if init is not None:
                        self.deferred.append("%s = %s;" % (w, conv(init, t2)))
                if self.accept(","):
                    name = self.next()
                    continue
                self.expect(";")
                break
        return items

    def function(self, ret, name):
        self.expect("(")
        params = []
        while not self.accept(")"):
            if self.peek() == "void" and self.peek(1) == ")":
                self.next()
                continue
            quals = []
            while self.peek() in ("const", "in", "out", "inout", "highp", "mediump", "lowp"):
                quals.append(self.next())
            t = self.parse_type()
            pname = self.next()
            if self.accept("["):
                n = int(self.next())
                self.expect("]")
                t = ("arr", n, t)
            params.append((pname, t, "out" in quals or "inout" in quals))
            self.accept(",")
        wname = "gt_transition" if name == "transition" else self.safe(name)
        sig_types = [(t, o) for _, t, o in params]
        overloads = self.funcs.setdefault(name, [])
        same = [ov for ov in overloads if [x[0] for x in ov[2]] == [x[0] for x in sig_types]]
        if same:
            wname = same[0][0]
        else:
            if overloads:
                wname = "%s_%d" % (wname, len(overloads) + 1)
            overloads.append((wname, ret, sig_types))
        if self.accept(";"):
            return ""
        # body
        start = self.p
        assigned = self.assigned_names()
        self.scopes.append({})
        plist = []
        prologue = []
        for pname, t, o in params:
            w = self.safe(pname)
            if o:
                plist.append("%s: ptr<function, %s>" % (w, wtype(t)))
                self.scopes[-1][pname] = ("(*%s)" % w, t, True)
            elif pname in assigned:
                plist.append("%s_in: %s" % (w, wtype(t)))
                prologue.append("    var %s: %s = %s_in;\n" % (w, wtype(t), w))
                self.scopes[-1][pname] = (w, t, False)
            else:
                plist.append("%s: %s" % (w, wtype(t)))
                self.scopes[-1][pname] = (w, t, False)
        self.cur_ret = ret
        body = self.block(1, new_scope=False)
        self.scopes.pop()
        sig = "fn %s(%s)%s {\n" % (wname, ", ".join(plist), "" if ret == VOID else " -> " + wtype(ret))
        tail = ""
        if ret != VOID and not self.returns:
            tail = "    return %s();\n" % wtype(ret)
        return sig + "".join(prologue) + body + tail + "}\n"

    def assigned_names(self):
        """Names assigned anywhere in the function body starting at self.p."""
        depth = 0
        names = set()
        i = self.p
        while True:
            v = self.toks[i][1]
            if v == "{":
                depth += 1
            elif v == "}":
                depth -= 1
                if depth == 0:
                    break
            elif self.toks[i][0] == "id":
                j = i + 1
                # skip .xy / [..]
                while j < len(self.toks) and self.toks[j][1] in (".", "["):
                    if self.toks[j][1] == ".":
                        j += 2
                    else:
                        d = 0
                        while True:
                            if self.toks[j][1] == "[":
                                d += 1
                            elif self.toks[j][1] == "]":
                                d -= 1
                                if d == 0:
                                    break
                            j += 1
                        j += 1
                if self.toks[j][1] in ("=", "+=", "-=", "*=", "/=", "%=", "++", "--") and self.toks[i - 1][1] != ".":
                    names.add(v)
                if self.toks[i - 1][1] in ("++", "--"):
                    names.add(v)
            i += 1
        return names

    # ---- statements
    def block(self, ind, new_scope=True):
        self.expect("{")
        if new_scope:
            self.scopes.append({})
        out = []
        any_ret = False
        while not self.accept("}"):
            out.append(self.statement(ind))
            any_ret = any_ret or self.returns
        if new_scope:
            self.scopes.pop()
        self.returns = any_ret
        return "".join(out)

    def sub_statement(self, ind):
        """A statement used as a body: always emitted as a braced block."""
        if self.peek() == "{":
            return "{\n" + self.block(ind + 1) + "    " * ind + "}"
        self.scopes.append({})
        s = self.statement(ind + 1)
        self.scopes.pop()
        return "{\n" + s + "    " * ind + "}"

    def statement(self, ind):
        self.returns = False
        loop = self.peek() in ("for", "while")
        text = self.statement_inner(ind)
        if loop:
            self.returns = False  # the body may never run
        return text

    def statement_inner(self, ind):
        pad = "    " * ind
        v = self.peek()
        if v == "{":
            return pad + "{\n" + self.block(ind + 1) + pad + "}\n"
        if v == ";":
            self.next()
            return ""
        if v == "if":
            self.next()
            self.expect("(")
            c = self.expr()
            self.expect(")")
            s = pad + "if (%s) %s" % (conv(c, B), self.sub_statement(ind))
            then_ret = self.returns
            if self.accept("else"):
                if self.peek() == "if":
                    rest = self.statement(ind).lstrip()
                    self.returns = then_ret and self.returns
                    s += " else " + rest
                    return s
                s += " else " + self.sub_statement(ind)
                self.returns = then_ret and self.returns
                return s + "\n"
            self.returns = False
            return s + "\n"
        if v == "for":
            self.next()
            self.expect("(")
            self.scopes.append({})
            if self.peek() == ";":
                init = ""
                self.next()
            else:
                init = self.simple_statement(for_init=True)
                self.expect(";")
            cond = "" if self.peek() == ";" else conv(self.expr(), B)
            self.expect(";")
            inc = "" if self.peek() == ")" else self.simple_statement()
            self.expect(")")
            body = self.sub_statement(ind)
            self.scopes.pop()
            return pad + "for (%s; %s; %s) %s\n" % (init, cond, inc, body)
        if v == "while":
            self.next()
            self.expect("(")
            c = self.expr()
            self.expect(")")
            return pad + "while (%s) %s\n" % (conv(c, B), self.sub_statement(ind))
        if v == "return":
            self.next()
            if self.accept(";"):
                return pad + "return;\n"
            e = self.expr()
            self.expect(";")
            self.returns = True
            return pad + "return %s;\n" % conv(e, self.cur_ret)
        if v in ("break", "continue", "discard"):
            self.next()
            self.expect(";")
            return pad + v + ";\n"
        s = self.simple_statement()
        self.expect(";")
        return "".join(pad + x + ("" if x.endswith(";") or x.endswith("}") else ";") + "\n" for x in s.split("\n"))

    def simple_statement(self, for_init=False):
        while self.peek() in ("highp", "mediump", "lowp"):
            self.next()
        if self.is_type() and (self.peekk(1) == "id" or self.peek(1) == "[") or self.peek() == "const" and self.is_type(1):
            is_const = self.peek() == "const"
            t = self.parse_type()
            decls = []
            while True:
                name = self.next()
                t2 = t
                if self.accept("["):
                    n = int(self.next())
                    self.expect("]")
                    t2 = ("arr", n, t)
                init = None
                if self.accept("="):
                    init = self.assign_expr()
                w = self.declare(name, t2)
                if init is None:
                    decls.append("var %s: %s;" % (w, wtype(t2)))
                else:
                    decls.append("var %s: %s = %s;" % (w, wtype(t2), conv(init, t2)))
                if not self.accept(","):
                    break
            if for_init:
                return decls[0].rstrip(";")
            return "\n".join(decls)
        return self.expr_statement()

    def expr_statement(self):
        # assignment chains and ++/--
        if self.peek() in ("++", "--"):
            op = self.next()
            lv = self.unary()
            return "%s %s= %s" % (lv.code, op[0], "1.0" if lv.t[0] == "f" else "1")
        start = self.p
        lhs = self.unary()
        op = self.peek()
        if op in ("=", "+=", "-=", "*=", "/=", "%="):
            self.next()
            # chain: a = b = c
            save = self.p
            rhs_first = None
            rhs = self.assign_chain()
            return self.emit_assign(lhs, op, rhs)
        if op in ("++", "--"):
            self.next()
            if lhs.t[0] == "f":
                return "%s %s= 1.0" % (lhs.code, op[0])
            return "%s%s" % (lhs.code, op)
        # plain expression statement (function call)
        self.p = start
        e = self.expr()
        if e.t == VOID:
            return e.code
        return "_ = %s" % e.code

    def assign_chain(self):
        """Returns list of (lhs, op) pairs followed by final rhs: handled as nested statements."""
        start = self.p
        lhs = None
        try:
            lhs = self.unary()
        except Exception:
            lhs = None
        if lhs is not None and self.peek() == "=":
            self.next()
            inner = self.assign_chain()
            return ("chain", lhs, inner)
        self.p = start
        return self.expr()

    def emit_assign(self, lhs, op, rhs):
        pre = ""
        if isinstance(rhs, tuple):
            _, ilhs, irhs = rhs
            pre = self.emit_assign(ilhs, "=", irhs) + "\n"
            rhs = ilhs
        m = re.match(r"^(.*)\.([xyzwrgba]{2,4})$", lhs.code)
        if m and lhs.t[1] >= 2:
            base, sw = m.group(1), m.group(2)
            self.tmp += 1
            tn = "gt_tmp%d" % self.tmp
            if op == "=":
                val = conv(rhs, lhs.t)
            else:
                val = "(%s %s %s)" % (lhs.code, op[0], self.arith_rhs(lhs, rhs, op[0]))
            parts = ["%s.%s = %s.%s;" % (base, c, tn, "xyzw"[k]) for k, c in enumerate(sw)]
            return pre + "{ let %s = %s; %s }" % (tn, val, " ".join(parts))
        if op == "=":
            return pre + "%s = %s" % (lhs.code, conv(rhs, lhs.t))
        return pre + "%s %s %s" % (lhs.code, op, self.arith_rhs(lhs, rhs, op[0]))

    def arith_rhs(self, lhs, rhs, o):
        if lhs.t[0] == "m":
            return rhs.code
        if rhs.t[1] == 1 and lhs.t[1] > 1:
            return conv(rhs, (lhs.t[0], 1))
        return conv(rhs, lhs.t)

    # ---- expressions (precedence climbing)
    BIN = [
        ("||",), ("^^",), ("&&",), ("|",), ("^",), ("&",), ("==", "!="), ("<", ">", "<=", ">="),
        ("<<", ">>"), ("+", "-"), ("*", "/", "%"),
    ]

    def expr(self):
        return self.ternary()

    def assign_expr(self):
        return self.ternary()

    def ternary(self):
        c = self.binary(0)
        if self.accept("?"):
            a = self.ternary()
            self.expect(":")
            b = self.ternary()
            t = unify([a.t, b.t])
            if a.t[0] in ("struct", "arr", "m"):
                t = a.t
            return Expr("select(%s, %s, %s)" % (conv(b, t), conv(a, t), conv(c, B)), t)
        return c

    def binary(self, level):
        if level == len(self.BIN):
            return self.unary()
        left = self.binary(level + 1)
        while self.peek() in self.BIN[level] and self.peekk() == "op":
            op = self.next()
            right = self.binary(level + 1)
            left = self.binop(op, left, right)
        return left

    def binop(self, op, a, b):
        if op in ("&&", "||"):
            return Expr("(%s %s %s)" % (a.code, op, b.code), B)
        if op == "^^":
            return Expr("(%s != %s)" % (a.code, b.code), B)
        if op in ("==", "!=", "<", ">", "<=", ">="):
            t = unify([a.t, b.t])
            rt = B if t[1] == 1 or op in ("==", "!=") else ("b", t[1])
            if op in ("==", "!=") and t[1] > 1:
                # GLSL vector equality is a single bool
                fn = "all" if op == "==" else "any"
                return Expr("%s(%s %s %s)" % (fn, conv(a, t), op, conv(b, t)), B)
            return Expr("(%s %s %s)" % (conv(a, t), op, conv(b, t)), rt)
        # arithmetic
        if a.t[0] == "m" or b.t[0] == "m":
            if a.t[0] == "m" and b.t[0] == "m":
                rt = a.t
            elif a.t[0] == "m":
                rt = ("f", a.t[1]) if b.t[1] > 1 else a.t
            else:
                rt = ("f", b.t[1]) if a.t[1] > 1 else b.t
            ac = a.code if a.t[0] == "m" or a.t[1] > 1 else conv(a, F)
            bc = b.code if b.t[0] == "m" or b.t[1] > 1 else conv(b, F)
            return Expr("(%s %s %s)" % (ac, op, bc), rt)
        t = unify([a.t, b.t])
        # keep the scalar side scalar (WGSL allows vector op scalar)
        ac = conv(a, (t[0], a.t[1])) if a.t[1] == 1 else conv(a, t)
        bc = conv(b, (t[0], b.t[1])) if b.t[1] == 1 else conv(b, t)
        if a.lit and b.lit and a.t[0] == "ai" and b.t[0] == "ai" and op == "/":
            pass
        return Expr("(%s %s %s)" % (ac, op, bc), t)

    def unary(self):
        v = self.peek()
        if v == "-" or v == "+":
            self.next()
            e = self.unary()
            if v == "+":
                return e
            return Expr("-%s" % self.wrap(e.code), e.t, e.lit)
        if v == "!":
            self.next()
            e = self.unary()
            return Expr("!%s" % self.wrap(e.code), e.t)
        if v in ("++", "--"):
            raise SyntaxError("prefix increment in expression")
        return self.postfix(self.primary())

    def wrap(self, c):
        if re.match(r"^[\w.]+$", c) or (c.startswith("(") and self.balanced_outer(c)):
            return c
        return "(%s)" % c

    @staticmethod
    def balanced_outer(c):
        d = 0
        for i, ch in enumerate(c):
            if ch == "(":
                d += 1
            elif ch == ")":
                d -= 1
                if d == 0 and i != len(c) - 1:
                    return False
        return True

    def postfix(self, e):
        while True:
            if self.accept("."):
                m = self.next()
                if m == "length" and self.peek() == "(":
                    self.next()
                    self.expect(")")
                    e = Expr(str(e.t[1]), AI, True)
                    continue
                if e.t[0] == "struct":
                    sname = [k for k, s in self.structs.items() if s[0] == e.t[2]][0]
                    ft = dict(self.structs[sname][1])[m]
                    e = Expr("%s.%s" % (e.code, self.safe(m)), ft)
                else:
                    n = len(m)
                    bt = "f" if e.t[0] == "ai" else e.t[0]
                    e = Expr("%s.%s" % (self.wrap(e.code), m), (bt, n))
                continue
            if self.accept("["):
                idx = self.expr()
                self.expect("]")
                if e.t[0] == "arr":
                    et = e.t[2]
                elif e.t[0] == "m":
                    et = ("f", e.t[1])
                else:
                    et = (e.t[0], 1)
                e = Expr("%s[%s]" % (e.code, idx.code), et)
                continue
            return e

    def primary(self):
        k = self.peekk()
        v = self.next()
        if v == "(":
            e = self.expr()
            self.expect(")")
            return Expr("(%s)" % e.code if not e.code.startswith("(") or not self.balanced_outer(e.code) else e.code, e.t, e.lit)
        if k == "num":
            if re.search(r"[.eE]", v) or v[-1] in "fF":
                s = v.rstrip("fF")
                if s.startswith("."):
                    s = "0" + s
                if s.endswith("."):
                    s += "0"
                s = re.sub(r"\.([eE])", r".0\1", s)
                if "e" in s.lower() and "." not in s:
                    pass
                return Expr(s, F, True)
            if v[-1] in "uU":
                return Expr(v[:-1] + "u", ("u", 1), True)
            return Expr(v, AI, True)
        if v in ("true", "false"):
            return Expr(v, B, True)
        local = next((sc[v] for sc in reversed(self.scopes) if v in sc), None)
        if v == "progress" and local is None:
            return Expr("gt_progress", F)
        if v == "ratio" and local is None:
            return Expr("gt_ratio", F)
        if v in GLSL_TYPES or v in self.structs:
            # constructor (maybe array constructor T[](...))
            if self.peek() == "[":
                self.next()
                n = None
                if self.peek() != "]":
                    n = int(self.next())
                self.expect("]")
                args = self.call_args()
                et = GLSL_TYPES[v]
                n = n or len(args)
                return Expr("array<%s, %d>(%s)" % (wtype(et), n, ", ".join(conv(a, et) for a in args)), ("arr", n, et))
            args = self.call_args()
            return self.construct(v, args)
        if k == "id" and self.peek() == "(":
            args = self.call_args()
            return self.call(v, args)
        if k == "id":
            r = self.lookup(v)
            if r is None:
                raise SyntaxError("unknown name %s" % v)
            return Expr(r[0], r[1])
        raise SyntaxError("unexpected %s" % v)

    def call_args(self):
        self.expect("(")
        args = []
        if self.accept(")"):
            return args
        while True:
            args.append(self.expr())
            if self.accept(")"):
                return args
            self.expect(",")

    def construct(self, v, args):
        if v in self.structs:
            w, fields = self.structs[v]
            return Expr("%s(%s)" % (w, ", ".join(conv(a, ft) for a, (_, ft) in zip(args, fields))), ("struct", 0, w))
        t = GLSL_TYPES[v]
        if t[0] == "m":
            n = t[1]
            if len(args) == 1 and args[0].t[0] != "m" and args[0].t[1] == 1:
                # diagonal matrix
                d = conv(args[0], F)
                cols = []
                for c in range(n):
                    cols.append(", ".join(d if r == c else "0.0" for r in range(n)))
                return Expr("%s(%s)" % (wtype(t), ", ".join(cols)), t)
            return Expr("%s(%s)" % (wtype(t), ", ".join(a.code if a.t[1] > 1 and a.t[0] != "ai" else conv(a, F) for a in args)), t)
        if t[1] == 1:
            a = args[0]
            if a.t == t:
                return Expr(a.code, t)
            if a.t[1] > 1:
                a = Expr("%s.x" % self.wrap(a.code), (a.t[0], 1))
            if a.lit and a.t[0] == "ai" and t[0] == "f":
                return Expr(a.code + ".0", F, True)
            return Expr("%s(%s)" % (wtype(t), a.code), t)
        base = t[0]
        if len(args) == 1:
            a = args[0]
            if a.t[1] == 1:
                return Expr("%s(%s)" % (wtype(t), conv(a, (base, 1))), t)
            if a.t[1] > t[1]:
                a = Expr("%s.%s" % (self.wrap(a.code), "xyzw"[:t[1]]), (a.t[0], t[1]))
            return Expr(conv(a, t) if a.t != t else a.code, t) if a.t[0] != base else Expr("%s(%s)" % (wtype(t), a.code), t)
        parts = []
        for a in args:
            if a.t[1] == 1:
                parts.append(conv(a, (base, 1)))
            else:
                parts.append(conv(a, (base, a.t[1])))
        return Expr("%s(%s)" % (wtype(t), ", ".join(parts)), t)

    def call(self, name, args):
        same = {"sin", "cos", "tan", "asin", "acos", "exp", "log", "exp2", "log2", "sqrt",
                "floor", "ceil", "fract", "radians", "degrees", "normalize", "round", "trunc",
                "sinh", "cosh", "tanh", "dFdx", "dFdy", "fwidth", "inversesqrt", "roundEven"}
        ren = {"inversesqrt": "inverseSqrt", "dFdx": "dpdx", "dFdy": "dpdy", "roundEven": "round"}
        if name in ("getFromColor", "getToColor"):
            return Expr("%s(%s)" % (name, conv(args[0], ("f", 2))), ("f", 4))
        if name in self.funcs:
            cands = [ov for ov in self.funcs[name] if len(ov[2]) == len(args)]
            def score(ov):
                return sum(3 if pt == a.t else (1 if pt[1] == a.t[1] else 0) for (pt, _), a in zip(ov[2], args))
            wname, ret, ptypes = max(cands, key=score)
            parts = []
            for a, (pt, o) in zip(args, ptypes):
                if o:
                    c = a.code
                    parts.append("&%s" % c[2:-1] if c.startswith("(*") else "&%s" % c)
                else:
                    parts.append(conv(a, pt))
            return Expr("%s(%s)" % (wname, ", ".join(parts)), ret)
        if name in same:
            t = args[0].t
            ft = ("f", t[1])
            return Expr("%s(%s)" % (ren.get(name, name), conv(args[0], ft)), ft)
        if name in ("abs", "sign"):
            t = args[0].t
            if t[0] == "ai":
                t = F
            return Expr("%s(%s)" % (name, conv(args[0], t)), t)
        if name == "atan":
            if len(args) == 1:
                return Expr("atan(%s)" % conv(args[0], ("f", args[0].t[1])), ("f", args[0].t[1]))
            t = unify([args[0].t, args[1].t, F])
            return Expr("atan2(%s, %s)" % (conv(args[0], t), conv(args[1], t)), t)
        if name in ("min", "max", "clamp", "step", "smoothstep", "pow"):
            t = unify([a.t for a in args] + ([F] if name in ("step", "smoothstep", "pow") else []))
            if t[0] == "ai":
                t = ("f", t[1]) if any(a.t[0] == "f" for a in args) else ("i", t[1])
            return Expr("%s(%s)" % (name, ", ".join(conv(a, t) for a in args)), t)
        if name == "mix":
            t = unify([args[0].t, args[1].t, F])
            c = args[2]
            if c.t[0] == "b":
                ct = B if c.t[1] == 1 else ("b", t[1])
                return Expr("select(%s, %s, %s)" % (conv(args[0], t), conv(args[1], t), c.code), t)
            tt = F if c.t[1] == 1 else t
            return Expr("mix(%s, %s, %s)" % (conv(args[0], t), conv(args[1], t), conv(c, tt)), t)
        if name == "mod":
            t = unify([args[0].t, args[1].t])
            if t[0] in ("i", "ai", "u"):
                return Expr("(%s %% %s)" % (conv(args[0], t), conv(args[1], (t[0], args[1].t[1]) if args[1].t[1] == 1 else t)), t)
            t = unify([args[0].t, args[1].t, F])
            a = conv(args[0], t)
            b = conv(args[1], ("f", args[1].t[1]) if args[1].t[1] == 1 else t)
            return Expr("(%s - %s * floor(%s / %s))" % (self.wrap(a), self.wrap(b), self.wrap(a), self.wrap(b)), t)
        if name in ("length", "distance", "dot"):
            t = unify([a.t for a in args] + [F])
            return Expr("%s(%s)" % (name, ", ".join(conv(a, t) for a in args)), F)
        if name == "cross":
            return Expr("cross(%s)" % ", ".join(conv(a, ("f", 3)) for a in args), ("f", 3))
        if name in ("reflect", "refract", "faceforward"):
            t = args[0].t
            return Expr("%s(%s)" % (name, ", ".join(a.code if k < 2 else conv(a, F) for k, a in enumerate(args))), t)
        if name in ("lessThan", "greaterThan", "lessThanEqual", "greaterThanEqual", "equal", "notEqual"):
            op = {"lessThan": "<", "greaterThan": ">", "lessThanEqual": "<=", "greaterThanEqual": ">=", "equal": "==", "notEqual": "!="}[name]
            t = unify([args[0].t, args[1].t])
            return Expr("(%s %s %s)" % (conv(args[0], t), op, conv(args[1], t)), ("b", t[1]))
        if name in ("any", "all"):
            return Expr("%s(%s)" % (name, args[0].code), B)
        if name == "not":
            return Expr("!(%s)" % args[0].code, args[0].t)
        if name in ("texture2D", "texture"):
            raise SyntaxError("texture sampling")
        raise SyntaxError("unknown function %s" % name)
