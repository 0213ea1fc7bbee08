#include "render/lettering/text_engine/serve/text_job_pictures.h"

#include <charconv>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "render/lettering/text_engine/text_images.h"
#include "render/lettering/text_engine/text_limits.h"

namespace tandra::render {
namespace {

constexpr std::string_view key_mark = "tx1";

template <typename Int>
bool read_number(std::string_view text, Int& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// Splits off the first `count` fields separated by ";"; the rest stays in `rest`.
std::vector<std::string_view> fields(std::string_view text, size_t count, std::string_view& rest) {
    std::vector<std::string_view> out;
    while (out.size() < count) {
        const size_t semi = text.find(';');
        if (semi == std::string_view::npos) {
            break;
        }
        out.push_back(text.substr(0, semi));
        text.remove_prefix(semi + 1);
    }
    rest = text;
    return out;
}

}  // namespace

std::string text_layout_key(const TextSpec& spec) {
    std::string box = "-";
    if (spec.text_box) {
        const TextBox& b = *spec.text_box;
        box = fmt::format("{},{},{},{},{},{}", b.width, b.height, b.fit ? 1 : 0, b.min_tenths,
                          b.max_lines, b.valign);
    }
    // The family goes last: it is the one field that may hold any character.
    return fmt::format("{};{};{};{};{};{};{};{};{};{}", key_mark, spec.size_tenths, spec.weight,
                       spec.line_permille, spec.align, spec.pad, spec.gdi_sizing ? 1 : 0,
                       spec.led_lettering, box, spec.family);
}

std::expected<TextSpec, Error> text_spec_of_job(const TextJob& job) {
    std::string_view family;
    const std::vector<std::string_view> f = fields(job.layout_key, 9, family);
    const auto bad = [&] { return fail("not a text layout key: \"" + job.layout_key + "\""); };
    if (f.size() != 9 || f[0] != key_mark) {
        return bad();
    }
    TextSpec spec;
    uint16_t flag = 0;
    uint16_t align = 0;
    uint16_t lettering = 0;
    if (!read_number(f[1], spec.size_tenths) || !read_number(f[2], spec.weight) ||
        !read_number(f[3], spec.line_permille) || !read_number(f[4], align) || align > 2 ||
        !read_number(f[5], spec.pad) || !read_number(f[6], flag) || flag > 1 ||
        !read_number(f[7], lettering) || lettering > 2) {
        return bad();
    }
    spec.align = static_cast<uint8_t>(align);
    spec.gdi_sizing = flag == 1;
    spec.led_lettering = static_cast<uint8_t>(lettering);
    if (f[8] != "-") {
        // The box's six numbers are separated by ",".
        std::vector<std::string_view> numbers;
        std::string_view text = f[8];
        while (true) {
            const size_t comma = text.find(',');
            numbers.push_back(text.substr(0, comma));
            if (comma == std::string_view::npos) {
                break;
            }
            text.remove_prefix(comma + 1);
        }
        TextBox box;
        uint16_t fit = 0;
        uint16_t valign = 0;
        if (numbers.size() != 6 || !read_number(numbers[0], box.width) ||
            !read_number(numbers[1], box.height) || !read_number(numbers[2], fit) || fit > 1 ||
            !read_number(numbers[3], box.min_tenths) || !read_number(numbers[4], box.max_lines) ||
            !read_number(numbers[5], valign) || valign > 2) {
            return bad();
        }
        box.fit = fit == 1;
        box.valign = static_cast<uint8_t>(valign);
        spec.text_box = box;
    }
    spec.family = std::string(family);
    spec.text = job.text;
    if (job.reveal_cursor != RevealCursor::WholeText) {
        RevealFrame reveal;
        reveal.kind = job.reveal_mode <= 4 ? static_cast<RevealKind>(job.reveal_mode)
                                           : RevealKind::Typewriter;
        reveal.milli_chars = job.reveal_progress;
        reveal.cursor = job.reveal_cursor == RevealCursor::Shown;
        reveal.tick = job.scramble_step;
        spec.reveal = reveal;
    }
    spec.owner = job.typing_source;
    return spec;
}

TextBitmap draw_text_job(TextEngine& engine, const TextJob& job, uint32_t largest_side) {
    const std::expected<TextSpec, Error> spec = text_spec_of_job(job);
    std::shared_ptr<const TextImage> picture;
    TextSize asked{1, 1};
    if (spec) {
        PreparedText prepared = prepare_text(engine, *spec, largest_side);
        picture = std::move(prepared.picture);
        asked = {prepared.width, prepared.height};
    } else {
        picture = std::make_shared<const TextImage>(blank_text_image(1, 1));
    }
    evict_stale_texts(engine, {});
    TextBitmap bitmap;
    bitmap.pixels = std::shared_ptr<const std::vector<uint8_t>>(picture, &picture->pixels);
    bitmap.width = picture->width;
    bitmap.height = picture->height;
    bitmap.asked = asked;
    return bitmap;
}

std::function<TextBitmap(const TextJob&, uint32_t)> text_job_rasterizer(
    std::shared_ptr<TextEngine> engine) {
    return [engine = std::move(engine)](const TextJob& job, uint32_t largest_side) {
        return draw_text_job(*engine, job, largest_side);
    };
}

}  // namespace tandra::render
