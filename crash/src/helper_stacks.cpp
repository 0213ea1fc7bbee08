#include "helper_stacks.h"

#include <cxxabi.h>
#include <dirent.h>
#include <elf.h>
#include <fcntl.h>
#include <libunwind-ptrace.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

namespace tandra::crashhelper {
namespace {

constexpr int kMaxFrames = 128;
constexpr std::size_t kStackCopyBytes = 512 * 1024;

struct MappedFile {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint64_t base = 0;  // the file's lowest mapped address
    std::uint64_t offset = 0;  // of the mapping in the file
    bool executable = false;
    std::string path;
};

std::vector<MappedFile> readMap(pid_t pid) {
    std::vector<MappedFile> files;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        MappedFile file;
        char* rest = nullptr;
        file.start = std::strtoull(line.c_str(), &rest, 16);
        file.end = std::strtoull(rest + 1, &rest, 16);
        std::istringstream fields(rest);
        std::string perms, offset, device, inode;
        fields >> perms >> offset >> device >> inode;
        file.executable = perms.size() > 2 && perms[2] == 'x';
        file.offset = std::strtoull(offset.c_str(), nullptr, 16);
        std::getline(fields >> std::ws, file.path);
        file.base = !files.empty() && files.back().path == file.path && !file.path.empty()
                        ? files.back().base
                        : file.start;
        files.push_back(std::move(file));
    }
    return files;
}

std::string placeOf(const std::vector<MappedFile>& map, std::uint64_t address) {
    for (const MappedFile& file : map) {
        if (address >= file.start && address < file.end) {
            if (file.path.empty() || file.path[0] != '/') {
                break;
            }
            char offset[32];
            std::snprintf(offset, sizeof offset, "+0x%llx",
                          static_cast<unsigned long long>(address - file.base));
            return file.path.substr(file.path.rfind('/') + 1) + offset;
        }
    }
    return "in no module";
}

std::vector<pid_t> threadsOf(pid_t pid) {
    std::vector<pid_t> threads;
    const std::string folder = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const long tid = std::strtol(entry->d_name, nullptr, 10);
            if (tid > 0) {
                threads.push_back(static_cast<pid_t>(tid));
            }
        }
        ::closedir(dir);
    }
    std::sort(threads.begin(), threads.end());
    return threads;
}

