#pragma once
// The tests that look at the studio itself: what is on air, what has settled, filters, muting,
// levels, outputs and media playback. Ids are checked for form only; whether the node exists is
// the evaluation's business.

#include "base/base.h"
#include "json/json.h"
#include "model/media_point.h"
#include "model/persisted_enums.h"

namespace tandra {

struct TestSceneOnAir {
    Uuid scene;
    friend bool operator==(const TestSceneOnAir&, const TestSceneOnAir&) = default;
};
constexpr auto describe(json::As<TestSceneOnAir>) {
    return json::fields(json::required("scene", &TestSceneOnAir::scene));
}

// On air, its switch done, and every layer it shows done appearing.
struct TestSceneSettled {
    Uuid scene;
    friend bool operator==(const TestSceneSettled&, const TestSceneSettled&) = default;
};
constexpr auto describe(json::As<TestSceneSettled>) {
    return json::fields(json::required("scene", &TestSceneSettled::scene));
}

struct TestLayerVisible {
    Uuid item;
    friend bool operator==(const TestLayerVisible&, const TestLayerVisible&) = default;
};
constexpr auto describe(json::As<TestLayerVisible>) {
    return json::fields(json::required("item", &TestLayerVisible::item));
}

// Shown with its show transition, developing and typing done, for the layers inside it too.
struct TestLayerSettled {
    Uuid item;
    friend bool operator==(const TestLayerSettled&, const TestLayerSettled&) = default;
};
constexpr auto describe(json::As<TestLayerSettled>) {
    return json::fields(json::required("item", &TestLayerSettled::item));
}

struct TestFilterEnabled {
    Uuid filter;
    friend bool operator==(const TestFilterEnabled&, const TestFilterEnabled&) = default;
};
constexpr auto describe(json::As<TestFilterEnabled>) {
    return json::fields(json::required("filter", &TestFilterEnabled::filter));
}

struct TestMuted {
    Uuid source;
    friend bool operator==(const TestMuted&, const TestMuted&) = default;
};
constexpr auto describe(json::As<TestMuted>) {
    return json::fields(json::required("source", &TestMuted::source));
}

struct TestOutputActive {
    OutputKind output = OutputKind::stream;
    friend bool operator==(const TestOutputActive&, const TestOutputActive&) = default;
};
constexpr auto describe(json::As<TestOutputActive>) {
    return json::fields(json::required("output", &TestOutputActive::output));
}

// The source's current level (left) against `db` (right).
struct TestAudioLevel {
    Uuid source;
    Compare op = Compare::equals;
    double db = 0;  // decibels
    friend bool operator==(const TestAudioLevel&, const TestAudioLevel&) = default;
};
constexpr auto describe(json::As<TestAudioLevel>) {
    using A = TestAudioLevel;
    return json::fields(json::required("source", &A::source), json::required("operator", &A::op),
                        json::required("db", &A::db));
}

// The point's "point" and number stand beside "source"; keys the point does not use are dropped.
struct TestMediaProgress {
    Uuid source;
    MediaPoint point;
    friend bool operator==(const TestMediaProgress&, const TestMediaProgress&) = default;
};
constexpr auto describe(json::As<TestMediaProgress>) {
    return json::fields(json::required("source", &TestMediaProgress::source),
                        json::spread(&TestMediaProgress::point));
}

}  // namespace tandra
