#include "json/value.h"

#include <utility>

namespace tandra::json {

namespace {

bool is_filled_container(const Value& v) {
    if (const Array* a = v.if_array()) {
        return !a->empty();
    }
    if (const Object* o = v.if_object()) {
        return !o->empty();
    }
    return false;
}

bool has_filled_child(const Value& v) {
    if (const Array* a = v.if_array()) {
        for (const Value& child : *a) {
            if (is_filled_container(child)) {
                return true;
            }
        }
    } else if (const Object* o = v.if_object()) {
        for (const auto& [key, child] : *o) {
            if (is_filled_container(child)) {
                return true;
            }
        }
    }
    return false;
}

// Moves every child that holds containers itself onto the pending stack and leaves null behind,
// so that destroying v afterwards goes at most one level deep.
void detach_children(Value& v, std::vector<Value>& pending) {
    auto detach = [&pending](Value& child) {
        if (is_filled_container(child)) {
            pending.push_back(std::move(child));
            child.data.emplace<std::nullptr_t>();
        }
    };
    if (Array* a = v.if_array()) {
        for (Value& child : *a) {
            detach(child);
        }
    } else if (Object* o = v.if_object()) {
        for (auto& [key, child] : *o) {
            detach(child);
        }
    }
}

}  // namespace

// Values nested this deep or less are torn down by their members' own destructors, recursively;
// deeper ones through an explicit stack. Each level of the recursion costs a few small frames, so
// this many levels stay far from any thread's stack limit.
constexpr int recursive_teardown_depth = 64;
thread_local int teardown_depth = 0;

Value::~Value() {
    if (!is_array() && !is_object()) {
        return;
    }
    if (teardown_depth < recursive_teardown_depth) {
        ++teardown_depth;
        data.emplace<std::nullptr_t>();
        --teardown_depth;
        return;
    }
    // Scalars and containers of scalars (most values) are destroyed by the members' destructors.
    if (!has_filled_child(*this)) {
        return;
    }
    std::vector<Value> pending;
    detach_children(*this, pending);
    // The pending values are destroyed from the top of the explicit stack again, without
    // recursion: below this depth every value detaches its children first.
    const int depth = teardown_depth;
    teardown_depth = recursive_teardown_depth;
    while (!pending.empty()) {
        Value v = std::move(pending.back());
        pending.pop_back();
        detach_children(v, pending);
    }
    teardown_depth = depth;
}

Value::Value(const Value& other) = default;
Value::Value(Value&& other) noexcept = default;
Value& Value::operator=(const Value& other) = default;
Value& Value::operator=(Value&& other) noexcept = default;

const Value* Value::find(std::string_view key) const {
    const Object* o = if_object();
    if (o == nullptr) {
        return nullptr;
    }
    auto it = o->find(key);
    return it == o->end() ? nullptr : &it->second;
}

bool operator==(const Value& a, const Value& b) {
    // Compared with an explicit stack of pairs, so deep trees cannot exhaust the call stack.
    std::vector<std::pair<const Value*, const Value*>> pending{{&a, &b}};
    while (!pending.empty()) {
        auto [x, y] = pending.back();
        pending.pop_back();
        if (x->data.index() != y->data.index()) {
            return false;
        }
        if (const Array* xa = x->if_array()) {
            const Array& ya = *y->if_array();
            if (xa->size() != ya.size()) {
                return false;
            }
            for (size_t i = 0; i < xa->size(); ++i) {
                pending.emplace_back(&(*xa)[i], &ya[i]);
            }
        } else if (const Object* xo = x->if_object()) {
            const Object& yo = *y->if_object();
            if (xo->size() != yo.size()) {
                return false;
            }
            for (auto xi = xo->begin(), yi = yo.begin(); xi != xo->end(); ++xi, ++yi) {
                if (xi->first != yi->first) {
                    return false;
                }
                pending.emplace_back(&xi->second, &yi->second);
            }
        } else if (!(x->data == y->data)) {
            return false;
        }
    }
    return true;
}

}  // namespace tandra::json
