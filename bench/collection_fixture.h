#pragma once
// A core opened in memory and filled through the C interface with text sources and scenes.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ffi/tandra_core.h"

namespace tandra::bench {

inline std::string taken(char* answer) {
    std::string text = answer != nullptr ? answer : "";
    core_free_string(answer);
    return text;
}

inline std::string numbered_id(unsigned kind, unsigned n) {
    char id[40];
    std::snprintf(id, sizeof id, "0192f3a0-7a5e-7%03x-8000-%012x", kind, n);
    return id;
}

inline std::string source_id(unsigned n) { return numbered_id(1, n); }

inline void commit_or_die(TandraCore* core, const std::string& label, const std::string& commands) {
    const std::string tx = R"({"label":")" + label + R"(","origin":{"kind":"ui"},"commands":[)" +
                           commands + "]}";
    const std::string answer = taken(core_apply_transaction(core, tx.c_str()));
    if (answer.find(R"("result":"committed")") == std::string::npos) {
        std::fprintf(stderr, "set-up transaction refused: %s\n", answer.c_str());
        std::abort();
    }
}

// The id of the collection's first canvas, read from the state.
inline std::string first_canvas(TandraCore* core) {
    const std::string state = taken(core_state(core));
    const size_t list = state.find(R"("canvases":[)");
    const size_t id = state.find(R"("id":")", list);
    return state.substr(id + 6, 36);
}

inline std::string item_of(const std::string& canvas, const std::string& scene, unsigned source,
                           unsigned number) {
    return R"(,{"cmd":"add_item","scene":")" + scene + R"(","canvas":")" + canvas +
           R"(","item":{"id":")" + numbered_id(3, source) + R"(","scene_item_id":)" +
           std::to_string(number) + R"(,"content":{"kind":"source","source":")" +
           source_id(source) +
           R"("},"label":null,"visible":true,"locked":false,"placement":{"kind":"full_canvas"},)"
           R"("crop":{"left":0,"top":0,"right":0,"bottom":0},"blend":"normal","pin_top":false}})";
}

// About 200 bytes of state text a source: its record with one text property, and one scene for
// every 100 sources showing five of them.
inline TandraCore* filled_core(unsigned sources) {
    TandraCore* core = core_open(nullptr, nullptr);
    if (core == nullptr) {
        std::abort();
    }
    const std::string canvas = first_canvas(core);
    for (unsigned n = 0; n < sources; n += 100) {
        const std::string scene = numbered_id(2, n / 100);
        std::string commands = R"({"cmd":"create_scene","id":")" + scene + R"(","name":"Scene )" +
                               std::to_string(n / 100) + R"("})";
        for (unsigned s = n; s < n + 100 && s < sources; ++s) {
            commands += R"(,{"cmd":"create_source","id":")" + source_id(s) +
                        R"(","type_id":"tandra.text","name":"Caption )" + std::to_string(s) +
                        R"(","props":{"values":{"text":{"t":"text","v":"Line )" +
                        std::to_string(s) + R"("}}}})";
            if (s % 20 == 0) {
                commands += item_of(canvas, scene, s, s / 20 + 1);
            }
        }
        commit_or_die(core, "set up", commands);
    }
    return core;
}

}  // namespace tandra::bench
