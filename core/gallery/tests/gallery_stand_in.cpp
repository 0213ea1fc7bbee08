#include "gallery_stand_in.h"

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

extern char** environ;

namespace tandra::gallery_testing {
namespace {

// A bound only a real hang reaches.
constexpr std::chrono::seconds start_bound{30};

}  // namespace

GalleryStandIn::GalleryStandIn() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tandra-gallery-stand-in-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "no temporary folder";
        return;
    }
    folder_ = pattern;
    std::filesystem::create_directories(folder_ / "files");
    if (::access("/usr/bin/python3", X_OK) != 0) {
        ADD_FAILURE() << "python3 is missing";
        return;
    }
    const std::string script =
        (std::filesystem::path(__FILE__).parent_path() / "gallery_stand_in.py").string();
    const std::string folder = folder_.string();
    std::string python = "/usr/bin/python3";
    char* argv[] = {python.data(), const_cast<char*>(script.c_str()),
                    const_cast<char*>(folder.c_str()), nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, python.c_str(), nullptr, nullptr, argv, environ) != 0) {
        ADD_FAILURE() << "the gallery stand-in didn't start";
        return;
    }
    child_ = child;
    const auto until = std::chrono::steady_clock::now() + start_bound;
    while (!std::filesystem::exists(folder_ / "port") && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream in(folder_ / "port");
    if (!(in >> port_)) {
        port_ = 0;
        ADD_FAILURE() << "the gallery stand-in didn't listen";
    }
}

GalleryStandIn::~GalleryStandIn() {
    if (child_ > 0) {
        ::kill(child_, SIGKILL);
        int status = 0;
        ::waitpid(child_, &status, 0);
    }
    std::error_code ignored;
    if (!folder_.empty()) {
        std::filesystem::remove_all(folder_, ignored);
    }
}

std::string GalleryStandIn::address(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void GalleryStandIn::put(std::string_view path, std::string_view bytes) const {
    const std::filesystem::path target = folder_ / "files" / std::string(path.substr(1));
    std::filesystem::create_directories(target.parent_path());
    const std::filesystem::path part = target.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::rename(part, target);
}

std::vector<std::string> GalleryStandIn::requests() const {
    std::vector<std::string> lines;
    std::ifstream in(folder_ / "requests");
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace tandra::gallery_testing
