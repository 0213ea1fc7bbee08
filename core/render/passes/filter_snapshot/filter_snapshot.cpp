#include "render/passes/filter_snapshot/filter_snapshot.h"

#include <cmath>
#include <string_view>
#include <variant>

#include "base/uuid.h"
#include "json/write.h"

namespace tandra::render {

namespace {

constexpr std::string_view curve_names[] = {"linear",  "quadratic", "cubic",    "quartic",
                                            "quintic", "sine",      "circular", "exponential",
                                            "elastic", "bounce",    "back"};
constexpr std::string_view mode_names[] = {"in", "out", "in_out"};

void name(std::string& out, std::string_view key) {
    json::append_string(out, key);
    out += ':';
}

void uuid(std::string& out, const Uuid& id) {
    out += '"';
    append_uuid(out, id);
    out += '"';
}

// Non-finite numbers are written null by the number writers themselves.
void number_list(std::string& out, std::span<const double> numbers) {
    out += '[';
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        json::append_f64(out, numbers[i]);
    }
    out += ']';
}

void typed_value(std::string& out, const Value& value) {
    struct Writer {
        std::string& out;
        void kind(std::string_view word) {
            out += "{\"t\":";
            json::append_string(out, word);
            out += ",\"v\":";
        }
        void operator()(bool b) {
            kind("bool");
            out += b ? "true" : "false";
        }
        void operator()(int64_t i) {
            kind("int");
            json::append_i64(out, i);
        }
        void operator()(double d) {
            kind("float");
            json::append_f64(out, d);
        }
        void operator()(const std::pair<double, double>& v) {
            kind("vec2");
            const double numbers[] = {v.first, v.second};
            number_list(out, numbers);
        }
        void operator()(const std::array<double, 4>& r) {
            kind("rect");
            number_list(out, r);
        }
        void operator()(const Rgba& c) {
            kind("color");
            out += "{\"r\":";
            json::append_f32(out, c.r);
            out += ",\"g\":";
            json::append_f32(out, c.g);
            out += ",\"b\":";
            json::append_f32(out, c.b);
            out += ",\"a\":";
            json::append_f32(out, c.a);
            out += '}';
        }
        void operator()(const PropertyEnum& e) {
            kind("enum");
            json::append_string(out, e.text);
        }
        void operator()(const PropertyText& t) {
            kind("text");
            json::append_string(out, t.text);
        }
        void operator()(const PropertyPath& p) {
            kind("path");
            json::append_string(out, p.text);
        }
        void operator()(const PropertyUrl& u) {
            kind("url");
            json::append_string(out, u.text);
        }
        void operator()(const PropertyNodeRef& r) {
            kind("node_ref");
            if (r.node) {
                uuid(out, *r.node);
            } else {
                out += "null";
            }
        }
        void operator()(const PropertyOpaque& o) {
            kind("opaque");
            json::append_compact(out, o.value);
        }
    };
    std::visit(Writer{out}, static_cast<const ValueVariant&>(value));
    out += '}';
}

void props(std::string& out, const PropertyBag& bag) {
    out += "{\"values\":{";
    bool first = true;
    for (const auto& [key, value] : bag.values) {
        if (!first) {
            out += ',';
        }
        first = false;
        name(out, key);
        typed_value(out, value);
    }
    out += '}';
    if (!bag.unknown.empty()) {
        out += ",\"unknown\":{";
        first = true;
        for (const auto& [key, value] : bag.unknown) {
            if (!first) {
                out += ',';
            }
            first = false;
            name(out, key);
            json::append_compact(out, value);
        }
        out += '}';
    }
    out += '}';
}

void fades(std::string& out, const FadeMap& fades) {
    out += ",\"fades\":{";
    bool first = true;
    for (const auto& [key, fade] : fades) {
        if (!first) {
            out += ',';
        }
        first = false;
        name(out, key);
        out += "{\"from\":";
        json::append_f64(out, fade.from);
        out += ",\"started_ms\":";
        json::append_i64(out, fade.started_ms);
        out += ",\"duration_ms\":";
        json::append_u64(out, fade.duration_ms);
        out += ",\"easing\":{\"curve\":";
        json::append_string(out, curve_names[static_cast<size_t>(fade.easing.curve)]);
        out += ",\"mode\":";
        json::append_string(out, mode_names[static_cast<size_t>(fade.easing.mode)]);
        out += "}}";
    }
    out += '}';
}

void filter_object(std::string& out, const Filter& filter) {
    out += "{\"id\":";
    uuid(out, filter.id);
    out += ",\"name\":";
    json::append_string(out, filter.name);
    out += ",\"type_id\":";
    json::append_string(out, filter.type_id);
    out += ",\"enabled\":";
    out += filter.enabled ? "true" : "false";
    out += ",\"props\":";
    props(out, filter.props);
    if (!filter.fades.empty()) {
        fades(out, filter.fades);
    }
    out += '}';
}

}  // namespace

void write_filter_chain_json(std::span<const std::reference_wrapper<const Filter>> filters,
                             OpenJsonArray& array) {
    for (const Filter& filter : filters) {
        if (array.has_element) {
            array.buffer += ',';
        }
        array.has_element = true;
        filter_object(array.buffer, filter);
    }
}

std::string filter_chain_json(std::span<const std::reference_wrapper<const Filter>> filters) {
    std::string out;
    out.reserve(128);
    out += '[';
    OpenJsonArray array{out};
    write_filter_chain_json(filters, array);
    out += ']';
    return out;
}

}  // namespace tandra::render
