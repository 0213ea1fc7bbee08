#pragma once
// The tests that look at the studio itself: what is on air, what has settled, filters, muting,
// levels, outputs and media playback. Ids are checked for form only; whether the node exists is
// the evaluation's business.

#include <concepts>

#include "base/uuid.h"
#include "json/record.h"
#include "model/records/automation/media_point.h"
#include "model/records/values/persisted_enums.h"

namespace tandra {

struct TestSceneOnAir {
    Uuid scene;
    friend bool operator==(const TestSceneOnAir&, const TestSceneOnAir&) = default;
};
template <std::same_as<TestSceneOnAir> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("scene", &Self::scene));
}

// On air, its switch done, and every layer it shows done appearing.
struct TestSceneSettled {
    Uuid scene;
    friend bool operator==(const TestSceneSettled&, const TestSceneSettled&) = default;
};
template <std::same_as<TestSceneSettled> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("scene", &Self::scene));
}

struct TestLayerVisible {
    Uuid item;
    friend bool operator==(const TestLayerVisible&, const TestLayerVisible&) = default;
};
template <std::same_as<TestLayerVisible> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("item", &Self::item));
}

// Shown with its show transition, developing and typing done, for the layers inside it too.
struct TestLayerSettled {
    Uuid item;
    friend bool operator==(const TestLayerSettled&, const TestLayerSettled&) = default;
};
template <std::same_as<TestLayerSettled> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("item", &Self::item));
}

struct TestFilterEnabled {
    Uuid filter;
    friend bool operator==(const TestFilterEnabled&, const TestFilterEnabled&) = default;
};
template <std::same_as<TestFilterEnabled> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("filter", &Self::filter));
}

struct TestMuted {
    Uuid source;
    friend bool operator==(const TestMuted&, const TestMuted&) = default;
};
template <std::same_as<TestMuted> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("source", &Self::source));
}

struct TestOutputActive {
    OutputKind output = OutputKind::stream;
    friend bool operator==(const TestOutputActive&, const TestOutputActive&) = default;
};
template <std::same_as<TestOutputActive> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("output", &Self::output));
}

// The source's current level (left) against `db` (right).
struct TestAudioLevel {
    Uuid source;
    Compare op = Compare::equals;
    double db = 0;  // decibels
    friend bool operator==(const TestAudioLevel&, const TestAudioLevel&) = default;
};
template <std::same_as<TestAudioLevel> Self>
constexpr auto describe(json::As<Self>) {
    using A = Self;
    return json::fields(json::required("source", &A::source), json::required("operator", &A::op),
                        json::required("db", &A::db));
}

// The point's "point" and number stand beside "source"; keys the point does not use are dropped.
struct TestMediaProgress {
    Uuid source;
    MediaPoint point;
    friend bool operator==(const TestMediaProgress&, const TestMediaProgress&) = default;
};
template <std::same_as<TestMediaProgress> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("source", &Self::source), json::spread(&Self::point));
}

}  // namespace tandra
