#pragma once
// A core entry the front end uses when the core library it runs with exports it: looked up once
// by name in the process, null when that core has none. The front end keeps its own side (the
// settings, the requests) whole either way and says once in the log what the core could not take.

#include <dlfcn.h>

namespace tandra {

template <typename Function>
Function* optionalCoreEntry(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace tandra
