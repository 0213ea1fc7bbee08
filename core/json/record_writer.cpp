#include "json/record_writer.h"

#include "json/record_errors.h"
#include "json/write.h"

namespace tandra::json {

Result<void> NestingBudget::enter() {
    if (remaining_ <= 1) {
        return fail(std::string(recursion_limit_text));
    }
    --remaining_;
    return {};
}

Result<void> write_raw_compact(CompactWriter& w, const Value& value) {
    std::string& out = w.out();
    if (const Array* elements = value.if_array()) {
        TRY(w.enter());
        out += '[';
        bool first = true;
        for (const Value& e : *elements) {
            if (!first) {
                out += ',';
            }
            first = false;
            TRY(write_raw_compact(w, e));
        }
        out += ']';
        w.leave();
        return {};
    }
    if (const Object* members = value.if_object()) {
        TRY(w.enter());
        out += '{';
        bool first = true;
        for (const auto& [key, v] : *members) {
            if (!first) {
                out += ',';
            }
            first = false;
            append_string(out, key);
            out += ':';
            TRY(write_raw_compact(w, v));
        }
        out += '}';
        w.leave();
        return {};
    }
    append_compact(out, value);
    return {};
}

Result<Value> write_raw_document(DocWriter& w, const Value& value) {
    if (const Array* elements = value.if_array()) {
        TRY(w.enter());
        Array out;
        out.reserve(elements->size());
        for (const Value& e : *elements) {
            out.push_back(TRY(write_raw_document(w, e)));
        }
        w.leave();
        return Value(std::move(out));
    }
    if (const Object* members = value.if_object()) {
        TRY(w.enter());
        Object out;
        for (const auto& [key, v] : *members) {
            out.emplace_hint(out.end(), key, TRY(write_raw_document(w, v)));
        }
        w.leave();
        return Value(std::move(out));
    }
    return value;
}

}  // namespace tandra::json
