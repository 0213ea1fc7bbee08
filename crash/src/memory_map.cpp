#include "memory_map.h"

#include <fcntl.h>
#include <unistd.h>

#include <sched.h>

#include <atomic>
#include <cerrno>

namespace tandra::crashmap {
namespace {

constexpr std::size_t kSnapshotBytes = 1 << 20;
char snapshot[kSnapshotBytes];
std::size_t snapshotLength = 0;
std::atomic_flag mapLock = ATOMIC_FLAG_INIT;

std::uint64_t hexNumber(const char*& p, const char* end) {
    std::uint64_t value = 0;
    for (; p < end; ++p) {
        const char c = *p;
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else {
            break;
        }
        value = value * 16 + digit;
    }
    return value;
}

// "start-end perms offset dev inode   path"
bool parseLine(const char* line, const char* end, Region& region) {
    const char* p = line;
    region.start = hexNumber(p, end);
    if (p >= end || *p != '-') {
        return false;
    }
    ++p;
    region.end = hexNumber(p, end);
    for (int field = 0; field < 4; ++field) {  // perms, offset, dev, inode
        while (p < end && *p == ' ') {
            ++p;
        }
        while (p < end && *p != ' ') {
            ++p;
        }
    }
    while (p < end && *p == ' ') {
        ++p;
    }
    region.path = p;
    region.pathLength = static_cast<std::size_t>(end - p);
    return true;
}

bool samePath(const Region& a, const Region& b) {
    if (a.pathLength != b.pathLength) {
        return false;
    }
    for (std::size_t i = 0; i < a.pathLength; ++i) {
        if (a.path[i] != b.path[i]) {
            return false;
        }
    }
    return true;
}

struct ModuleSearch {
    std::uint64_t address;
    Region run;  // the first region of the current run of one file
    bool found;
    Region hit;
};

bool searchRegion(const Region& region, void* context) {
    auto& search = *static_cast<ModuleSearch*>(context);
    if (search.run.path == nullptr || !samePath(search.run, region)) {
        search.run = region;
    }
    if (search.address >= region.start && search.address < region.end) {
        search.found = region.pathLength > 0 && region.path[0] == '/';
        search.hit = search.run;
        return false;
    }
    return true;
}

}  // namespace

void lockMap() {
    while (mapLock.test_and_set(std::memory_order_acquire)) {
        ::sched_yield();
    }
}

void unlockMap() {
    mapLock.clear(std::memory_order_release);
}

bool readSnapshot() {
    snapshotLength = 0;
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    for (;;) {
        const ssize_t n = ::read(fd, snapshot + snapshotLength, kSnapshotBytes - snapshotLength);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        snapshotLength += static_cast<std::size_t>(n);
        if (snapshotLength == kSnapshotBytes) {
            break;
        }
    }
    ::close(fd);
    return snapshotLength > 0;
}

void forEachRegion(bool (*visit)(const Region&, void*), void* context) {
    const char* p = snapshot;
    const char* end = snapshot + snapshotLength;
    while (p < end) {
        const char* lineEnd = p;
        while (lineEnd < end && *lineEnd != '\n') {
            ++lineEnd;
        }
        if (lineEnd == end) {
            return;  // a line cut off by the snapshot's size
        }
        Region region;
        if (parseLine(p, lineEnd, region) && !visit(region, context)) {
            return;
        }
        p = lineEnd + 1;
    }
}

bool moduleOf(std::uint64_t address, std::uint64_t& base, char* name, std::size_t nameBytes) {
    ModuleSearch search{address, {}, false, {}};
    forEachRegion(searchRegion, &search);
    if (!search.found || nameBytes == 0) {
        return false;
    }
    base = search.hit.start;
    std::size_t first = 0;
    for (std::size_t i = 0; i < search.hit.pathLength; ++i) {
        if (search.hit.path[i] == '/') {
            first = i + 1;
        }
    }
    std::size_t n = 0;
    for (std::size_t i = first; i < search.hit.pathLength && n + 1 < nameBytes; ++i) {
        name[n++] = search.hit.path[i];
    }
    name[n] = '\0';
    return true;
}

}  // namespace tandra::crashmap
