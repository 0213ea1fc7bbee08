#include "render/composition/layout_spine/nested_scene_order.h"

#include <set>

namespace tandra::render {
namespace {

using UuidSet = std::set<Uuid>;

void plan_nested(const Uuid& scene, const std::function<std::vector<Uuid>(const Uuid&)>& nested_of,
                 UuidSet& done, UuidSet& visiting, std::vector<Uuid>& order) {
    if (done.contains(scene) || visiting.contains(scene)) return;
    visiting.insert(scene);
    for (const Uuid& inner : nested_of(scene)) plan_nested(inner, nested_of, done, visiting, order);
    visiting.erase(scene);
    done.insert(scene);
    order.push_back(scene);
}

}  // namespace

std::vector<Uuid> nested_scene_order(const std::vector<Uuid>& shown_nested,
                                     const std::function<std::vector<Uuid>(const Uuid&)>& nested_of) {
    UuidSet done;
    UuidSet visiting;
    std::vector<Uuid> order;
    for (const Uuid& scene : shown_nested) plan_nested(scene, nested_of, done, visiting, order);
    return order;
}

}  // namespace tandra::render
