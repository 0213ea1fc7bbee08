#pragma once
// The projector registry of each renderer handle, kept beside the handle: a handle freed and a
// new one made at the same address never sees the old one's projectors, because a registry
// belongs to the handle's clock state, not to its address.

#include <memory>

#include "output/projectors/projector_registry.h"
#include "ffi/tandra_core.h"

namespace tandra {

// The registry of a live renderer handle, made on first use.
std::shared_ptr<ProjectorRegistry> renderer_projectors(TandraRenderer& renderer);

// Makes `registry` the handle's registry: the one its clock's renderer draws projectors into.
void adopt_renderer_projectors(TandraRenderer& renderer,
                               std::shared_ptr<ProjectorRegistry> registry);

}  // namespace tandra
