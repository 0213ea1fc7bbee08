// A stand-in for the core's platform sign-in entries, loaded by the tests into their process:
// each entry answers what the test scripted, may hold its caller until released (or cancelled),
// logs every call, and on a sign-in that ends well stores tokens through the real core's
// credential store, as the core's own sign-in does.

#include <dlfcn.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#define FAKE_ENTRY extern "C" __attribute__((visibility("default")))

namespace {

struct Script {
    std::string answer = "{}";
    // 0: answer at once; 1: wait until released or cancelled; 2: wait until released only.
    int hold = 0;
    bool released = false;
    bool cancelled = false;
};

std::mutex mutex;
std::condition_variable wake;
std::map<std::string, Script> scripts;
std::vector<std::string> log;

char* copy(const std::string& text) {
    char* block = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(block, text.c_str(), text.size() + 1);
    return block;
}

template <typename Function>
Function* core(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_DEFAULT, name));
}

void store(const char* id, const char* slot) {
    using SlotSet = char*(const char*, const char*, const char*);
    using FreeString = void(char*);
    if (auto* set = core<SlotSet>("core_credential_slot_set")) {
        core<FreeString>("core_free_string")(set(id, slot, "token-from-sign-in"));
    }
}

void storeKey(const char* id) {
    using KeySet = char*(const char*, const char*);
    using FreeString = void(char*);
    if (auto* set = core<KeySet>("core_stream_key_set")) {
        core<FreeString>("core_free_string")(set(id, "live_from_sign_in"));
    }
}

std::string answer(const std::string& entry, const char* id) {
    std::unique_lock lock(mutex);
    log.push_back(entry + " " + (id ? id : ""));
    Script& script = scripts[entry];
    if (script.hold != 0) {
        wake.wait(lock, [&] { return script.released || (script.hold == 1 && script.cancelled); });
        if (!script.released) {
            script.cancelled = false;
            return R"({"ok":false,"error":"cancelled"})";
        }
        script.released = false;
    }
    return script.answer;
}

void cancelled(const std::string& entry) {
    std::lock_guard lock(mutex);
    log.push_back(entry);
    const std::string held = entry.substr(0, entry.size() - std::strlen("_cancel"));
    for (auto& [name, script] : scripts) {
        if (name.rfind(held, 0) == 0) {
            script.cancelled = true;
        }
    }
    wake.notify_all();
}

bool ok(const std::string& text) {
    return text.find("\"ok\":true") != std::string::npos;
}

}  // namespace

FAKE_ENTRY void fake_sign_in_script(const char* entry, const char* text, int hold) {
    std::lock_guard lock(mutex);
    scripts[entry] = Script{text, hold, false, false};
}

FAKE_ENTRY void fake_sign_in_release(const char* entry) {
    std::lock_guard lock(mutex);
    scripts[entry].released = true;
    wake.notify_all();
}

FAKE_ENTRY void fake_sign_in_reset() {
    std::lock_guard lock(mutex);
    for (auto& [name, script] : scripts) {
        script.released = true;
    }
    wake.notify_all();
    log.clear();
}

FAKE_ENTRY char* fake_sign_in_log() {
    std::lock_guard lock(mutex);
    std::string text;
    for (const std::string& line : log) {
        text += line + "\n";
    }
    return copy(text);
}

FAKE_ENTRY char* core_twitch_sign_in_start(const char* id) {
    return copy(answer("core_twitch_sign_in_start", id));
}

FAKE_ENTRY char* core_twitch_sign_in_wait(const char* id) {
    const std::string text = answer("core_twitch_sign_in_wait", id);
    if (ok(text)) {
        store(id, "twitch-access");
        store(id, "twitch-refresh");
        if (text.find("\"stream_key\":true") != std::string::npos) {
            storeKey(id);
        }
    }
    return copy(text);
}

FAKE_ENTRY char* core_kick_sign_in(const char* id) {
    const std::string text = answer("core_kick_sign_in", id);
    if (ok(text)) {
        store(id, "kick-access");
        store(id, "kick-refresh");
    }
    return copy(text);
}

FAKE_ENTRY char* core_youtube_sign_in(const char* id) {
    const std::string text = answer("core_youtube_sign_in", id);
    if (ok(text)) {
        store(id, "youtube-access");
        store(id, "youtube-refresh");
    }
    return copy(text);
}

FAKE_ENTRY void core_twitch_sign_in_cancel() {
    cancelled("core_twitch_sign_in_cancel");
}

FAKE_ENTRY void core_kick_sign_in_cancel() {
    cancelled("core_kick_sign_in_cancel");
}

FAKE_ENTRY void core_youtube_sign_in_cancel() {
    cancelled("core_youtube_sign_in_cancel");
}

FAKE_ENTRY void core_youtube_sign_out(const char* id) {
    {
        std::lock_guard lock(mutex);
        log.push_back(std::string("core_youtube_sign_out ") + id);
    }
    using SlotSet = char*(const char*, const char*, const char*);
    using FreeString = void(char*);
    if (auto* set = core<SlotSet>("core_credential_slot_set")) {
        for (const char* slot : {"youtube-access", "youtube-refresh"}) {
            core<FreeString>("core_free_string")(set(id, slot, ""));
        }
    }
}
