// A renderer handle's projectors belong to that handle: a handle made where a freed one was
// starts with none.

#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "ffi/projectors/entry/renderer_projectors.h"
#include "clock/renderer/renderer_handle.h"

namespace tandra {
namespace {

TEST(RendererProjectors, AHandleAtAFreedHandlesAddressStartsWithNoProjectors) {
    alignas(TandraRenderer) unsigned char place[sizeof(TandraRenderer)];
    auto* first = new (place) TandraRenderer{};
    first->state = std::make_shared<clock::ClockShared>();
    const uint32_t id =
        renderer_projectors(*first)->open(ProjectorKind::program, std::nullopt, nullptr, nullptr);
    EXPECT_TRUE(renderer_projectors(*first)->entry(id).has_value());
    first->~TandraRenderer();

    auto* second = new (place) TandraRenderer{};
    second->state = std::make_shared<clock::ClockShared>();
    EXPECT_FALSE(renderer_projectors(*second)->entry(id).has_value());
    second->~TandraRenderer();
}

}  // namespace
}  // namespace tandra
