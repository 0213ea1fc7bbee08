#pragma once
// The inner loop of a proxy run: every decoded picture cropped, scaled to the proxy size as
// planar 8-bit I420 and written at a constant 30 pictures a second, each held back until the
// next one tells how many slots it stands for.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct SwsContext;

namespace tandra {

// Writes the whole picture to the encoder; the system's error text otherwise.
using PictureWriter = std::function<std::expected<void, std::string>(std::span<const uint8_t>)>;

struct ProxySize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// Even sides: the cropped clip scaled to `height`, never taller than it.
ProxySize proxy_size(int width, int height, uint32_t wanted_height, uint64_t crop);

class ProxyFeed {
  public:
    ProxyFeed(PictureWriter write, ProxySize size, uint64_t crop);
    ~ProxyFeed();
    ProxyFeed(const ProxyFeed&) = delete;
    ProxyFeed& operator=(const ProxyFeed&) = delete;

    std::expected<void, std::string> take_picture(AVFrame& picture, double time_base);
    std::expected<void, std::string> write_until(double time);
    // Writes the last picture for its estimated duration, and a lone picture once.
    std::expected<void, std::string> finish();
    uint64_t written() const { return written_; }

  private:
    PictureWriter write_;
    ProxySize size_;
    uint64_t crop_;
    std::optional<double> first_time_;
    std::optional<std::vector<uint8_t>> held_;
    SwsContext* scaler_ = nullptr;
    int scaler_width_ = 0;
    int scaler_height_ = 0;
    int scaler_format_ = -1;
    uint64_t written_ = 0;
    double last_time_ = 0;
    double picture_duration_ = 1.0 / 30;
};

std::expected<void, std::string> feed_proxy_pictures(AVFormatContext& input, int stream,
                                                     AVCodecContext& decoder, double time_base,
                                                     ProxyFeed& feed);

}  // namespace tandra
