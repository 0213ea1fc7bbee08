// Loads libtandra_core.so by path, as an outside program would, and drives a short session
// through the exported C functions only. Exits non-zero with a reason on the first surprise.

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ffi/tandra_core.h"

namespace {

int failed(const std::string& why) {
    std::fprintf(stderr, "smoke: %s\n", why.c_str());
    return 1;
}

template <typename F>
F symbol(void* library, const char* name) {
    return reinterpret_cast<F>(dlsym(library, name));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        return failed("usage: tandra_core_smoke <path of libtandra_core.so>");
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return failed(std::string("dlopen: ") + dlerror());
    }
    auto abi = symbol<decltype(&core_abi_version)>(library, "core_abi_version");
    auto open = symbol<decltype(&core_open)>(library, "core_open");
    auto apply = symbol<decltype(&core_apply_transaction)>(library, "core_apply_transaction");
    auto labels = symbol<decltype(&core_undo_labels)>(library, "core_undo_labels");
    auto free_string = symbol<decltype(&core_free_string)>(library, "core_free_string");
    auto close = symbol<decltype(&core_close)>(library, "core_close");
    if (!abi || !open || !apply || !labels || !free_string || !close) {
        return failed("an entry point is not exported");
    }
    if (dlsym(library, "_ZN6tandra11new_id_textEv") != nullptr ||
        dlsym(library, "_ZN6tandra6new_idEv") != nullptr) {
        return failed("an internal function is exported");
    }
    if (abi() != 1) {
        return failed("core_abi_version is not 1");
    }
    TandraCore* core = open(nullptr, nullptr);
    if (core == nullptr) {
        return failed("core_open(null) failed");
    }
    char* answer = apply(core,
                         R"({"label":"Add","origin":{"kind":"ui"},"commands":[)"
                         R"({"cmd":"create_scene","id":"0192f3a0-7a5e-7000-8000-000000000001",)"
                         R"("name":"Smoke"}]})");
    std::string outcome = answer;
    free_string(answer);
    char* history = labels(core);
    std::string undo = history;
    free_string(history);
    close(core);
    // Left loaded: the process ends next, and unloading an instrumented library under the leak
    // checker only trips it.
    if (outcome.find(R"("result":"committed")") == std::string::npos) {
        return failed("the transaction answered " + outcome);
    }
    if (undo != R"({"redo":null,"undo":"Add"})") {
        return failed("the labels answered " + undo);
    }
    return 0;
}
