#include "render/images/picture_store/picture_memory.h"

namespace tandra::render {
namespace {

void add_picture(std::vector<PictureTextureSize>& sizes, std::string_view key,
                 const std::shared_ptr<PictureTexture>& picture) {
    if (!picture || !picture->texture) {
        return;
    }
    sizes.push_back({key, {picture->texture->spec.width, picture->texture->spec.height}});
}

}  // namespace

std::vector<PictureTextureSize> held_picture_sizes(const PictureStores& stores) {
    std::vector<PictureTextureSize> sizes;
    sizes.reserve(stores.stills.size() + stores.pushed.size());
    for (const auto& [key, picture] : stores.stills) {
        add_picture(sizes, key, picture);
    }
    // A pushed picture is installed among the stills as well: only one it keeps apart counts.
    for (const auto& [key, pushed] : stores.pushed) {
        const auto still = stores.stills.find(key);
        if (still == stores.stills.end() || still->second != pushed.picture) {
            add_picture(sizes, key, pushed.picture);
        }
    }
    return sizes;
}

std::vector<PendingPictureUpload> pending_picture_uploads(const PictureLoading& loading) {
    std::vector<PendingPictureUpload> pending;
    pending.reserve(loading.uploads.size());
    for (const PictureUpload& upload : loading.uploads) {
        const TextureSize size = upload.texture ? TextureSize{upload.texture->spec.width,
                                                              upload.texture->spec.height}
                                                : TextureSize{upload.width, upload.height};
        pending.push_back({size, upload.picture.decoded.pixels.size()});
    }
    return pending;
}

}  // namespace tandra::render