std::string threadName(pid_t pid, pid_t tid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

std::string demangled(const char* name) {
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string text = status == 0 && readable != nullptr ? readable : name;
    std::free(readable);
    return text;
}

// The snapshot's copy of one thread, read by the unwinder through the accessors below.
struct ThreadCopy {
    pid_t tid = 0;
    std::string name;
    user_regs_struct regs{};
    std::uint64_t stackStart = 0;
    std::vector<unsigned char> stack;
};

// The unwinder's source: the held thread itself, or the snapshot's copy of it. One unwind at a
// time (the helper's dumps share one lock).
struct Source {
    const ThreadCopy* copy = nullptr;  // null: read the held thread's memory through ptrace
    const user_regs_struct* regs = nullptr;  // null: read its registers through ptrace
    int memFd = -1;  // the studio's /proc/pid/mem, for memory outside the copy
};
Source source;

int accessMem(unw_addr_space_t space, unw_word_t address, unw_word_t* value, int write,
              void* arg) {
    if (source.copy == nullptr) {
        return _UPT_access_mem(space, address, value, write, arg);
    }
    if (write != 0) {
        return -UNW_EINVAL;
    }
    const ThreadCopy& copy = *source.copy;
    if (address >= copy.stackStart && address + sizeof *value <= copy.stackStart + copy.stack.size()) {
        std::memcpy(value, copy.stack.data() + (address - copy.stackStart), sizeof *value);
        return 0;
    }
    // Code and unwind tables, which don't change while the studio runs on.
    if (::pread(source.memFd, value, sizeof *value, static_cast<off_t>(address)) ==
        static_cast<ssize_t>(sizeof *value)) {
        return 0;
    }
    return -UNW_EINVAL;
}

int accessReg(unw_addr_space_t space, unw_regnum_t reg, unw_word_t* value, int write, void* arg) {
    if (source.regs == nullptr) {
        return _UPT_access_reg(space, reg, value, write, arg);
    }
    if (write != 0) {
        return -UNW_EINVAL;
    }
    const user_regs_struct& r = *source.regs;
    switch (reg) {
        case UNW_X86_64_RAX: *value = r.rax; return 0;
        case UNW_X86_64_RDX: *value = r.rdx; return 0;
        case UNW_X86_64_RCX: *value = r.rcx; return 0;
        case UNW_X86_64_RBX: *value = r.rbx; return 0;
        case UNW_X86_64_RSI: *value = r.rsi; return 0;
        case UNW_X86_64_RDI: *value = r.rdi; return 0;
        case UNW_X86_64_RBP: *value = r.rbp; return 0;
        case UNW_X86_64_RSP: *value = r.rsp; return 0;
        case UNW_X86_64_R8: *value = r.r8; return 0;
        case UNW_X86_64_R9: *value = r.r9; return 0;
        case UNW_X86_64_R10: *value = r.r10; return 0;
        case UNW_X86_64_R11: *value = r.r11; return 0;
        case UNW_X86_64_R12: *value = r.r12; return 0;
        case UNW_X86_64_R13: *value = r.r13; return 0;
        case UNW_X86_64_R14: *value = r.r14; return 0;
        case UNW_X86_64_R15: *value = r.r15; return 0;
        case UNW_X86_64_RIP: *value = r.rip; return 0;
        default: return -UNW_EBADREG;
    }
}

int accessFpreg(unw_addr_space_t space, unw_regnum_t reg, unw_fpreg_t* value, int write,
                void* arg) {
    if (source.regs == nullptr) {
        return _UPT_access_fpreg(space, reg, value, write, arg);
    }
    return -UNW_EBADREG;
}

int resume(unw_addr_space_t, unw_cursor_t*, void*) {
    return -UNW_EINVAL;
}

// A file's unwind table as it lies in the studio's memory.
struct UnwindTable {
    bool found = false;
    std::uint64_t header = 0;  // .eh_frame_hdr
    std::uint64_t fdeCount = 0;
};

// The unwind table of the file mapped at `mapping`, from the file's program headers. The load
// bias comes from the segment that mapping holds, so files whose code segment doesn't sit at
// its file offset (as lld lays them out) are read right too.
UnwindTable unwindTableOf(const MappedFile& mapping) {
    UnwindTable table;
    const int fd = ::open(mapping.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return table;
    }
    Elf64_Ehdr elf{};
    std::vector<Elf64_Phdr> headers;
    if (::pread(fd, &elf, sizeof elf, 0) == static_cast<ssize_t>(sizeof elf) &&
        std::memcmp(elf.e_ident, ELFMAG, SELFMAG) == 0 && elf.e_ident[EI_CLASS] == ELFCLASS64 &&
        elf.e_phentsize == sizeof(Elf64_Phdr)) {
        headers.resize(elf.e_phnum);
        const auto bytes = static_cast<ssize_t>(headers.size() * sizeof(Elf64_Phdr));
        if (::pread(fd, headers.data(), static_cast<std::size_t>(bytes), static_cast<off_t>(elf.e_phoff)) != bytes) {
            headers.clear();
        }
    }
    const std::uint64_t page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    std::uint64_t bias = 0;
    bool biasKnown = false;
    for (const Elf64_Phdr& header : headers) {
        if (header.p_type == PT_LOAD && (header.p_offset & ~(page - 1)) == mapping.offset) {
            bias = mapping.start - (header.p_vaddr & ~(page - 1));
            biasKnown = true;
            break;
        }
    }
    for (const Elf64_Phdr& header : headers) {
        if (!biasKnown || header.p_type != PT_GNU_EH_FRAME) {
            continue;
        }
        unsigned char start[12] = {};
        // version 1; the frame pointer pc-relative sdata4, the count udata4, the table
        // data-relative sdata4: the form every linker writes.
        if (::pread(fd, start, sizeof start, static_cast<off_t>(header.p_offset)) == 12 &&
            start[0] == 1 && start[1] == 0x1b && start[2] == 0x03 && start[3] == 0x3b) {
            std::uint32_t count = 0;
            std::memcpy(&count, start + 8, sizeof count);
            table.found = true;
            table.header = bias + header.p_vaddr;
            table.fdeCount = count;
        }
    }
    ::close(fd);
    return table;
}

}  // namespace
}  // namespace tandra::crashhelper

