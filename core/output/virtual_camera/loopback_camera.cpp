#include "output/virtual_camera/loopback_camera.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace tandra::vcam {

namespace {

std::string os_text(int error) { return std::system_category().message(error); }

}  // namespace

LoopbackCamera::~LoopbackCamera() { ::close(fd_); }

bool LoopbackCamera::failed() { return failed_.load(); }

void LoopbackCamera::write(clock::SharedPicture picture) {
    if (!picture || picture->size() != length_ || failed_.load()) {
        return;
    }
    const ssize_t wrote = ::write(fd_, picture->data(), picture->size());
    if (wrote != static_cast<ssize_t>(picture->size())) {
        failed_ = true;
        return;
    }
    written_ += 1;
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
                                                             uint32_t rate_denominator) {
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
        if (rate_numerator > 0 && rate_denominator > 0) {
            // A picture lasts denominator / numerator seconds.
            v4l2_streamparm rate{};
            rate.type = V4L2_BUF_TYPE_VIDEO_OUTPUT;
            rate.parm.output.timeperframe.numerator = rate_denominator;
            rate.parm.output.timeperframe.denominator = rate_numerator;
            (void)::ioctl(fd, VIDIOC_S_PARM, &rate);
        }
        return std::unique_ptr<LoopbackCamera>(
            new LoopbackCamera(fd, path.string(), uint64_t{width} * height * 2));
    }
    return fail(std::string(not_available));
}

Result<std::unique_ptr<LoopbackCamera>> open_camera_file(const std::filesystem::path& file,
                                                         uint32_t width, uint32_t height) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return fail(file.string() + ": " + os_text(errno));
    }
    return std::unique_ptr<LoopbackCamera>(
        new LoopbackCamera(fd, file.string(), uint64_t{width} * height * 2));
}

}  // namespace tandra::vcam
