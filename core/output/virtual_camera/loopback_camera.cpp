#include "output/virtual_camera/loopback_camera.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <system_error>

#include "output/virtual_camera/pixel_conversion.h"

namespace tandra::vcam {

namespace {

std::string os_text(int error) { return std::system_category().message(error); }

std::string fourcc_text(uint32_t code) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>((code >> (8 * i)) & 0xFF);
        text += c >= 32 && c < 127 ? c : '?';
    }
    return text;
}

}  // namespace

FrameLayout packed_layout(PixelFormat format, uint32_t width, uint32_t height) {
    const uint64_t w = width;
    const uint64_t h = height;
    if (format == PixelFormat::nv12) {
        return FrameLayout{format, width, height, w, w * h + w * (h / 2)};
    }
    return FrameLayout{format, width, height, 2 * w, 2 * w * h};
}

std::chrono::nanoseconds frame_interval(uint32_t rate_numerator, uint32_t rate_denominator) {
    const double seconds = static_cast<double>(std::max<uint32_t>(rate_denominator, 1)) /
                           static_cast<double>(std::max<uint32_t>(rate_numerator, 1));
    // Halves go to the even nanosecond, the default rounding.
    return std::chrono::nanoseconds(static_cast<int64_t>(std::nearbyint(seconds * 1e9)));
}

LoopbackCamera::LoopbackCamera(int fd, std::string device, FrameLayout layout,
                               std::chrono::nanoseconds interval, const Clock& clock)
    : fd_(fd),
      device_(std::move(device)),
      layout_(layout),
      interval_(interval),
      clock_(clock),
      frame_(layout.length, 0) {
    // Y 16, U 128, Y 16, V 128: black in the studio-range samples the program sends.
    black_.resize(uint64_t{layout.width} * layout.height * 2);
    for (size_t i = 0; i < black_.size(); i += 2) {
        black_[i] = 16;
        black_[i + 1] = 128;
    }
}

LoopbackCamera::~LoopbackCamera() {
    stop_pacing();
    ::close(fd_);
}

bool LoopbackCamera::failed() { return failed_.load(); }

void LoopbackCamera::write(clock::SharedPicture picture) {
    if (!picture || picture->size() != black_.size()) {
        return;
    }
    std::lock_guard lock(mutex_);
    latest_ = std::move(picture);
}

void LoopbackCamera::convert(const std::vector<uint8_t>& picture) {
    const uint64_t luma_bytes = layout_.stride * layout_.height;
    if (layout_.format == PixelFormat::nv12) {
        const std::span<uint8_t> out(frame_);
        yuy2_to_nv12(picture, layout_.width, layout_.height, out.first(luma_bytes), layout_.stride,
                     out.subspan(luma_bytes), layout_.stride);
    } else {
        copy_yuy2_rows(picture, layout_.width, layout_.height, frame_, layout_.stride);
    }
}

std::chrono::nanoseconds LoopbackCamera::pace() {
    const std::chrono::nanoseconds now = clock_.monotonic_ns();
    if (last_delivery_ && now < *last_delivery_ + interval_) {
        return *last_delivery_ + interval_ - now;
    }
    // Paced from this frame, late or not: nothing is sent early to make up for it.
    last_delivery_ = now;
    if (failed_.load()) {
        return interval_;
    }
    clock::SharedPicture picture;
    {
        std::lock_guard lock(mutex_);
        picture = latest_;
    }
    convert(picture ? *picture : black_);
    const ssize_t wrote = ::write(fd_, frame_.data(), frame_.size());
    if (wrote != static_cast<ssize_t>(frame_.size())) {
        failed_ = true;
        return interval_;
    }
    written_ += 1;
    return interval_;
}

void LoopbackCamera::start_pacing() {
    if (pacer_.joinable()) {
        return;
    }
    pacer_ = NamedThread("tandra-vcam", [this](std::stop_token stop) {
        std::mutex sleeping;
        std::unique_lock lock(sleeping);
        while (!stop.stop_requested()) {
            const std::chrono::nanoseconds wait = std::min(pace(), interval_);
            wake_.wait_for(lock, stop, wait, [] { return false; });
        }
    });
}

void LoopbackCamera::stop_pacing() {
    if (pacer_.joinable()) {
        pacer_.request_stop();
        pacer_.join();
    }
}

