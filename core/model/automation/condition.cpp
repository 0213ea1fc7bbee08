#include "model/automation/condition.h"

#include <array>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace tandra {

constexpr std::array<std::string_view, known_test_kinds> test_tags = json::variant_words<KnownTest>;

namespace {

const TestVariant& as_test_variant(const Test& test) {
    return test;
}

// A document writer that stops at the depth where `w` would: a condition written as text is
// built as a value first, and the levels it takes count against the text's allowance.
json::DocWriter doc_writer_like(const json::NestingBudget& w) {
    json::DocWriter doc;
    static_cast<json::NestingBudget&>(doc) = w;
    return doc;
}

// A known test through the known kinds' table ("kind" first, then the kind's members); an
// unknown one as the object it was read from.
Result<json::Value> test_document(json::DocWriter& w, const Test& test) {
    if (const auto* unknown = std::get_if<TestUnknown>(&as_test_variant(test))) {
        return json::write_raw_document(w, unknown->object);
    }
    return json::write_tagged_document(w, &test, json::tagged_table<KnownTest, Test>);
}

Result<json::Value> condition_document(json::DocWriter& w, const Condition& condition) {
    json::Value value = TRY(test_document(w, condition.test));
    json::Object* object = value.if_object();
    if (object == nullptr) {
        // Only an unknown test built by hand can hold something else; it is written as it is.
        return value;
    }
    if (std::holds_alternative<TestUnknown>(as_test_variant(condition.test))) {
        const json::Value* kept = value.find("not");
        const bool kept_flag = kept != nullptr && kept->if_bool() != nullptr && *kept->if_bool();
        if (kept_flag == condition.negated) {
            return value;
        }
    }
    if (condition.negated) {
        object->insert_or_assign("not", json::Value(true));
    } else {
        object->erase("not");
    }
    return value;
}

}  // namespace

std::string_view test_tag(const Test& test) {
    return kind_tag(test, test_tags);
}

json::Read<size_t> read_test_tag(const json::Value& tag) {
    return read_kind_tag(tag, test_tags);
}

// Read straight into the test: a known test made first and moved across would compile a move of
// every kind here.
json::Read<Test> read_test(const json::Value& value, int allowance) {
    Test out;
    TRY(json::read_nested_value_into<KnownTest>(value, out, allowance));
    return out;
}

json::Read<Test> deserialize_test(const json::Value& value, int allowance) {
    if (!TRY((entry_kind_known<KnownTest, Test>(value, allowance)))) {
        return Test(TestUnknown{value});
    }
    return read_test(value, allowance);
}

Result<json::Value> write_test_value(const Test& test) {
    json::DocWriter w;
    return test_document(w, test);
}

json::Read<Condition> deserialize_condition(const json::Value& value, int allowance) {
    bool negated = false;
    if (value.is_object()) {
        if (const json::Value* flag = value.find("not")) {
            if (flag->if_bool() == nullptr) {
                return std::unexpected(json::ReadError{std::string(not_flag_text)});
            }
            negated = *flag->if_bool();
        }
    }
    Test test = TRY(deserialize_test(value, allowance));
    return Condition{std::move(test), negated};
}

Result<json::Value> serialize_condition(const Condition& condition) {
    json::DocWriter w;
    return condition_document(w, condition);
}

json::Read<std::vector<Condition>> read_condition_list(const json::Value& value) {
    return json::read_value<std::vector<Condition>>(value, automation_read_options);
}

}  // namespace tandra

namespace tandra::json {

Result<void> Codec<tandra::Condition>::write_compact(CompactWriter& w, const tandra::Condition& v) {
    DocWriter doc = tandra::doc_writer_like(w);
    Value value = TRY(tandra::condition_document(doc, v));
    return write_raw_compact(w, value);
}

Result<Value> Codec<tandra::Condition>::write_document(DocWriter& w, const tandra::Condition& v) {
    return tandra::condition_document(w, v);
}

Result<void> Codec<tandra::Test>::write_compact(CompactWriter& w, const tandra::Test& v) {
    DocWriter doc = tandra::doc_writer_like(w);
    Value value = TRY(tandra::test_document(doc, v));
    return write_raw_compact(w, value);
}

Result<Value> Codec<tandra::Test>::write_document(DocWriter& w, const tandra::Test& v) {
    return tandra::test_document(w, v);
}

}  // namespace tandra::json