extern "C" int _Ux86_64_dwarf_search_unwind_table(unw_addr_space_t, unw_word_t, unw_dyn_info_t*,
                                                  unw_proc_info_t*, int, void*);

namespace tandra::crashhelper {
namespace {

// The studio's memory map, for the look-ups of unwind tables; set with each unwind.
const std::vector<MappedFile>* currentMap = nullptr;

int findProcInfo(unw_addr_space_t space, unw_word_t ip, unw_proc_info_t* info, int needUnwindInfo,
                 void* arg) {
    static std::vector<std::pair<std::uint64_t, UnwindTable>> tables;  // by mapping start
    if (currentMap != nullptr) {
        for (const MappedFile& mapping : *currentMap) {
            if (ip < mapping.start || ip >= mapping.end || !mapping.executable ||
                mapping.path.empty() || mapping.path[0] != '/') {
                continue;
            }
            auto known = std::find_if(tables.begin(), tables.end(),
                                      [&](const auto& entry) { return entry.first == mapping.start; });
            if (known == tables.end()) {
                tables.emplace_back(mapping.start, unwindTableOf(mapping));
                known = tables.end() - 1;
            }
            if (!known->second.found) {
                break;
            }
            unw_dyn_info_t table{};
            table.start_ip = mapping.start;
            table.end_ip = mapping.end;
            table.format = UNW_INFO_FORMAT_REMOTE_TABLE;
            table.u.rti.segbase = known->second.header;
            table.u.rti.table_data = known->second.header + 12;
            table.u.rti.table_len = known->second.fdeCount * 8 / sizeof(unw_word_t);
            return _Ux86_64_dwarf_search_unwind_table(space, ip, &table, info, needUnwindInfo, arg);
        }
    }
    return _UPT_find_proc_info(space, ip, info, needUnwindInfo, arg);
}

unw_accessors_t accessors() {
    unw_accessors_t table = _UPT_accessors;
    table.find_proc_info = findProcInfo;
    table.access_mem = accessMem;
    table.access_reg = accessReg;
    table.access_fpreg = accessFpreg;
    table.resume = resume;
    return table;
}

bool readWord(unw_addr_space_t space, std::uint64_t address, unw_word_t& value, void* upt) {
    return accessMem(space, address, &value, 0, upt) == 0;
}

// The kernel's return from a signal handler: "mov $15,%rax; syscall".
bool isSignalReturn(unw_addr_space_t space, std::uint64_t ip, void* upt) {
    unw_word_t first = 0;
    unw_word_t second = 0;
    return readWord(space, ip, first, upt) && readWord(space, ip + 8, second, upt) &&
           first == 0x0f0000000fc0c748ULL && (second & 0xff) == 0x05;
}

bool inCode(const std::vector<MappedFile>& map, std::uint64_t address) {
    for (const MappedFile& file : map) {
        if (address >= file.start && address < file.end) {
            return file.executable;
        }
    }
    return false;
}

std::uint64_t mappingEnd(const std::vector<MappedFile>& map, std::uint64_t address) {
    for (const MappedFile& file : map) {
        if (address >= file.start && address < file.end) {
            return file.end;
        }
    }
    return address;
}

// The kernel's signal frame at or above `sp`: it starts with the handler's return address (the
// signal return itself), and the signal's ucontext follows. The unwinder's stack pointer at the
// return lies somewhat below it, and an unwind that stopped inside a handler lies further below,
// so the frame is looked for. 0 when there is none up to the end of the stack's mapping.
std::uint64_t findSignalContext(unw_addr_space_t space, const std::vector<MappedFile>& map,
                                std::uint64_t sp, void* upt) {
    const std::uint64_t end = std::min(mappingEnd(map, sp), sp + 256 * 1024);
    // Where the unwinder stepped out of the handler exactly, the return address lies just below.
    for (std::uint64_t at = (sp - 8) & ~std::uint64_t{7}; at + 8 <= end; at += 8) {
        unw_word_t word = 0;
        if (!readWord(space, at, word, upt)) {
            return 0;
        }
        if (inCode(map, word) && isSignalReturn(space, word, upt)) {
            return at + 8;
        }
    }
    return 0;
}

// The registers the kernel saved in a signal's ucontext.
bool interruptedRegisters(unw_addr_space_t space, std::uint64_t context, void* upt,
                          user_regs_struct& regs) {
    const std::uint64_t gregs =
        context + offsetof(ucontext_t, uc_mcontext) + offsetof(mcontext_t, gregs);
    struct Field {
        int index;
        unsigned long long user_regs_struct::*field;
    };
    static constexpr Field kFields[] = {
        {REG_R8, &user_regs_struct::r8},   {REG_R9, &user_regs_struct::r9},
        {REG_R10, &user_regs_struct::r10}, {REG_R11, &user_regs_struct::r11},
        {REG_R12, &user_regs_struct::r12}, {REG_R13, &user_regs_struct::r13},
        {REG_R14, &user_regs_struct::r14}, {REG_R15, &user_regs_struct::r15},
        {REG_RDI, &user_regs_struct::rdi}, {REG_RSI, &user_regs_struct::rsi},
        {REG_RBP, &user_regs_struct::rbp}, {REG_RBX, &user_regs_struct::rbx},
        {REG_RDX, &user_regs_struct::rdx}, {REG_RAX, &user_regs_struct::rax},
        {REG_RCX, &user_regs_struct::rcx}, {REG_RSP, &user_regs_struct::rsp},
        {REG_RIP, &user_regs_struct::rip},
    };
    regs = user_regs_struct{};
    for (const Field& f : kFields) {
        unw_word_t value = 0;
        if (!readWord(space, gregs + static_cast<std::uint64_t>(f.index) * 8, value, upt)) {
            return false;
        }
        regs.*f.field = value;
    }
    return true;
}

// "  #0 0x00007f... function+0x12 (file+0x1234)" per frame. A signal handler's frames are
// followed by the frames the signal interrupted, from the registers the kernel saved; where the
// unwinder can't step out of a handler, the kernel's frame above it is looked for.
std::string unwindThread(unw_addr_space_t space, pid_t tid, const std::vector<MappedFile>& map) {
    std::string text;
    void* upt = _UPT_create(tid);
    if (upt == nullptr) {
        return "  (no unwinder: out of memory)\n";
    }
    const Source outer = source;
    currentMap = &map;
    user_regs_struct interrupted{};
    bool crossedSignal = false;
    unw_cursor_t cursor;
    int started = unw_init_remote(&cursor, space, upt);
    if (started < 0) {
        text = "  (its stack couldn't be read: " + std::string(unw_strerror(started)) + ")\n";
    }
    // Goes on from the signal's registers; false when there is no such frame.
    const auto intoInterrupted = [&](std::uint64_t sp) {
        const std::uint64_t context = findSignalContext(space, map, sp, upt);
        if (context == 0 || !interruptedRegisters(space, context, upt, interrupted)) {
            return false;
        }
        text += "  --- signal handler called ---\n";
        crossedSignal = true;
        source.regs = &interrupted;
        started = unw_init_remote(&cursor, space, upt);
        return started >= 0;
    };
    for (int frame = 0; started >= 0 && frame < kMaxFrames; ++frame) {
        unw_word_t ip = 0;
        unw_word_t sp = 0;
        unw_get_reg(&cursor, UNW_REG_IP, &ip);
        unw_get_reg(&cursor, UNW_REG_SP, &sp);
        if (frame > 0 && !crossedSignal && isSignalReturn(space, ip, upt)) {
            if (!intoInterrupted(sp)) {
                text += "  (the interrupted frames couldn't be read)\n";
                break;
            }
            continue;
        }
        char name[512];
        unw_word_t offset = 0;
        std::string function;
        if (unw_get_proc_name(&cursor, name, sizeof name, &offset) == 0) {
            char off[32];
            std::snprintf(off, sizeof off, "+0x%llx", static_cast<unsigned long long>(offset));
            function = demangled(name) + off;
        } else {
            function = "??";
        }
        char head[64];
        std::snprintf(head, sizeof head, "  #%d 0x%016llx ", frame,
                      static_cast<unsigned long long>(ip));
        text += head + function + " (" + placeOf(map, ip) + ")\n";
        // A step that fails or goes nowhere ends the frames, unless a handler's frames end there.
        bool stepped = unw_step(&cursor) > 0;
        if (stepped) {
            unw_word_t nextIp = 0;
            unw_word_t nextSp = 0;
            unw_get_reg(&cursor, UNW_REG_IP, &nextIp);
            unw_get_reg(&cursor, UNW_REG_SP, &nextSp);
            stepped = nextIp != ip || nextSp != sp;
        }
        if (!stepped && (crossedSignal || !intoInterrupted(sp))) {
            break;
        }
    }
    source = outer;
    currentMap = nullptr;
    _UPT_destroy(upt);
    return text;
}

// Holds a thread: seized and interrupted, then waited for until it stops.
int holdThread(pid_t tid) {
    if (::ptrace(PTRACE_SEIZE, tid, nullptr, nullptr) != 0) {
        return errno;
    }
    if (::ptrace(PTRACE_INTERRUPT, tid, nullptr, nullptr) != 0) {
        const int error = errno;
        ::ptrace(PTRACE_DETACH, tid, nullptr, nullptr);
        return error;
    }
    for (;;) {
        int status = 0;
        const pid_t waited = ::waitpid(tid, &status, __WALL);
        if (waited < 0 && errno == EINTR) {
            continue;
        }
        if (waited < 0) {
            return errno;
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            return ESRCH;
        }
        if (WIFSTOPPED(status)) {
            if ((status >> 16) == PTRACE_EVENT_STOP) {
                return 0;
            }
            // A signal-delivery stop: let the signal through and wait for the interrupt's stop.
            ::ptrace(PTRACE_CONT, tid, nullptr, reinterpret_cast<void*>(
                                                    static_cast<long>(WSTOPSIG(status))));
        }
    }
}

void releaseThread(pid_t tid) {
    ::ptrace(PTRACE_DETACH, tid, nullptr, nullptr);
}

std::string header(pid_t pid, const char* how) {
    char text[160];
    std::snprintf(text, sizeof text, "Studio's threads (process %d) at %lld, %s; innermost frame first\n",
                  static_cast<int>(pid), static_cast<long long>(std::time(nullptr)), how);
    return text;
}

std::string threadTitle(pid_t tid, const std::string& name, bool crashed) {
    return "\nthread " + std::to_string(tid) + " \"" + name + "\"" +
           (crashed ? " (the crashing thread)" : "") + ":\n";
}

Written writeFile(const std::string& path, const std::string& text) {
    Written written;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        written.error = errno;
        return written;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            written.error = n < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(path.c_str());  // no half-written file
            return written;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    written.kib = text.size() >> 10;
    return written;
}

}  // namespace

struct Snapshot {
    pid_t pid = 0;
    std::vector<ThreadCopy> threads;
    std::vector<MappedFile> map;
};

void SnapshotDeleter::operator()(Snapshot* snapshot) const {
    delete snapshot;
}

Written writeLiveStacks(pid_t pid, pid_t crashedTid, const std::string& path) {
    std::vector<pid_t> held;
    int error = 0;
    for (const pid_t tid : threadsOf(pid)) {
        const int failed = holdThread(tid);
        if (failed == 0) {
            held.push_back(tid);
        } else if (failed != ESRCH) {
            error = failed;
        }
    }
    if (held.empty()) {
        Written none;
        none.error = error != 0 ? error : ESRCH;
        return none;
    }
    const std::vector<MappedFile> map = readMap(pid);
    unw_accessors_t table = accessors();
    unw_addr_space_t space = unw_create_addr_space(&table, 0);
    unw_set_caching_policy(space, UNW_CACHE_GLOBAL);
    source = Source{};
    std::string text = header(pid, "each thread held while its stack was read");
    for (const pid_t tid : held) {
        text += threadTitle(tid, threadName(pid, tid), tid == crashedTid);
        text += unwindThread(space, tid, map);
    }
    unw_destroy_addr_space(space);
    for (const pid_t tid : held) {
        releaseThread(tid);
    }
    return writeFile(path, text);
}

Written writeThreadsAndMap(pid_t pid, const std::string& path) {
    std::string text = header(pid, "threads and memory map only");
    for (const pid_t tid : threadsOf(pid)) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/stat");
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        const std::string state = close != std::string::npos && close + 2 < line.size()
                                      ? line.substr(close + 2, 1)
                                      : "?";
        text += "thread " + std::to_string(tid) + " \"" + threadName(pid, tid) + "\", state " +
                state + "\n";
    }
    text += "\nmemory map:\n";
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    text += std::string(std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>());
    return writeFile(path, text);
}

