#include "output/screenshots/shot_files.h"

#include <cstdio>  // before jpeglib.h, which uses FILE

#include <fcntl.h>
#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <expected>
#include <span>
#include <system_error>
#include <variant>
#include <vector>

#include "base/free_file_name.h"
#include "base/unicode.h"
#include "output/screenshots/lanczos_scale.h"

namespace tandra::shots {

namespace {

namespace fs = std::filesystem;

// The extension with its dot.
std::string dotted(std::string_view extension) {
    return "." + std::string(extension);
}

bool twin_free(const fs::path& path) {
    fs::path twin = path;
    twin.replace_filename(path.stem().string() + "-vertical" + path.extension().string());
    return !file_name_taken(twin);
}

std::string errno_text() {
    return std::error_code(errno, std::generic_category()).message();
}

// Writes and closes the part file, flushed; the first failure's text.
Result<void> finish_file(FILE* file, Result<void> encoded) {
    const bool flushed = std::fflush(file) == 0 && std::ferror(file) == 0;
    const std::string flush_error = flushed ? std::string() : errno_text();
    const bool closed = std::fclose(file) == 0;
    const std::string close_error = closed ? std::string() : errno_text();
    if (!encoded) {
        return encoded;
    }
    if (!flushed) {
        return fail(flush_error);
    }
    if (!closed) {
        return fail(close_error);
    }
    return {};
}

Result<void> write_png(FILE* file, std::span<const uint8_t> rgba, PictureSize size) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = size.width;
    image.height = size.height;
    image.format = PNG_FORMAT_RGBA;
    const auto stride = static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    const bool written =
        png_image_write_to_stdio(&image, file, 0, rgba.data(), stride, nullptr) != 0;
    std::string why = image.message;
    png_image_free(&image);
    if (!written) {
        return finish_file(file, fail(why.empty() ? "the PNG encoder failed" : why));
    }
    return finish_file(file, {});
}

// libjpeg reports failures through its error manager: this one keeps the text and jumps back to
// the encoder's start, which holds nothing that needs a destructor.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};

void jpeg_failed(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->text);
    std::longjmp(errors->jump, 1);
}

// Baseline JPEG of the RGB of each pixel; `row` holds width x 3 bytes.
bool encode_jpeg(FILE* file, const uint8_t* rgba, uint32_t width, uint32_t height, int quality,
                 uint8_t* row, JpegErrors& errors) {
    jpeg_compress_struct info;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpeg_failed;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const uint8_t* from = rgba + uint64_t{info.next_scanline} * width * 4;
        for (uint64_t x = 0; x < width; ++x) {
            std::memcpy(row + x * 3, from + x * 4, 3);
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

Result<void> write_jpeg(FILE* file, std::span<const uint8_t> rgba, PictureSize size,
                        uint8_t quality) {
    if (size.width > 65535 || size.height > 65535) {
        return finish_file(file, fail("a JPEG picture is at most 65535 pixels a side"));
    }
    std::setvbuf(file, nullptr, _IOFBF, 8192);
    std::vector<uint8_t> row(uint64_t{size.width} * 3);
    JpegErrors errors{};
    const bool encoded = encode_jpeg(file, rgba.data(), size.width, size.height,
                                     std::clamp<int>(quality, 1, 100), row.data(), errors);
    return finish_file(file, encoded ? Result<void>{} : fail(errors.text));
}

// The part file of a free name, made here and now so that no other save writes into it: the
// first numbered name that is free and whose part file this call could create. The target, the
// part and its open file; or the name tried and the system's text for why its part file could
// not be made.
struct PartFile {
    fs::path target;
    fs::path part;
    FILE* file = nullptr;
};

struct PartFailure {
    fs::path target;
    std::string why;
};

std::expected<PartFile, PartFailure> create_part_file(const fs::path& folder,
                                                      std::string_view base,
                                                      std::string_view extension) {
    for (uint64_t n = 1;; ++n) {
        fs::path target = numbered_file_name(folder, base, dotted(extension), n);
        if (file_name_taken(target)) {
            continue;
        }
        fs::path part = hidden_part_path(target);
        const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;  // another save writes this name's picture
            }
            return std::unexpected(PartFailure{std::move(target), errno_text()});
        }
        FILE* file = ::fdopen(fd, "wb");
        if (file == nullptr) {
            const std::string why = errno_text();
            ::close(fd);
            std::error_code ignored;
            fs::remove(part, ignored);
            return std::unexpected(PartFailure{std::move(target), why});
        }
        return PartFile{std::move(target), std::move(part), file};
    }
}

}  // namespace

fs::path unique_shot_path(const fs::path& folder, std::string_view base,
                          std::string_view extension) {
    return first_free_file_name(folder, base, dotted(extension));
}

fs::path unique_paired_path(const fs::path& folder, std::string_view base,
                            std::string_view extension) {
    return first_free_file_name(folder, base, dotted(extension), twin_free);
}

fs::path hidden_part_path(const fs::path& target) {
    const std::string name = target.filename().string();
    const bool readable = !name.empty() && is_valid_utf8(name);
    return target.parent_path() / ("." + (readable ? name : std::string("screenshot")) + ".part");
}

Result<fs::path> save_shot_picture(const fs::path& folder, std::string_view base,
                                   const ShotPicture& picture, const ShotFormat& format,
                                   const ShotSize& size) {
    const auto* jpeg = std::get_if<ShotFormatJpeg>(&format);
    const std::string_view extension = jpeg ? "jpg" : "png";
    const tandra::PictureSize fitted = fit_shot_size(size, picture.width, picture.height);
    const uint64_t length = uint64_t{picture.width} * picture.height * 4;  // never wraps
    if (!picture.rgba || length > picture.rgba->size()) {
        return fail("the picture came back the wrong size");
    }
    const std::span<const uint8_t> pixels(picture.rgba->data(), length);
    const PictureSize from{picture.width, picture.height};
    const PictureSize to{fitted.width, fitted.height};
    std::vector<uint8_t> scaled;
    if (to != from && from.width != 0 && from.height != 0) {
        scaled = scale_lanczos3(pixels, from, to);
    }
    const std::span<const uint8_t> written = scaled.empty() ? pixels : scaled;
    const PictureSize written_size = scaled.empty() ? from : to;
    // The part file is made exclusively, so a save running at the same time writes its own.
    std::expected<PartFile, PartFailure> part = create_part_file(folder, base, extension);
    if (!part) {
        return fail("can't save " + part.error().target.string() + ": " + part.error().why);
    }
    const std::string failure = "can't save " + part->target.string() + ": ";
    Result<void> encoded = jpeg ? write_jpeg(part->file, written, written_size, jpeg->quality)
                                : write_png(part->file, written, written_size);
    std::error_code ignored;
    if (!encoded) {
        fs::remove(part->part, ignored);
        return fail(failure + encoded.error().message);
    }
    // Another save may have taken the name meanwhile: the picture then takes the next free one.
    auto moved = move_to_free_file_name(part->part, folder, base, dotted(extension));
    if (!moved) {
        fs::remove(part->part, ignored);
        return fail(failure + moved.error());
    }
    return *moved;
}

std::string folder_error_text(const fs::path& folder, std::string_view why) {
    return "can't make " + folder.string() + ": " + std::string(why);
}

}  // namespace tandra::shots
