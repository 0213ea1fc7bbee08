#include "chat/pictures/badge_pictures.h"

#include <array>
#include <utility>

#include "chat/pictures/svg_picture.h"

namespace tandra::chat {

namespace {

// A 96-unit tile with rounded corners in the badge's colour, the sign drawn over it in white
// (holes and eyes in a sign are filled with the tile's colour again).
#define BADGE_SVG(colour, sign)                                                                   \
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"96\" height=\"96\" viewBox=\"0 0 96 96\">" \
    "<rect x=\"4\" y=\"4\" width=\"88\" height=\"88\" rx=\"20\" fill=\"" colour                   \
    "\"/>"                                                                                        \
    "<g fill=\"#fff\">" sign "</g></svg>"

#define SIGN_STAR \
    "<polygon points=\"48,14 57,37 82,38 62,53 69,78 48,64 27,78 34,53 14,38 39,37\"/>"
#define SIGN_SHIELD "<path d=\"M48 14 L78 25 V47 C78 64 66 76 48 84 C30 76 18 64 18 47 V25 Z\"/>"
#define SIGN_DIAMOND "<polygon points=\"48,14 80,40 48,84 16,40\"/>"
#define SIGN_CROWN "<polygon points=\"16,72 16,32 33,50 48,22 63,50 80,32 80,72\"/>"
#define SIGN_CHECK                                                                        \
    "<path d=\"M24 50 L41 67 L73 31\" fill=\"none\" stroke=\"#fff\" stroke-width=\"11\" " \
    "stroke-linecap=\"round\" stroke-linejoin=\"round\"/>"
#define SIGN_CAMERA(colour)                                         \
    "<rect x=\"14\" y=\"30\" width=\"48\" height=\"36\" rx=\"7\"/>" \
    "<polygon points=\"64,42 82,31 82,65 64,54\"/>"                 \
    "<circle cx=\"38\" cy=\"48\" r=\"8\" fill=\"" colour "\"/>"
#define SIGN_ROBOT(colour)                                                                     \
    "<rect x=\"22\" y=\"32\" width=\"52\" height=\"42\" rx=\"10\"/>"                           \
    "<rect x=\"45\" y=\"16\" width=\"6\" height=\"16\"/><circle cx=\"48\" cy=\"16\" r=\"6\"/>" \
    "<circle cx=\"37\" cy=\"51\" r=\"6\" fill=\"" colour                                       \
    "\"/>"                                                                                     \
    "<circle cx=\"59\" cy=\"51\" r=\"6\" fill=\"" colour "\"/>"
#define SIGN_GIFT(colour)                                              \
    "<rect x=\"20\" y=\"44\" width=\"56\" height=\"34\" rx=\"3\"/>"    \
    "<rect x=\"16\" y=\"32\" width=\"64\" height=\"14\" rx=\"3\"/>"    \
    "<rect x=\"44\" y=\"32\" width=\"8\" height=\"46\" fill=\"" colour \
    "\"/>"                                                             \
    "<circle cx=\"39\" cy=\"25\" r=\"7\"/><circle cx=\"57\" cy=\"25\" r=\"7\"/>"
#define SIGN_BOLT(colour)                                       \
    "<polygon points=\"48,14 78,31 78,65 48,82 18,65 18,31\"/>" \
    "<circle cx=\"48\" cy=\"48\" r=\"13\" fill=\"" colour "\"/>"
#define SIGN_PAIR                                                                  \
    "<circle cx=\"30\" cy=\"36\" r=\"11\"/><circle cx=\"66\" cy=\"36\" r=\"11\"/>" \
    "<path d=\"M13 76 C13 50 47 50 47 76 Z\"/><path d=\"M49 76 C49 50 83 50 83 76 Z\"/>"
#define SIGN_COIN(colour)                                 \
    "<circle cx=\"48\" cy=\"48\" r=\"32\"/>"              \
    "<circle cx=\"48\" cy=\"48\" r=\"22\" fill=\"" colour \
    "\"/>"                                                \
    "<circle cx=\"48\" cy=\"48\" r=\"10\"/>"
#define SIGN_RINGS                                                                               \
    "<g fill=\"none\" stroke=\"#fff\" stroke-width=\"9\"><circle cx=\"37\" cy=\"48\" r=\"20\"/>" \
    "<circle cx=\"59\" cy=\"48\" r=\"20\"/></g>"
#define SIGN_HEART                                                                               \
    "<path d=\"M48 80 L20 50 C8 36 20 16 36 20 C42 22 46 26 48 30 C50 26 54 22 60 20 C76 16 88 " \
    "36 76 50 Z\"/>"

using Art = std::pair<std::string_view, std::string_view>;

constexpr std::array<Art, 11> kick_art = {{
    {"og", BADGE_SVG("#b8860b", SIGN_CROWN)},
    {"vip", BADGE_SVG("#d81b8c", SIGN_DIAMOND)},
    {"bot", BADGE_SVG("#5a6b7d", SIGN_ROBOT("#5a6b7d"))},
    {"staff", BADGE_SVG("#6c3fd1", SIGN_BOLT("#6c3fd1"))},
    {"founder", BADGE_SVG("#e0a100", SIGN_STAR)},
    {"sidekick", BADGE_SVG("#e8590c", SIGN_PAIR)},
    {"verified", BADGE_SVG("#1c7ed6", SIGN_CHECK)},
    {"moderator", BADGE_SVG("#2f9e44", SIGN_SHIELD)},
    {"sub_gifter", BADGE_SVG("#7048e8", SIGN_GIFT("#7048e8"))},
    {"subscriber", BADGE_SVG("#0ca678", SIGN_HEART)},
    {"broadcaster", BADGE_SVG("#e03131", SIGN_CAMERA("#e03131"))},
}};

constexpr std::array<Art, 11> orbisk_art = {{
    {"broadcaster", BADGE_SVG("#c92a2a", SIGN_CAMERA("#c92a2a"))},
    {"staff-quorel", BADGE_SVG("#1971c2", SIGN_BOLT("#1971c2"))},
    {"staff-mirel", BADGE_SVG("#0b7285", SIGN_BOLT("#0b7285"))},
    {"staff-tolve", BADGE_SVG("#d9480f", SIGN_BOLT("#d9480f"))},
    {"staff", BADGE_SVG("#5f3dc4", SIGN_BOLT("#5f3dc4"))},
    {"moderator", BADGE_SVG("#2b8a3e", SIGN_SHIELD)},
    {"vip", BADGE_SVG("#c2255c", SIGN_DIAMOND)},
    {"gifter", BADGE_SVG("#9c36b5", SIGN_GIFT("#9c36b5"))},
    {"plenk", BADGE_SVG("#e67700", SIGN_COIN("#e67700"))},
    {"colab", BADGE_SVG("#1098ad", SIGN_RINGS)},
    {"bot", BADGE_SVG("#495057", SIGN_ROBOT("#495057"))},
}};

#undef BADGE_SVG
#undef SIGN_STAR
#undef SIGN_SHIELD
#undef SIGN_DIAMOND
#undef SIGN_CROWN
#undef SIGN_CHECK
#undef SIGN_CAMERA
#undef SIGN_ROBOT
#undef SIGN_GIFT
#undef SIGN_BOLT
#undef SIGN_PAIR
#undef SIGN_COIN
#undef SIGN_RINGS
#undef SIGN_HEART

template <size_t N>
std::optional<std::string_view> find_art(const std::array<Art, N>& set, std::string_view name) {
    for (const auto& [key, document] : set) {
        if (key == name) {
            return document;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string_view> kick_badge_art(std::string_view name) {
    return find_art(kick_art, name);
}

std::optional<std::string_view> orbisk_badge_art(std::string_view name) {
    return find_art(orbisk_art, name);
}

std::optional<std::string> kick_badge_address(std::string_view name) {
    if (!kick_badge_art(name)) {
        return std::nullopt;
    }
    return std::string(kick_badge_prefix) + std::string(name);
}

std::optional<std::string> orbisk_badge_address(std::string_view name) {
    if (!orbisk_badge_art(name)) {
        return std::nullopt;
    }
    return std::string(orbisk_badge_prefix) + std::string(name);
}

std::optional<std::string_view> builtin_picture(std::string_view address) {
    if (address.starts_with(kick_badge_prefix)) {
        return kick_badge_art(address.substr(kick_badge_prefix.size()));
    }
    if (address.starts_with(orbisk_badge_prefix)) {
        return orbisk_badge_art(address.substr(orbisk_badge_prefix.size()));
    }
    return std::nullopt;
}

std::optional<ChatImage> builtin_badge_picture(std::string_view address) {
    const std::optional<std::string_view> document = builtin_picture(address);
    if (!document) {
        return std::nullopt;
    }
    return render_svg_to_side(*document, builtin_picture_side);
}

}  // namespace tandra::chat
