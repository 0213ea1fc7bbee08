"""The core's components as its CMake files declare them, for the checks that read the layering
(check-tree from the sources, check-layers from the built objects).

Each tandra_component(NAME .. DEPS .. TEST_DEPS ..) call names a library, tandra_NAME, in the
folder of its CMakeLists.txt; add_library makes further libraries (test support, say);
target_link_libraries adds links; target_sources gives a library a file of another folder. Only
the links to core libraries (tandra_*) are kept. Comments (# to the line's end) are left out.
"""
import collections
import os
import re

# cmake_parse_arguments' keywords of tandra_component (cmake/TandraComponent.cmake).
KEYS = ('NAME', 'SHARDS', 'MODEL_TEST_HEADERS', 'DEPS', 'TEST_DEPS', 'TEST_HEADERS', 'SEPARATE',
        'SUBDIRS')

CALL = re.compile(r'tandra_component\s*\(([^)]*)\)', re.S)
LIBRARY = re.compile(r'add_library\s*\(\s*(tandra_[\w-]+)\s')
LINK = re.compile(
    r'target_link_libraries\s*\(\s*(tandra_[\w-]+)\s+(?:PUBLIC|PRIVATE|INTERFACE)?([^)]*)\)', re.S)
SOURCES = re.compile(
    r'target_sources\s*\(\s*(tandra_[\w-]+)\s+(?:PUBLIC|PRIVATE|INTERFACE)([^)]*)\)', re.S)


def core_libraries(words):
    return {w for w in words if w.startswith('tandra_')}


class Components:
    """`cmake_files`: the CMakeLists.txt files under core/, as paths from `root`."""

    def __init__(self, root, cmake_files):
        self.texts = {}
        for f in cmake_files:
            with open(os.path.join(root, f)) as file:
                self.texts[f] = re.sub(r'#.*', '', file.read())
        self.deps, self.test_deps, self.folder = {}, {}, {}  # folder: from core/
        for f, text in self.texts.items():
            for call in CALL.findall(text):
                lists, key = collections.defaultdict(list), None
                for w in call.split():
                    if w in KEYS:
                        key = w
                    elif key:
                        lists[key].append(w)
                name = 'tandra_' + lists['NAME'][0]
                self.deps[name] = core_libraries(lists['DEPS'])
                self.test_deps[name] = core_libraries(lists['TEST_DEPS'])
                self.folder[name] = folder_from_core(f)

    def add_plain_libraries(self):
        """Libraries made with add_library itself own their folder too, and link nothing."""
        for f, text in self.texts.items():
            for name in LIBRARY.findall(text):
                if name not in self.deps:
                    self.deps[name], self.test_deps[name] = set(), set()
                    self.folder[name] = folder_from_core(f)

    def add_extra_links(self):
        """Links of target_link_libraries(tandra_X ...), to the library or to its test program."""
        for text in self.texts.values():
            for target, rest in LINK.findall(text):
                linked = core_libraries(rest.split())
                if target in self.deps:
                    self.deps[target] |= linked
                elif target.endswith('_tests') and target[:-len('_tests')] in self.deps:
                    self.test_deps[target[:-len('_tests')]] |= linked

    def moved_sources(self):
        """The files (from core/) that target_sources(tandra_X ...) gives a library of another
        folder, each with the header beside it of the same name, and that library."""
        owner = {}
        for f, text in self.texts.items():
            for target, rest in SOURCES.findall(text):
                for src in rest.split():
                    if src.endswith('.cpp') and src not in KEYS:
                        path = os.path.normpath(os.path.join(folder_from_core(f), src))
                        owner[path] = target
                        owner[path[:-len('.cpp')] + '.h'] = target
        return owner

    def closure(self, libs):
        """The libraries given and every one they link, followed through DEPS."""
        out, todo = set(), list(libs)
        while todo:
            lib = todo.pop()
            if lib not in out:
                out.add(lib)
                todo += self.deps.get(lib, ())
        return out


def folder_from_core(cmake_file):
    return os.path.dirname(cmake_file)[len('core/'):]
