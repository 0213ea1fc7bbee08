#pragma once
// The gallery stand-in of the tests: gallery_stand_in.py (beside this file) run by Debian's
// Python on 127.0.0.1, serving the files put into its folder, stopped when the test ends.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tandra::gallery_testing {

class GalleryStandIn {
  public:
    GalleryStandIn();  // a failed start is a test failure, never a skip
    ~GalleryStandIn();
    GalleryStandIn(const GalleryStandIn&) = delete;
    GalleryStandIn& operator=(const GalleryStandIn&) = delete;

    bool running() const { return port_ > 0; }
    // "http://127.0.0.1:<port>" and the path.
    std::string address(std::string_view path) const;
    // Serves `bytes` at `path` (beginning with '/') from now on.
    void put(std::string_view path, std::string_view bytes) const;
    // The paths asked for so far, in order.
    std::vector<std::string> requests() const;

  private:
    std::filesystem::path folder_;
    int child_ = -1;
    int port_ = 0;
};

}  // namespace tandra::gallery_testing