SnapshotPtr takeSnapshot(pid_t pid, int& error) {
    error = 0;
    SnapshotPtr snapshot(new Snapshot);
    snapshot->pid = pid;
    snapshot->map = readMap(pid);
    std::vector<pid_t> held;
    for (const pid_t tid : threadsOf(pid)) {
        const int failed = holdThread(tid);
        if (failed == ESRCH) {
            continue;
        }
        if (failed != 0) {
            error = failed;
            break;
        }
        held.push_back(tid);
        ThreadCopy copy;
        copy.tid = tid;
        if (::ptrace(PTRACE_GETREGS, tid, nullptr, &copy.regs) != 0) {
            error = errno;
            break;
        }
        // From below the red zone to the end of the stack's mapping, at most 512 KiB.
        copy.stackStart = copy.regs.rsp > 128 ? copy.regs.rsp - 128 : 0;
        std::uint64_t end = copy.stackStart + kStackCopyBytes;
        for (const MappedFile& file : snapshot->map) {
            if (copy.stackStart >= file.start && copy.stackStart < file.end) {
                end = std::min(end, file.end);
                break;
            }
        }
        copy.stack.resize(end - copy.stackStart);
        iovec local{copy.stack.data(), copy.stack.size()};
        iovec remote{reinterpret_cast<void*>(copy.stackStart), copy.stack.size()};
        const ssize_t read = ::process_vm_readv(pid, &local, 1, &remote, 1, 0);
        if (read <= 0) {
            error = errno;
            break;
        }
        copy.stack.resize(static_cast<std::size_t>(read));
        snapshot->threads.push_back(std::move(copy));
    }
    for (const pid_t tid : held) {
        releaseThread(tid);
    }
    if (error == 0 && snapshot->threads.empty()) {
        error = ESRCH;
    }
    if (error != 0) {
        return nullptr;
    }
    for (ThreadCopy& copy : snapshot->threads) {
        copy.name = threadName(pid, copy.tid);
    }
    return snapshot;
}

Written writeSnapshotStacks(const Snapshot& snapshot, const std::string& path) {
    const std::string memPath = "/proc/" + std::to_string(snapshot.pid) + "/mem";
    const int memFd = ::open(memPath.c_str(), O_RDONLY | O_CLOEXEC);
    unw_accessors_t table = accessors();
    unw_addr_space_t space = unw_create_addr_space(&table, 0);
    std::string text = header(snapshot.pid, "from a copy of every thread's registers and stack");
    for (const ThreadCopy& copy : snapshot.threads) {
        source = Source{&copy, &copy.regs, memFd};
        text += threadTitle(copy.tid, copy.name, false);
        text += unwindThread(space, copy.tid, snapshot.map);
    }
    source = Source{};
    unw_destroy_addr_space(space);
    if (memFd >= 0) {
        ::close(memFd);
    }
    return writeFile(path, text);
}

}  // namespace tandra::crashhelper
