#pragma once
// What tests that talk to a server over loopback share: a port nothing listens on now, and the
// whole output of a peer program they run.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace tandra::testing {

// A TCP port of 127.0.0.1 the system just handed out and took back.
inline uint16_t free_loopback_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Everything the shell command writes to its standard output, once it has ended.
inline std::string command_output(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    char chunk[4096];
    while (pipe != nullptr) {
        const size_t got = fread(chunk, 1, sizeof chunk, pipe.get());
        if (got == 0) {
            break;
        }
        output.append(chunk, got);
    }
    return output;
}

}  // namespace tandra::testing
