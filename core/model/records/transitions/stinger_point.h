#pragma once
// The point in a stinger video at which the scenes switch underneath it: a unit and a count,
// written {"unit": "ms", "at": 1200}. In an array the unit may also be its position ([1, 42] is
// frame 42); in an object it is read as a plain unit name, so {"unit": 1} is refused.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/error.h"
#include "json/read_error.h"
#include "json/record.h"
#include "json/value.h"
#include "json/write.h"

namespace tandra {

enum class PointUnit : uint8_t { ms, frames };

struct TransitionPoint {
    PointUnit unit = PointUnit::ms;
    uint32_t at = 0;  // counted in `unit` from the start of the video

    friend bool operator==(const TransitionPoint&, const TransitionPoint&) = default;
};

struct TransitionPointCodec {
    static constexpr std::array<std::string_view, 2> units = {"ms", "frames"};
    static constexpr std::string_view tag = "unit";
    static constexpr std::string_view content = "at";
    static constexpr json::Display display{json::Display::Kind::adjacent, "TransitionPoint", {}};

    template <typename In>
    static json::Read<void> read(In& in, TransitionPoint& out) {
        out = TransitionPoint{};
        switch (in.shape()) {
            case json::Shape::object:
                return read_object(in, out);
            case json::Shape::array:
                return read_array(in, out);
            default:
                return std::unexpected(in.wrong_kind(display.text()));
        }
    }

    static Result<void> write_compact(json::CompactWriter& w, const TransitionPoint& v) {
        w.out() += "{\"unit\":";
        json::append_string(w.out(), unit_word(v.unit));
        w.out() += ",\"at\":";
        json::append_u64(w.out(), v.at);
        w.out() += '}';
        return {};
    }
    static Result<json::Value> write_document(json::DocWriter&, const TransitionPoint& v) {
        json::Object out;
        out.insert_or_assign("unit", json::Value(unit_word(v.unit)));
        out.insert_or_assign("at", json::Value(v.at));
        return json::Value(std::move(out));
    }

  private:
    static std::string_view unit_word(PointUnit unit) {
        const auto index = static_cast<size_t>(unit);
        return index < units.size() ? units[index] : units[0];
    }

    template <typename In>
    static json::Read<void> read_object(In& in, TransitionPoint& out) {
        auto members = TRY(in.begin_object());
        std::optional<size_t> unit;
        bool at_met = false;
        bool at_read = false;
        json::Hold hold;
        // A count met before the unit waits until the unit is known.
        std::optional<json::BufferedCursor> early;
        while (TRY(members.next())) {
            const std::string_view key = members.key();
            if (key == tag) {
                if (unit) {
                    return std::unexpected(in.fail(json::duplicate_member_error(tag)));
                }
                auto value = members.value();
                unit = TRY(json::read_unit_name(value, json::Words(units)));
            } else if (key == content) {
                if (at_met) {
                    return std::unexpected(in.fail(json::duplicate_member_error(content)));
                }
                at_met = true;
                if (unit) {
                    auto value = members.value();
                    TRY(json::Codec<uint32_t>::read(value, out.at));
                    at_read = true;
                } else {
                    early.emplace(TRY(members.hold_value(hold)));
                }
            } else {
                TRY(members.skip());
            }
        }
        if (!unit) {
            return std::unexpected(in.fail(json::missing_member_error(tag)));
        }
        out.unit = static_cast<PointUnit>(*unit);
        if (early) {
            json::Read<void> r = json::Codec<uint32_t>::read(*early, out.at);
            if (!r) {
                return std::unexpected(in.fail(std::move(r).error()));
            }
            at_read = true;
        }
        if (!at_read) {
            return std::unexpected(in.fail(json::missing_member_error(content)));
        }
        return {};
    }

    template <typename In>
    static json::Read<void> read_array(In& in, TransitionPoint& out) {
        auto elements = TRY(in.begin_array());
        if (!TRY(elements.next())) {
            return std::unexpected(in.fail(json::short_array_error(0, display.text())));
        }
        auto tag_in = elements.element();
        const size_t unit = TRY(json::read_tag_word(tag_in, json::Words(units)));
        if (!TRY(elements.next())) {
            return std::unexpected(in.fail(json::short_array_error(1, display.text())));
        }
        auto at_in = elements.element();
        TRY(json::Codec<uint32_t>::read(at_in, out.at));
        if (TRY(elements.next())) {
            return std::unexpected(in.fail(elements.too_long(2)));
        }
        out.unit = static_cast<PointUnit>(unit);
        return {};
    }
};

}  // namespace tandra

namespace tandra::json {
template <>
struct Codec<TransitionPoint> : TransitionPointCodec {};
}  // namespace tandra::json
