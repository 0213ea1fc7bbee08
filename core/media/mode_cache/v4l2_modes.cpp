#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "media/mode_cache/device_modes.h"

namespace tandra {
namespace {

int query(int device, unsigned long request, void* argument) {
    int result = 0;
    do {
        result = ::ioctl(device, request, argument);
    } while (result < 0 && errno == EINTR);
    return result;
}

std::string stored_name(uint32_t fourcc) {
    switch (fourcc) {
    case V4L2_PIX_FMT_NV12: return "NV12";
    case V4L2_PIX_FMT_YUYV: return "YUY2";
    case V4L2_PIX_FMT_UYVY: return "UYVY";
    case V4L2_PIX_FMT_YUV420: return "I420";
    case V4L2_PIX_FMT_YVU420: return "YV12";
    case V4L2_PIX_FMT_P010: return "P010";
    case V4L2_PIX_FMT_BGR24: return "RGB24";
    case V4L2_PIX_FMT_XBGR32:
    case V4L2_PIX_FMT_BGR32: return "RGB32";
    case V4L2_PIX_FMT_MJPEG:
    case V4L2_PIX_FMT_JPEG: return "MJPEG";
    case V4L2_PIX_FMT_H264: return "H264";
    case V4L2_PIX_FMT_HEVC: return "HEVC";
    default: {
        std::string code;
        for (int shift = 0; shift < 32; shift += 8) {
            const char c = static_cast<char>((fourcc >> shift) & 0xFF);
            if (c != ' ' && c != '\0') {
                code += c;
            }
        }
        return code;
    }
    }
}

double rate_of(const v4l2_fract& interval) {
    return interval.numerator > 0 ? double(interval.denominator) / interval.numerator : 0;
}

void add_size(int device, uint32_t fourcc, const std::string& format, uint32_t width,
              uint32_t height, std::vector<CaptureMode>& modes) {
    v4l2_frmivalenum interval{};
    interval.pixel_format = fourcc;
    interval.width = width;
    interval.height = height;
    CaptureMode mode{format, capture_rates::List{}, 0, width, height};
    for (interval.index = 0; query(device, VIDIOC_ENUM_FRAMEINTERVALS, &interval) == 0;
         ++interval.index) {
        if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
            const double rate = rate_of(interval.discrete);
            std::get<capture_rates::List>(mode.rates).rates.push_back(rate);
            mode.rate = std::max(mode.rate, rate);
        } else {
            const double fastest = rate_of(interval.stepwise.min);
            const double slowest = rate_of(interval.stepwise.max);
            mode.rate = fastest;
            mode.rates = slowest > 0 && slowest < fastest - 0.01
                             ? RateSet{capture_rates::Range{slowest}}
                             : RateSet{capture_rates::List{{fastest}}};
            break;
        }
    }
    if (mode.rate > 0) {
        modes.push_back(std::move(mode));
    }
}

}  // namespace

std::vector<CaptureMode> list_v4l2_modes(const std::string& path) {
    std::vector<CaptureMode> modes;
    const int device = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (device < 0) {
        return modes;
    }
    v4l2_fmtdesc format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    for (format.index = 0; query(device, VIDIOC_ENUM_FMT, &format) == 0; ++format.index) {
        const std::string name = stored_name(format.pixelformat);
        v4l2_frmsizeenum size{};
        size.pixel_format = format.pixelformat;
        for (size.index = 0; query(device, VIDIOC_ENUM_FRAMESIZES, &size) == 0; ++size.index) {
            if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                add_size(device, format.pixelformat, name, size.discrete.width,
                         size.discrete.height, modes);
            } else {
                // A stepwise device names its largest and smallest sizes.
                add_size(device, format.pixelformat, name, size.stepwise.max_width,
                         size.stepwise.max_height, modes);
                add_size(device, format.pixelformat, name, size.stepwise.min_width,
                         size.stepwise.min_height, modes);
                break;
            }
        }
    }
    ::close(device);
    return modes;
}

}  // namespace tandra
