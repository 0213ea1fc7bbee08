#pragma once
// One custom emoji of an Owncast server: its name and the absolute address of its picture. Read
// from the server's emoji list by the Owncast requests and by the platform records.

#include <string>

namespace tandra::chat {

struct OwncastEmoji {
    std::string name;
    std::string url;  // absolute
    friend bool operator==(const OwncastEmoji&, const OwncastEmoji&) = default;
};

}  // namespace tandra::chat
