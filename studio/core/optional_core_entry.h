#pragma once
// A core entry the front end uses when the core library it runs with exports it: looked up once
// by name in the process, null when that core has none. The front end keeps its own side (the
// settings, the requests) whole either way and says once in the log what the core could not take.

#include <dlfcn.h>

namespace tandra {

// A library whose entries come before the process's own: tests load a stand-in of some entries
// by path, and the core linked into the test program exports the real ones too.
inline void* coreEntriesFirstFrom = nullptr;

inline void useCoreEntriesFirstFrom(void* library) { coreEntriesFirstFrom = library; }

template <typename Function>
Function* optionalCoreEntry(const char* name) {
    if (coreEntriesFirstFrom != nullptr) {
        if (void* entry = dlsym(coreEntriesFirstFrom, name)) {
            return reinterpret_cast<Function*>(entry);
        }
    }
    return reinterpret_cast<Function*>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace tandra