CameraForm camera_form(uint32_t width, uint32_t height, uint32_t rate_numerator,
                       uint32_t rate_denominator) {
    uint64_t w = width;
    uint64_t h = height;
    if (h > 1080) {
        w = w * 1080 / h;
        h = 1080;
    }
    w &= ~uint64_t{1};
    h &= ~uint64_t{1};
    return CameraForm{static_cast<uint32_t>(w < 3 ? 2 : w), static_cast<uint32_t>(h < 3 ? 2 : h),
                      std::max<uint32_t>(rate_numerator, 1),
                      std::max<uint32_t>(rate_denominator, 1)};
}

Result<std::unique_ptr<LoopbackCamera>> open_loopback_camera(const std::filesystem::path& dev,
                                                             uint32_t width, uint32_t height,
                                                             uint32_t rate_numerator,
                                                             uint32_t rate_denominator,
                                                             const Clock& clock) {
    std::vector<std::filesystem::path> devices;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dev, error)) {
        if (entry.path().filename().string().starts_with("video")) {
            devices.push_back(entry.path());
        }
    }
    std::ranges::sort(devices);
    for (const std::filesystem::path& path : devices) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        v4l2_capability caps{};
        if (::ioctl(fd, VIDIOC_QUERYCAP, &caps) != 0 ||
            std::string_view(reinterpret_cast<const char*>(caps.driver)) != loopback_driver) {
            ::close(fd);
            continue;
        }
        v4l2_format format{};
        format.type = V4L2_BUF_TYPE_VIDEO_OUTPUT;
        format.fmt.pix.width = width;
        format.fmt.pix.height = height;
        format.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
        format.fmt.pix.field = V4L2_FIELD_NONE;
        format.fmt.pix.bytesperline = width * 2;
        format.fmt.pix.sizeimage = width * height * 2;
        if (::ioctl(fd, VIDIOC_S_FMT, &format) != 0) {
            const int why = errno;
            ::close(fd);
            return fail(path.string() + ": " + os_text(why));
        }
        // The device answers with the format it keeps: a device another writer set to NV12 stays
        // so, and its rows may be padded.
        const uint32_t kept = format.fmt.pix.pixelformat;
        if (kept != V4L2_PIX_FMT_YUYV && kept != V4L2_PIX_FMT_NV12) {
            ::close(fd);
            return fail(path.string() + " takes its pictures as " + fourcc_text(kept) +
                        ", which the camera can't write (it writes YUYV or NV12)");
        }
        if (format.fmt.pix.width != width || format.fmt.pix.height != height) {
            ::close(fd);
            return fail(path.string() + " keeps its pictures at " +
                        std::to_string(format.fmt.pix.width) + "x" +
                        std::to_string(format.fmt.pix.height));
        }
        FrameLayout layout = packed_layout(
            kept == V4L2_PIX_FMT_NV12 ? PixelFormat::nv12 : PixelFormat::yuyv, width, height);
        const uint64_t rows = layout.format == PixelFormat::nv12 ? height + height / 2 : height;
        layout.stride = std::max<uint64_t>(layout.stride, format.fmt.pix.bytesperline);
        layout.length = std::max<uint64_t>(layout.stride * rows, format.fmt.pix.sizeimage);
        if (rate_numerator > 0 && rate_denominator > 0) {
            // A picture lasts denominator / numerator seconds.
            v4l2_streamparm rate{};
            rate.type = V4L2_BUF_TYPE_VIDEO_OUTPUT;
            rate.parm.output.timeperframe.numerator = rate_denominator;
            rate.parm.output.timeperframe.denominator = rate_numerator;
            (void)::ioctl(fd, VIDIOC_S_PARM, &rate);
        }
        return std::unique_ptr<LoopbackCamera>(new LoopbackCamera(
            fd, path.string(), layout, frame_interval(rate_numerator, rate_denominator), clock));
    }
    return fail(std::string(not_available));
}

Result<std::unique_ptr<LoopbackCamera>> open_camera_file(const std::filesystem::path& file,
                                                         uint32_t width, uint32_t height,
                                                         uint32_t rate_numerator,
                                                         uint32_t rate_denominator,
                                                         PixelFormat format, const Clock& clock) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return fail(file.string() + ": " + os_text(errno));
    }
    return std::unique_ptr<LoopbackCamera>(
        new LoopbackCamera(fd, file.string(), packed_layout(format, width, height),
                           frame_interval(rate_numerator, rate_denominator), clock));
}

}  // namespace tandra::vcam
