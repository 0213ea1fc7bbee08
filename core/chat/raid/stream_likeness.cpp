#include "chat/raid/stream_likeness.h"

#include <algorithm>
#include <set>

#include "base/unicode.h"
#include "chat/raid/raid_keywords.h"
#include "chat/raid/raid_names.h"

namespace tandra::chat {

namespace {

struct NameScore {
    NameMatch match = NameMatch::different;
    float score = 0;
};

NameScore compare_names(std::string_view a, std::string_view b) {
    const std::string ka = raid_name_key(a);
    const std::string kb = raid_name_key(b);
    if (count_scalars(ka) < 3 || count_scalars(kb) < 3) {
        return {};
    }
    if (ka == kb) {
        return {NameMatch::same, 1.0f};
    }
    const std::string la = lookalike_base(a);
    const std::string lb = lookalike_base(b);
    const size_t na = count_scalars(la);
    const size_t nb = count_scalars(lb);
    if (la == lb) {
        return na >= 6 ? NameScore{NameMatch::nearly_same, 0.92f}
                       : NameScore{NameMatch::similar, 0.64f};
    }
    if (na >= 4 && nb >= 4) {
        const float s =
            1.0f - static_cast<float>(edit_distance(la, lb)) / static_cast<float>(std::max(na, nb));
        if (s >= 0.8f) {
            return {NameMatch::similar, s * 0.8f};
        }
    }
    return {};
}

NameScore best_name_match(const StreamDescription& a, const StreamDescription& b) {
    NameScore best;
    for (const std::string* x : {&a.login, &a.display_name}) {
        for (const std::string* y : {&b.login, &b.display_name}) {
            if (trim_white_space(*x).empty() || trim_white_space(*y).empty()) {
                continue;
            }
            const NameScore pair = compare_names(*x, *y);
            if (pair.score > best.score) {
                best = pair;
            }
        }
    }
    return best;
}

CategoryMatch compare_categories(std::string_view a, std::string_view b) {
    const std::string ka = raid_name_key(a);
    const std::string kb = raid_name_key(b);
    if (ka.empty() || kb.empty()) {
        return CategoryMatch::unknown;
    }
    return ka == kb ? CategoryMatch::same : CategoryMatch::different;
}

std::string capitalised(std::string_view text) {
    size_t pos = 0;
    const std::optional<char32_t> first = decode_utf8_at(text, pos);
    if (!first) {
        return {};
    }
    std::string head;
    append_utf8(head, *first);
    return to_upper(head) + std::string(text.substr(pos));
}

std::string joined(const std::vector<std::string>& phrases) {
    std::string out;
    for (size_t i = 0; i < phrases.size(); ++i) {
        if (i > 0) {
            out += phrases.size() == 2 ? " and " : (i + 1 == phrases.size() ? ", and " : ", ");
        }
        out += phrases[i];
    }
    return out;
}

}  // namespace

std::string join_phrases(const std::vector<std::string>& phrases) {
    return capitalised(joined(phrases));
}

TitleSimilarity title_similarity(std::string_view a, std::string_view b) {
    const std::vector<std::string> wa = keywords_of(a);
    const std::vector<std::string> wb = keywords_of(b);
    const std::set<std::string> sa(wa.begin(), wa.end());
    const std::set<std::string> sb(wb.begin(), wb.end());
    if (sa.empty() || sb.empty()) {
        return {};
    }
    size_t shared = 0;
    for (const std::string& word : sa) {
        shared += sb.contains(word) ? 1 : 0;
    }
    const float jaccard =
        static_cast<float>(shared) / static_cast<float>(sa.size() + sb.size() - shared);
    const size_t smaller = std::min(sa.size(), sb.size());
    const float overlap =
        smaller > 2 ? 0.9f * static_cast<float>(shared) / static_cast<float>(smaller) : 0.0f;
    return {shared, std::max(overlap, jaccard)};
}

StreamLikeness compare_streams(const StreamDescription& a, const StreamDescription& b,
                               bool same_picture) {
    StreamLikeness result;
    const NameScore name = best_name_match(a, b);
    const TitleSimilarity titles = title_similarity(a.title, b.title);
    result.name = name.match;
    result.category = compare_categories(a.category, b.category);
    result.title_similarity = titles.score;
    result.same_picture = same_picture;
    const bool titles_match = titles.shared > 1 && titles.score >= 0.7f;
    const bool titles_similar = titles.shared > 1 && titles.score >= 0.4f && !titles_match;

    float score = 0.5f * name.score;
    if (titles.shared > 1 && titles.score >= 0.4f) {
        score += 0.25f * titles.score;
    }
    if (result.category == CategoryMatch::same) {
        score += 0.2f;
    } else if (result.category == CategoryMatch::different) {
        score -= 0.15f;
    }
    if (same_picture) {
        score += 0.05f;
    }
    result.score = std::clamp(score, 0.0f, 1.0f);

    const bool same_game = result.category == CategoryMatch::same;
    switch (name.match) {
        case NameMatch::same:
        case NameMatch::nearly_same:
            result.confidence = titles_match && same_game ? 2 : 1;
            break;
        case NameMatch::similar:
            result.confidence = 1;
            break;
        case NameMatch::different:
            result.confidence = same_game && titles_match && same_picture ? 1 : 0;
            break;
    }

    std::vector<std::string> positives;
    std::vector<std::string> negatives;
    switch (name.match) {
        case NameMatch::same:
            positives.emplace_back("same name");
            break;
        case NameMatch::nearly_same:
            positives.emplace_back("nearly the same name");
            break;
        case NameMatch::similar:
            positives.emplace_back("a similar name");
            break;
        case NameMatch::different:
            negatives.emplace_back("a different name");
            break;
    }
    if (same_game) {
        positives.emplace_back("same game");
    }
    if (titles_match) {
        positives.emplace_back("the titles match");
    } else if (titles_similar) {
        positives.emplace_back("similar titles");
    }
    if (same_picture) {
        positives.emplace_back("the same picture");
    }
    if (result.category == CategoryMatch::different) {
        negatives.emplace_back("a different game");
    }
    for (const std::string& phrase : positives) {
        result.points.push_back(capitalised(phrase));
    }
    for (const std::string& phrase : negatives) {
        result.points.push_back("But " + phrase);
    }
    if (!positives.empty() && !negatives.empty()) {
        std::string against;
        for (size_t i = 0; i < negatives.size(); ++i) {
            against += (i > 0 ? " and " : "") + negatives[i];
        }
        result.explanation = join_phrases(positives) + ", but " + against;
    } else if (!positives.empty()) {
        result.explanation = join_phrases(positives);
    } else if (!negatives.empty()) {
        result.explanation = join_phrases(negatives);
    }
    return result;
}

std::optional<uint64_t> picture_hash(std::span<const uint8_t> rgba, size_t width, size_t height) {
    if (width < 9 || height < 8 || rgba.size() / 4 / width < height) {
        return std::nullopt;
    }
    const auto span_of = [](size_t size, size_t index, size_t cells) {
        const size_t begin = size * index / cells;
        return std::pair{begin, std::max(size * (index + 1) / cells, begin + 1)};
    };
    const auto cell_value = [&](size_t row, size_t column) {
        const auto [y0, y1] = span_of(height, row, 8);
        const auto [x0, x1] = span_of(width, column, 9);
        float sum = 0;
        for (size_t y = y0; y < y1; ++y) {
            for (size_t x = x0; x < x1; ++x) {
                const uint8_t* p = rgba.data() + 4 * (width * y + x);
                const float alpha = static_cast<float>(p[3]) / 255.0f;
                const float luma = 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
                sum += (1.0f - alpha) * 255.0f + luma * alpha;
            }
        }
        return sum / static_cast<float>((y1 - y0) * (x1 - x0));
    };
    uint64_t hash = 0;
    for (size_t row = 0; row < 8; ++row) {
        float left = cell_value(row, 0);
        for (size_t column = 1; column < 9; ++column) {
            const float right = cell_value(row, column);
            hash = (hash << 1) | (left > right ? 1 : 0);
            left = right;
        }
    }
    return hash;
}

}  // namespace tandra::chat
