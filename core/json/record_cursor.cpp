#include "json/record_cursor.h"

#include <utility>

namespace tandra::json {

Shape Cursor::shape() {
    return std::visit([](auto& in) { return in.shape(); }, in_);
}

ReadError Cursor::wrong_kind(std::string_view expected) {
    return std::visit([&](auto& in) { return in.wrong_kind(expected); }, in_);
}

ReadError Cursor::fail(ReadError e) const {
    return std::visit([&](const auto& in) { return in.fail(std::move(e)); }, in_);
}

Found Cursor::found(Found f) const {
    return std::visit([&](const auto& in) { return in.found(f); }, in_);
}

const ReadOptions& Cursor::options() const {
    return std::visit([](const auto& in) -> const ReadOptions& { return in.options(); }, in_);
}

int Cursor::allowance() const {
    return std::visit([](const auto& in) { return in.allowance(); }, in_);
}

bool Cursor::tag_index_allowed() const {
    return std::visit([](const auto& in) { return in.tag_index_allowed(); }, in_);
}

Read<void> Cursor::read_null() {
    return std::visit([](auto& in) { return in.read_null(); }, in_);
}

Read<bool> Cursor::read_bool() {
    return std::visit([](auto& in) { return in.read_bool(); }, in_);
}

Read<Number> Cursor::read_number() {
    return std::visit([](auto& in) { return in.read_number(); }, in_);
}

Read<std::string_view> Cursor::read_string() {
    return std::visit([](auto& in) { return in.read_string(); }, in_);
}

Read<Value> Cursor::read_raw() {
    return std::visit([](auto& in) { return in.read_raw(); }, in_);
}

Read<bool> Cursor::ArrayIn::next() {
    return std::visit([](auto& a) { return a.next(); }, in_);
}

Cursor Cursor::ArrayIn::element() const {
    return std::visit([](const auto& a) { return Cursor(a.element()); }, in_);
}

ReadError Cursor::ArrayIn::too_long(size_t wanted) const {
    return std::visit([&](const auto& a) { return a.too_long(wanted); }, in_);
}

Read<Cursor::ArrayIn> Cursor::begin_array() {
    return std::visit(
        [](auto& in) -> Read<ArrayIn> {
            auto a = TRY(in.begin_array());
            return ArrayIn(std::move(a));
        },
        in_);
}

Read<bool> Cursor::ObjectIn::next() {
    return std::visit([](auto& o) { return o.next(); }, in_);
}

std::string_view Cursor::ObjectIn::key() const {
    return std::visit([](const auto& o) { return o.key(); }, in_);
}

Cursor Cursor::ObjectIn::value() const {
    return std::visit([](const auto& o) { return Cursor(o.value()); }, in_);
}

Read<void> Cursor::ObjectIn::skip() {
    return std::visit([](auto& o) { return o.skip(); }, in_);
}

Read<void> Cursor::ObjectIn::keep(Hold& hold) {
    return std::visit([&](auto& o) { return o.keep(hold); }, in_);
}

Read<BufferedCursor> Cursor::ObjectIn::hold_value(Hold& hold) {
    return std::visit([&](auto& o) { return o.hold_value(hold); }, in_);
}

Read<Cursor::ObjectIn> Cursor::begin_object() {
    return std::visit(
        [](auto& in) -> Read<ObjectIn> {
            auto o = TRY(in.begin_object());
            return ObjectIn(std::move(o));
        },
        in_);
}

ReadError Cursor::not_unit_name() {
    return std::visit([](auto& in) { return in.not_unit_name(); }, in_);
}

Read<size_t> Cursor::read_unit_object(Words words) {
    return std::visit([&](auto& in) { return in.read_unit_object(words); }, in_);
}

Read<TaggedSplit> Cursor::split_tagged(std::string_view tag, Words words, Hold& hold,
                                       std::string_view family) {
    return std::visit([&](auto& in) { return in.split_tagged(tag, words, hold, family); }, in_);
}

void Cursor::end_tagged() const {
    std::visit([](const auto& in) { in.end_tagged(); }, in_);
}

BufferedCursor Cursor::leftovers(Hold& hold, Words own_keys) {
    return std::visit([&](auto& in) { return in.leftovers(hold, own_keys); }, in_);
}

}  // namespace tandra::json
