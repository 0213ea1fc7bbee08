#pragma once
// What a Quillet stream's thumbnails are uploaded with while somebody is signed in to the
// account: the account's API address and transport, its session kept fresh for the upload, and
// a refresh the upload forces after a second 401.

#include <memory>

#include "quillet/thumbnail/thumbnail_upload.h"
#include "services/account/account_service.h"

namespace tandra {

std::shared_ptr<const quillet::ThumbnailService> account_thumbnail_service(
    std::shared_ptr<AccountService> account);

// The account's thumbnail service while somebody is signed in; none before the account opens or
// while signed out.
std::shared_ptr<const quillet::ThumbnailService> signed_in_thumbnail_service();

}  // namespace tandra
