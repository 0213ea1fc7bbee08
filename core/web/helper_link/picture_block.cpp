#include "web/helper_link/picture_block.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace tandra::web {
namespace {

uint32_t load_u32(const uint8_t* at) {
    uint32_t value = 0;
    std::memcpy(&value, at, sizeof(value));
    return value;
}
int32_t load_i32(const uint8_t* at) {
    int32_t value = 0;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

}  // namespace

Result<PictureBlock> PictureBlock::make(uint32_t width, uint32_t height) {
    if (width == 0 || height == 0 || width > 8192 || height > 8192) {
        return fail("a page's picture is 1 to 8192 pixels each way");
    }
    const uint64_t size = uint64_t{width} * height * 8 + picture_block_header;
    const int fd = ::memfd_create("tandra-web-page", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        return fail(std::string("couldn't make the page's picture memory (") + std::strerror(errno) + ")");
    }
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0 ||
        ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
        const std::string why = std::strerror(errno);
        ::close(fd);
        return fail("couldn't make the page's picture memory (" + why + ")");
    }
    void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        const std::string why = std::strerror(errno);
        ::close(fd);
        return fail("couldn't map the page's picture memory (" + why + ")");
    }
    auto* bytes = static_cast<uint8_t*>(memory);
    std::memcpy(bytes, "KWEB", 4);
    const uint32_t fields[3] = {picture_block_version, width, height};
    std::memcpy(bytes + 4, fields, sizeof(fields));
    // Texture slot 2 sits in the exchange word; the helper owns 1, this side 0.
    const uint32_t exchange = 2;
    std::memcpy(bytes + 56, &exchange, sizeof(exchange));
    return PictureBlock(fd, bytes, size, width, height);
}

PictureBlock::PictureBlock(PictureBlock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), memory_(std::exchange(other.memory_, nullptr)),
      size_(std::exchange(other.size_, 0)), width_(other.width_), height_(other.height_) {}

PictureBlock& PictureBlock::operator=(PictureBlock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        memory_ = std::exchange(other.memory_, nullptr);
        size_ = std::exchange(other.size_, 0);
        width_ = other.width_;
        height_ = other.height_;
    }
    return *this;
}

PictureBlock::~PictureBlock() { release(); }

void PictureBlock::release() {
    if (memory_ != nullptr) {
        ::munmap(memory_, size_);
        memory_ = nullptr;
    }
    if (fd_ >= 0) {
        ::close(std::exchange(fd_, -1));
    }
}

uint64_t PictureBlock::frame_counter() const {
    return __atomic_load_n(reinterpret_cast<const uint64_t*>(memory_ + 16), __ATOMIC_ACQUIRE);
}

Result<std::optional<BlockPicture>> PictureBlock::read(uint64_t since) const {
    uint64_t before = frame_counter();
    if (before == 0 || before == since) {
        return std::optional<BlockPicture>();
    }
    BlockPicture picture;
    for (int copy = 0; copy < 3; ++copy) {
        // Every field the helper wrote is checked against this side's own knowledge of the
        // block, in 64 bits, before a byte of a picture is read.
        if (std::memcmp(memory_, "KWEB", 4) != 0 || load_u32(memory_ + 4) != picture_block_version) {
            return fail("the page's picture memory doesn't hold a picture");
        }
        const uint32_t width = load_u32(memory_ + 8);
        const uint32_t height = load_u32(memory_ + 12);
        const uint32_t index = load_u32(memory_ + 24);
        const uint64_t bytes = uint64_t{width} * height * 4;
        if (width != width_ || height != height_ || index > 1 ||
            picture_block_header + 2 * bytes > size_) {
            return fail("the page's picture doesn't fit its memory");
        }
        picture.number = before;
        picture.width = width;
        picture.height = height;
        picture.changed = BlockRect{load_i32(memory_ + 32), load_i32(memory_ + 36),
                                    load_i32(memory_ + 40), load_i32(memory_ + 44)};
        const uint8_t* source = memory_ + picture_block_header + index * bytes;
        picture.pixels.assign(source, source + bytes);
        const uint64_t after = frame_counter();
        if (after - before < 2) {
            return std::optional(std::move(picture));
        }
        before = after;
    }
    return std::optional(std::move(picture));
}

}  // namespace tandra::web
