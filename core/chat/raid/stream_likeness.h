#pragma once
// How likely two channels on different platforms belong to one streamer, judged from their
// names, categories, titles and whether their profile pictures look alike, with the reasons in
// words; and the difference hash by which profile pictures are compared.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tandra::chat {

struct StreamDescription {
    std::string login;
    std::string display_name;
    std::string category;
    std::string title;
};

enum class NameMatch : uint8_t { same, nearly_same, similar, different };
enum class CategoryMatch : uint8_t { different, same, unknown };

struct StreamLikeness {
    std::vector<std::string> points;  // "Same name", "But a different game"
    std::string explanation;          // one sentence of the same phrases
    float score = 0;                  // 0 to 1
    float title_similarity = 0;
    uint8_t confidence = 0;  // 0 not the same streamer, 1 possibly, 2 very likely
    CategoryMatch category = CategoryMatch::unknown;
    bool same_picture = false;
    NameMatch name = NameMatch::different;
};

struct TitleSimilarity {
    size_t shared = 0;
    float score = 0;
};

StreamLikeness compare_streams(const StreamDescription& a, const StreamDescription& b,
                               bool same_picture);
// Over the titles' keyword sets: the larger of their Jaccard index and 0.9 x shared / smaller
// set (only when the smaller set has more than 2 words).
TitleSimilarity title_similarity(std::string_view a, std::string_view b);
// "a", "a and b", "a, b, and c", its first character upper-cased.
std::string join_phrases(const std::vector<std::string>& phrases);
// 64 bits, one for each pair of neighbouring cells of an 8 x 9 grid of the picture's luminance
// over white, most significant first; none below 9 x 8 pixels or for a short buffer.
std::optional<uint64_t> picture_hash(std::span<const uint8_t> rgba, size_t width, size_t height);

}  // namespace tandra::chat
