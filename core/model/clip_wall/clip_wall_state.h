#pragma once
// A clip wall's working state: everything its operations have done, kept as JSON in the wall
// source's "wall_state" property, and the drift clock it carries. The renderer derives every
// animation from this record and the wall-clock time stamps in it, so the wall looks the same on
// every machine and after a reload. Time stamps are milliseconds since 1970; 0 means never.

#include <concepts>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/uuid.h"
#include "json/read_error.h"
#include "json/record.h"
#include "json/value.h"
#include "json/write.h"
#include "model/records/values/property_bag.h"

namespace tandra {

// The drift clock: `value_ms` is the motion time banked at `anchor_ms`.
struct Drift {
    bool paused = false;
    double value_ms = 0;
    int64_t anchor_ms = 0;
    friend bool operator==(const Drift&, const Drift&) = default;
};
template <std::same_as<Drift> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Drift", json::defaulted("paused", &Self::paused),
                        json::defaulted("value_ms", &Self::value_ms),
                        json::defaulted("anchor_ms", &Self::anchor_ms));
}

// A tile and the copy of it meant: the wall repeats endlessly, so columns and rows are signed.
struct WallFocus {
    uint32_t tile = 0;
    int64_t col = 0;
    int64_t row = 0;
    friend bool operator==(const WallFocus&, const WallFocus&) = default;
};
template <std::same_as<WallFocus> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Focus", json::required("tile", &Self::tile),
                        json::required("col", &Self::col), json::required("row", &Self::row));
}

// A build-out from the tile copy at (col, row), starting at `at_ms`.
struct WallBuild {
    int64_t col = 0;
    int64_t row = 0;
    int64_t at_ms = 0;
    friend bool operator==(const WallBuild&, const WallBuild&) = default;
};
template <std::same_as<WallBuild> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Build", json::required("col", &Self::col),
                        json::required("row", &Self::row), json::required("at_ms", &Self::at_ms));
}

// (column, row) of a tile copy on the endless wall.
using TileCopy = std::pair<int64_t, int64_t>;
// What a put-back tile showed, and when it was put back.
using Unswap = std::pair<Uuid, int64_t>;

// A pair written as a two-element array, "a tuple of size 2".
template <typename A, typename B>
struct TupleCodec {
    static constexpr std::string_view expected = "a tuple of size 2";

    template <typename In>
    static json::Read<void> read(In& in, std::pair<A, B>& out) {
        if (in.shape() != json::Shape::array) {
            return std::unexpected(in.wrong_kind(expected));
        }
        auto elements = TRY(in.begin_array());
        if (!TRY(elements.next())) {
            return std::unexpected(in.fail(json::short_array_error(0, expected)));
        }
        auto first = elements.element();
        TRY(json::Codec<A>::read(first, out.first));
        if (!TRY(elements.next())) {
            return std::unexpected(in.fail(json::short_array_error(1, expected)));
        }
        auto second = elements.element();
        TRY(json::Codec<B>::read(second, out.second));
        if (TRY(elements.next())) {
            return std::unexpected(in.fail(elements.too_long(2)));
        }
        return {};
    }
    static Result<void> write_compact(json::CompactWriter& w, const std::pair<A, B>& v) {
        return json::Codec<std::pair<A, B>>::write_compact(w, v);
    }
    static Result<json::Value> write_document(json::DocWriter& w, const std::pair<A, B>& v) {
        return json::Codec<std::pair<A, B>>::write_document(w, v);
    }
};

// A tile number spelled as a member name: plain decimal digits, no sign, no leading zero, at
// most 4294967295, so no two names can mean one tile. None, with the reader's message, else.
std::expected<uint32_t, json::ReadError> parse_tile_key(std::string_view name);

// A map keyed by tile number ("a map"), kept in numeric order (tile 9 before tile 10).
template <typename T, typename ValueCodec = json::Codec<T>>
struct TileMapCodec {
    using Map = std::map<uint32_t, T>;

