#include "render/images/random_pick/pick_hooks.h"

#include <memory>
#include <utility>

namespace tandra::render {

RandomPickHooks random_pick_hooks(std::function<const Source*(const Uuid&)> source_of,
                                  FolderListings& folders, RandomPickTable& table) {
    auto find = std::make_shared<std::function<const Source*(const Uuid&)>>(std::move(source_of));
    RandomPickHooks hooks;
    hooks.shown = [find, &folders, &table](const Uuid& id, int64_t now_ms) {
        if (const Source* source = (*find)(id)) {
            random_pick_on_show(*source, folders, table, now_ms);
        }
    };
    hooks.hidden = [find, &table](const Uuid& id) {
        if (const Source* source = (*find)(id)) {
            random_pick_on_hide(*source, table);
        }
    };
    return hooks;
}

}  // namespace tandra::render
