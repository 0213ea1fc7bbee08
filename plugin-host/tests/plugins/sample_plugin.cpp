// A plug-in for the host's tests, id "tandra.sample": a picture source ("pattern"), a sound
// source ("tone"), an audio filter ("gain") and a source that listens to an audio feed
// ("listener"). What each does is steered by its properties, so a test can make it fail.

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tandra_plugin.h"

namespace {

const TandraHostServices* host = nullptr;

TandraStr str(const char* text) { return TandraStr{text, std::strlen(text)}; }

TandraPropCommon common(const char* key, const char* label, uint32_t flags = 0) {
    return TandraPropCommon{sizeof(TandraPropCommon), flags, str(key), str(label), str("")};
}

int64_t int_value(const void* values, const char* key, int64_t otherwise) {
    int64_t out = otherwise;
    const TandraStr name = str(key);
    return host->value_int(values, &name, &out) == 0 ? out : otherwise;
}

std::string text_value(const void* values, const char* key) {
    TandraStr out{};
    const TandraStr name = str(key);
    if (host->value_text(values, &name, &out) != 0) {
        return {};
    }
    return std::string(out.ptr, out.len);
}

bool bool_value(const void* values, const char* key) {
    int32_t out = 0;
    const TandraStr name = str(key);
    return host->value_bool(values, &name, &out) == 0 && out != 0;
}

void log(const void* handle, const std::string& text) {
    const TandraStr line{text.data(), text.size()};
    host->log_write(handle, 3, &line);
}

struct State {
    const void* handle = nullptr;
    uint32_t width = 64, height = 32;
    uint8_t shade = 7;
    std::string mode = "draw";
    bool fail = false;
};

void take(State& state, const void* values) {
    state.width = static_cast<uint32_t>(int_value(values, "width", 64));
    state.height = static_cast<uint32_t>(int_value(values, "height", 32));
    state.shade = static_cast<uint8_t>(int_value(values, "shade", 7));
    state.mode = text_value(values, "mode");
    state.fail = bool_value(values, "fail");
}

int32_t create(const void* handle, const void* values, void** user_data) {
    auto* state = new State;
    state->handle = handle;
    take(*state, values);
    if (state->mode == "refuse") {
        delete state;
        return TANDRA_STATUS_ALREADY_EXISTS;
    }
    *user_data = state;
    return 0;
}
void destroy(void* user_data) {
    auto* state = static_cast<State*>(user_data);
    log(nullptr, "destroyed " + std::to_string(*static_cast<const uint64_t*>(state->handle)));
    delete state;
}
int32_t update(void* user_data, const void* values) {
    take(*static_cast<State*>(user_data), values);
    return static_cast<State*>(user_data)->mode == "refuse" ? TANDRA_STATUS_BUSY : 0;
}
int32_t size(void* user_data, uint32_t* width, uint32_t* height) {
    auto* state = static_cast<State*>(user_data);
    *width = state->width;
    *height = state->height;
    return 0;
}
int32_t interact(void* user_data, const TandraInteraction* event) {
    auto* state = static_cast<State*>(user_data);
    const std::string key(event->key, event->key_len);
    if (event->window_len > 0) {
        log(state->handle, "window event " + std::to_string(event->kind) + " " +
                               std::string(event->window, event->window_len) + " " + key +
                               " " + std::to_string(event->x) + " " +
                               std::to_string(event->buttons));
        return 0;
    }
    if (key == "slow") {
        std::this_thread::sleep_for(std::chrono::seconds(4));
    }
    if (key == "secret") {
        uint8_t buffer[64];
        size_t length = 0;
        const TandraStr name = str("token");
        const int32_t status =
            host->secret_read(state->handle, nullptr, &name, buffer, sizeof(buffer), &length);
        log(state->handle, "secret " + std::to_string(status) + " " +
                               std::string(reinterpret_cast<char*>(buffer),
                                           status == 0 ? length : 0));
        return 0;
    }
    if (key == "window") {
        TandraWindowDesc desc{sizeof(TandraWindowDesc), 0, "pads", 4, "Pads", 4, 400, 300};
        const int32_t status = host->window_open(
            state->handle, &desc,
            [](void* builder) -> int32_t {
                TandraPropCommon gain = common("gain", "Gain");
                host->schema_float(builder, &gain, 0.5, 0, 1, 0.1, 0);
                TandraPropCommon reset = common("reset", "Reset");
                host->schema_button(builder, &reset);
                TandraPropCommon view = common("view", "View");
                host->schema_preview(builder, &view);
                return 0;
            },
            nullptr);
        log(state->handle, "window " + std::to_string(status));
        return 0;
    }
    if (key == "report") {
        const TandraStr caption = str("Live");
        const TandraStr level = str("level");
        const TandraStr reading = str("-6 dB");
        const TandraStr label = str("Move");
        const TandraStr values = str(R"({"shade":{"t":"int","v":3},"mode":null})");
        const TandraStr array = str("[]");
        const TandraFilterLayout layout{16, 2, 5};
        const std::string long_line(3000, 'x');
        const TandraStr quiet = str("quiet");
        const TandraStr loud{long_line.data(), long_line.size()};
        const TandraStr bad = str("bad \xff byte");
        const TandraStr status = str("a status");
        host->caption_set(state->handle, &caption);
        host->readout_set(state->handle, &level, &reading);
        host->properties_commit(state->handle, &label, &values);
        log(state->handle, "commit " + std::to_string(host->properties_commit(state->handle,
                                                                                &label, &array)));
        host->filter_layout_set(state->handle, &layout);
        host->log_write(state->handle, 0, &quiet);
        host->log_write(state->handle, 9, &loud);
        host->log_write(state->handle, 2, &bad);
        host->error_report(nullptr, &status);
        return 0;
    }
    if (key == "changed") {
        host->schema_changed();
        return 0;
    }
    log(state->handle, "pressed " + key);
    return state->fail ? TANDRA_STATUS_BUSY : 0;
}

int32_t window_update(void* user_data, const TandraStr* window, const void* values) {
    auto* state = static_cast<State*>(user_data);
    double gain = -1;
    const TandraStr key = str("gain");
    host->value_float(values, &key, &gain);
    log(state->handle, "window update " + std::string(window->ptr, window->len) + " gain " +
                           std::to_string(gain));
    return 0;
}

int32_t pattern_preview(void* user_data, const TandraStr* window, const TandraStr* key,
                        const TandraFrameInfo*, TandraFrame* frame) {
    auto* state = static_cast<State*>(user_data);
    log(state->handle, "preview " + std::string(window->ptr, window->len) + " " +
                           std::string(key->ptr, key->len));
    TandraFrameSize size{};
    host->frame_size(frame, &size);
    std::vector<uint8_t> pixels(size_t{size.width} * 4 * size.height, 0x5A);
    return host->texture_write(frame, pixels.data(), size.width * 4);
}

int32_t activate(void* user_data) {
    log(static_cast<State*>(user_data)->handle, "active");
    return 0;
}
int32_t deactivate(void* user_data) {
    log(static_cast<State*>(user_data)->handle, "inactive");
    return 0;
}

void receive_texts(void* user_data, const TandraStr* a, const TandraStr* b, const TandraStr* c) {
    log(static_cast<State*>(user_data)->handle,
        "texts " + std::string(a->ptr, a->len) + "|" + std::string(b->ptr, b->len) + "|" +
            std::string(c->ptr, c->len));
}
void receive_text(void* user_data, const TandraStr* text) {
    log(static_cast<State*>(user_data)->handle, "text " + std::string(text->ptr, text->len));
}

int32_t pattern_schema(void* builder) {
    TandraPropCommon width = common("width", "Width");
    host->schema_int(builder, &width, 64, 1, 20000, 1, 2);
    TandraPropCommon height = common("height", "Height");
    host->schema_int(builder, &height, 32, 1, 20000, 1, 2);
    TandraPropCommon shade = common("shade", "Shade", TANDRA_PROP_ANIMATABLE);
    host->schema_int(builder, &shade, 7, 0, 255, 1, 0);
    TandraPropCommon mode = common("mode", "Mode");
    const TandraEnumOption options[] = {{str("draw"), str("Draw")},
                                        {str("fail"), str("Fail")},
                                        {str("nothing"), str("Draw nothing")},
                                        {str("narrow"), str("Too narrow a stride")},
                                        {str("refuse"), str("Refuse")},
                                        {str("secret"), str("Ask for a secret")}};
    const TandraStr draw = str("draw");
    host->schema_enum(builder, &mode, &draw, options, 6);
    TandraPropCommon actions = common("actions", "Actions");
    host->schema_group_begin(builder, &actions);
    for (const char* key : {"press", "slow", "secret", "window", "report", "changed"}) {
        TandraPropCommon button = common(key, key);
        host->schema_button(builder, &button);
    }
    host->schema_group_end(builder);
    TandraPropCommon fail = common("fail", "Fail");
    host->schema_bool(builder, &fail, 0);
    return 0;
}

int32_t pattern_render(void* user_data, const TandraFrameInfo* info, TandraFrame* frame) {
    auto* state = static_cast<State*>(user_data);
    TandraFrameSize size{};
    host->frame_size(frame, &size);
    if (state->mode == "fail") {
        return TANDRA_STATUS_BUSY;
    }
    if (state->mode == "nothing") {
        return 0;
    }
    if (state->mode == "secret") {
        uint8_t buffer[8];
        size_t length = 0;
        const TandraStr name = str("token");
        log(state->handle, "render secret " + std::to_string(host->secret_read(
                                                   state->handle, nullptr, &name, buffer,
                                                   sizeof(buffer), &length)));
        const TandraStr label = str("Move");
        const TandraStr values = str("{}");
        log(state->handle, "render commit " + std::to_string(host->properties_commit(
                                                   state->handle, &label, &values)));
    }
    const uint32_t row = size.width * 4;
    const uint32_t stride = state->mode == "narrow" ? row - 4 : row;
    std::vector<uint8_t> pixels(size_t{row} * size.height,
                                static_cast<uint8_t>(state->shade + info->request_number));
    return host->texture_write(frame, pixels.data(), stride);
}

int32_t tone_schema(void* builder) {
    TandraPropCommon fail = common("fail", "Fail");
    return host->schema_bool(builder, &fail, 0);
}
int32_t tone_pull(void* user_data, TandraAudioBuffer* block, uint32_t frames) {
    if (static_cast<State*>(user_data)->fail) {
        return TANDRA_STATUS_BUSY;
    }
    for (uint32_t c = 0; c < block->channels; ++c) {
        for (uint32_t i = 0; i < frames; ++i) {
            block->planes[c][i] = 0.25f * static_cast<float>(c + 1);
        }
    }
    return 0;
}

int32_t gain_schema(void* builder) {
    TandraPropCommon fail = common("fail", "Fail");
    return host->schema_bool(builder, &fail, 0);
}
int32_t gain_filter(void* user_data, const TandraAudioInput* input,
                    TandraAudioBuffer* const* outputs, size_t count) {
    if (static_cast<State*>(user_data)->fail) {
        return TANDRA_STATUS_BUSY;
    }
    for (size_t k = 0; k < count && k < 1; ++k) {
        for (uint32_t c = 0; c < 2; ++c) {
            for (uint32_t i = 0; i < input->frames; ++i) {
                outputs[k]->planes[c][i] = 2.0f * input->planes[c][i];
            }
        }
    }
    return 0;
}

int32_t listener_schema(void* builder) {
    TandraPropCommon input = common("input", "Input", TANDRA_PROP_AUDIO_FEED);
    return host->schema_noderef(builder, &input, TANDRA_NODE_AUDIO_SOURCE);
}
void listener_feed(void* user_data, const TandraAudioInput* block) {
    auto* state = static_cast<State*>(user_data);
    log(state->handle, "fed " + std::to_string(block->frames) + " frames of " +
                           std::string(block->name, block->name_len) + ", the first " +
                           std::to_string(block->planes[0][0]));
}
int32_t listener_render(void*, const TandraFrameInfo*, TandraFrame*) { return 0; }

TandraSourceVTable table(TandraSchemaFn schema) {
    TandraSourceVTable t{};
    t.struct_size = sizeof(TandraSourceVTable);
    t.abi_major = 1;
    t.get_schema = schema;
    t.create = create;
    t.destroy = destroy;
    t.update = update;
    t.size = size;
    t.interact = interact;
    return t;
}

TandraSourceVTable pattern_table = [] {
    TandraSourceVTable t = table(pattern_schema);
    t.render = pattern_render;
    t.window_update = window_update;
    t.receive_texts = receive_texts;
    t.activate = activate;
    t.deactivate = deactivate;
    t.receive_text = receive_text;
    t.render_preview = pattern_preview;
    return t;
}();
TandraSourceVTable tone_table = [] {
    TandraSourceVTable t = table(tone_schema);
    t.audio_pull = tone_pull;
    return t;
}();
TandraSourceVTable gain_table = [] {
    TandraSourceVTable t = table(gain_schema);
    t.size = nullptr;
    t.audio_filter = gain_filter;
    return t;
}();
TandraSourceVTable listener_table = [] {
    TandraSourceVTable t = table(listener_schema);
    t.render = listener_render;
    t.audio_feed = listener_feed;
    return t;
}();

TandraSourceType type(const char* id, const char* name, uint32_t flags,
                      const TandraSourceVTable* vtable) {
    return TandraSourceType{sizeof(TandraSourceType), 1, 0, id, std::strlen(id), name,
                            std::strlen(name), flags, 0, vtable};
}

TandraSourceType pattern = type("pattern", "Pattern", TANDRA_SOURCE_VIDEO, &pattern_table);
TandraSourceType tone = type("tone", "Tone", TANDRA_SOURCE_AUDIO, &tone_table);
TandraSourceType gain = type("gain", "Gain", TANDRA_SOURCE_AUDIO_FILTER, &gain_table);
TandraSourceType listener = type("listener", "Listener", TANDRA_SOURCE_VIDEO, &listener_table);
const TandraSourceType* types[] = {&pattern, &tone, &gain, &listener};

void shutdown() { log(nullptr, "shut down"); }

TandraPluginDesc desc{sizeof(TandraPluginDesc), 1, 5, "tandra.sample", 13, "Sample", 6,
                      "1.2.3", 5, types, 4, shutdown};

}  // namespace

extern "C" __attribute__((visibility("default"))) const TandraPluginDesc* tandra_plugin_entry(
    const TandraHostServices* services) {
    host = services;
    return &desc;
}