    template <typename In>
    static json::Read<void> read(In& in, Map& out) {
        if (in.shape() != json::Shape::object) {
            return std::unexpected(in.wrong_kind("a map"));
        }
        auto members = TRY(in.begin_object());
        out.clear();
        while (TRY(members.next())) {
            auto key = parse_tile_key(members.key());
            if (!key) {
                return std::unexpected(in.fail(std::move(key).error()));
            }
            auto value_in = members.value();
            T value{};
            TRY(ValueCodec::read(value_in, value));
            out.insert_or_assign(*key, std::move(value));
        }
        return {};
    }
    static Result<void> write_compact(json::CompactWriter& w, const Map& v) {
        TRY(w.enter());
        w.out() += '{';
        bool first = true;
        for (const auto& [key, value] : v) {
            if (!first) {
                w.out() += ',';
            }
            first = false;
            json::append_string(w.out(), std::to_string(key));
            w.out() += ':';
            TRY(ValueCodec::write_compact(w, value));
        }
        w.out() += '}';
        w.leave();
        return {};
    }
    static Result<json::Value> write_document(json::DocWriter& w, const Map& v) {
        TRY(w.enter());
        json::Object out;
        for (const auto& [key, value] : v) {
            json::Value element = TRY(ValueCodec::write_document(w, value));
            out.insert_or_assign(std::to_string(key), std::move(element));
        }
        w.leave();
        return json::Value(std::move(out));
    }
};

// The wall state (called "State" in messages). Every member has its empty value by default.
struct WallState {
    Drift drift;
    std::optional<uint32_t> highlight;
    int64_t highlight_at_ms = 0;
    bool dim_others = false;
    int64_t dim_at_ms = 0;
    std::map<uint32_t, Uuid> swaps;
    std::map<uint32_t, TileCopy> swapped_copy;
    std::optional<WallFocus> focus;
    std::optional<WallFocus> focus_from;
    int64_t focus_at_ms = 0;
    bool focus_finish = false;
    bool pull_back = false;
    uint32_t reshuffles = 0;
    int64_t reshuffle_at_ms = 0;
    std::optional<WallBuild> build;
    std::map<uint32_t, Unswap> unswaps;
    std::vector<int64_t> press_ms;  // the last reshuffle presses, oldest first
    friend bool operator==(const WallState&, const WallState&) = default;
};

// How many reshuffle presses the state remembers.
inline constexpr size_t kept_presses = 512;

template <std::same_as<WallState> Self>
constexpr auto describe(json::As<Self>) {
    using S = Self;
    constexpr auto when_zero = [](int64_t v) { return v == 0; };
    return json::record(
        "State", json::defaulted("drift", &S::drift),
        json::optional_defaulted("highlight", &S::highlight).omit_when(json::when_none),
        json::defaulted("highlight_at_ms", &S::highlight_at_ms).omit_when(when_zero),
        json::defaulted("dim_others", &S::dim_others).omit_when(json::when_false),
        json::defaulted("dim_at_ms", &S::dim_at_ms).omit_when(when_zero),
        json::defaulted("swaps", &S::swaps)
            .template with_codec<TileMapCodec<Uuid>>()
            .omit_when(json::when_empty),
        json::defaulted("swapped_copy", &S::swapped_copy)
            .template with_codec<TileMapCodec<TileCopy, TupleCodec<int64_t, int64_t>>>()
            .omit_when(json::when_empty),
        json::optional_defaulted("focus", &S::focus).omit_when(json::when_none),
        json::optional_defaulted("focus_from", &S::focus_from).omit_when(json::when_none),
        json::defaulted("focus_at_ms", &S::focus_at_ms).omit_when(when_zero),
        json::defaulted("focus_finish", &S::focus_finish).omit_when(json::when_false),
        json::defaulted("pull_back", &S::pull_back).omit_when(json::when_false),
        json::defaulted("reshuffles", &S::reshuffles).omit_when([](uint32_t v) { return v == 0; }),
        json::defaulted("reshuffle_at_ms", &S::reshuffle_at_ms).omit_when(when_zero),
        json::optional_defaulted("build", &S::build).omit_when(json::when_none),
        json::defaulted("unswaps", &S::unswaps)
            .template with_codec<TileMapCodec<Unswap, TupleCodec<Uuid, int64_t>>>()
            .omit_when(json::when_empty),
        json::defaulted("press_ms", &S::press_ms).omit_when(json::when_empty));
}

// The state in the bag's "wall_state": an opaque value holding a readable state; anything else
// (no property, another kind, JSON that does not read) is the empty state.
WallState read_wall_state(const PropertyBag& bag);

// The state's JSON object, empty members left out ("drift" always written).
json::Value write_wall_state(const WallState& state);

// The drift clock's own JSON object and one "unswaps" value, as the state writer puts them.
json::Value write_drift_value(const Drift& drift);
json::Value write_unswap_value(const Unswap& unswap);

// Milliseconds of motion the wall has had by `now_ms`. Starting and stopping ease over 800 ms
// with a linear speed ramp, which banks exactly 400 ms of motion.
double drift_time_ms(const Drift& drift, int64_t now_ms);

}  // namespace tandra
