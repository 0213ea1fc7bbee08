#include "net/mdns/mdns_responder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tandra::net {

namespace {

constexpr uint16_t type_a = 1;
constexpr uint16_t type_ptr = 12;
constexpr uint16_t type_txt = 16;
constexpr uint16_t type_srv = 33;
constexpr uint16_t type_any = 255;
constexpr uint16_t class_in = 1;
constexpr uint16_t cache_flush = 0x8000;
constexpr uint32_t shared_ttl = 4500;  // pointers and texts
constexpr uint32_t host_ttl = 120;     // SRV and addresses
constexpr uint32_t legacy_ttl = 10;
constexpr std::string_view services_listing = "_services._dns-sd._udp.local.";
constexpr std::array<uint8_t, 4> mdns_group{224, 0, 0, 251};

std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

bool same_name(std::string_view a, std::string_view b) {
    return lower_ascii(a) == lower_ascii(b);
}

struct Writer {
    std::vector<uint8_t> bytes;
    void u8(uint8_t value) { bytes.push_back(value); }
    void u16(uint16_t value) {
        u8(static_cast<uint8_t>(value >> 8));
        u8(static_cast<uint8_t>(value));
    }
    void u32(uint32_t value) {
        u16(static_cast<uint16_t>(value >> 16));
        u16(static_cast<uint16_t>(value));
    }
    void name(std::string_view dotted) {
        size_t start = 0;
        while (start < dotted.size()) {
            size_t end = dotted.find('.', start);
            if (end == std::string_view::npos) {
                end = dotted.size();
            }
            const size_t length = std::min<size_t>(end - start, 63);
            u8(static_cast<uint8_t>(length));
            bytes.insert(bytes.end(), dotted.begin() + static_cast<ptrdiff_t>(start),
                         dotted.begin() + static_cast<ptrdiff_t>(start + length));
            start = end + 1;
        }
        u8(0);
    }
};

struct Record {
    std::string name;
    uint16_t type = 0;
    bool unique = false;
    uint32_t ttl = 0;
    std::vector<uint8_t> data;
};

std::string instance_name(const MdnsService& service) {
    return service.instance + "." + service.service_type;
}

Record ptr_record(std::string owner, std::string_view target, uint32_t ttl) {
    Writer data;
    data.name(target);
    return Record{std::move(owner), type_ptr, false, ttl, std::move(data.bytes)};
}

Record srv_record(const MdnsService& service, uint32_t ttl) {
    Writer data;
    data.u16(0);
    data.u16(0);
    data.u16(service.port);
    data.name(service.host);
    return Record{instance_name(service), type_srv, true, ttl, std::move(data.bytes)};
}

Record txt_record(const MdnsService& service, uint32_t ttl) {
    Writer data;
    for (const auto& [key, value] : service.text) {
        std::string pair = key + "=" + value;
        pair.resize(std::min<size_t>(pair.size(), 255));
        data.u8(static_cast<uint8_t>(pair.size()));
        data.bytes.insert(data.bytes.end(), pair.begin(), pair.end());
    }
    if (data.bytes.empty()) {
        data.u8(0);
    }
    return Record{instance_name(service), type_txt, true, ttl, std::move(data.bytes)};
}

std::vector<Record> address_records(const MdnsService& service, uint32_t ttl) {
    std::vector<Record> records;
    for (const auto& address : service.addresses) {
        records.push_back(Record{service.host, type_a, true, ttl,
                                 std::vector<uint8_t>(address.begin(), address.end())});
    }
    return records;
}

std::vector<uint8_t> message(uint16_t id, const std::optional<std::pair<std::string, uint16_t>>& question,
                             const std::vector<Record>& answers,
                             const std::vector<Record>& additional, bool legacy) {
    Writer out;
    out.u16(id);
    out.u16(0x8400);  // a response, authoritative
    out.u16(question ? 1 : 0);
    out.u16(static_cast<uint16_t>(answers.size()));
    out.u16(0);
    out.u16(static_cast<uint16_t>(additional.size()));
    if (question) {
        out.name(question->first);
        out.u16(question->second);
        out.u16(class_in);
    }
    for (const auto* section : {&answers, &additional}) {
        for (const Record& record : *section) {
            out.name(record.name);
            out.u16(record.type);
            out.u16(class_in | (record.unique && !legacy ? cache_flush : 0));
            out.u32(record.ttl);
            out.u16(static_cast<uint16_t>(record.data.size()));
            out.bytes.insert(out.bytes.end(), record.data.begin(), record.data.end());
        }
    }
    return std::move(out.bytes);
}

// A name of a question, compression pointers followed; none when the message is broken.
std::optional<std::string> read_name(std::span<const uint8_t> bytes, size_t& at) {
    std::string name;
    size_t position = at;
    bool jumped = false;
    for (int hops = 0; hops < 32; ++hops) {
        if (position >= bytes.size()) {
            return std::nullopt;
        }
        const uint8_t length = bytes[position];
        if (length == 0) {
            if (!jumped) {
                at = position + 1;
            }
            return name.empty() ? std::string(".") : name;
        }
        if ((length & 0xC0) == 0xC0) {
            if (position + 1 >= bytes.size()) {
                return std::nullopt;
            }
            if (!jumped) {
                at = position + 2;
            }
            jumped = true;
            position = ((length & 0x3F) << 8) | bytes[position + 1];
            continue;
        }
        if (length > 63 || position + 1 + length > bytes.size()) {
            return std::nullopt;
        }
        name.append(reinterpret_cast<const char*>(bytes.data() + position + 1), length);
        name += '.';
        position += 1 + length;
    }
    return std::nullopt;
}

sockaddr_in socket_address(const std::array<uint8_t, 4>& address, uint16_t port) {
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_port = htons(port);
    std::memcpy(&out.sin_addr, address.data(), 4);
    return out;
}

}  // namespace

std::string dns_label_from_name(std::string_view name, std::string_view fallback) {
    std::string label;
    for (size_t i = 0; i < name.size();) {
        const auto lead = static_cast<unsigned char>(name[i]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::string_view one = name.substr(i, length);
        i += length;
        if (one == "." || (one.size() == 1 && (lead < 0x20 || lead == 0x7F))) {
            continue;
        }
        // U+0080 to U+009F are written C2 80 to C2 9F.
        if (one.size() == 2 && lead == 0xC2 && static_cast<unsigned char>(one[1]) <= 0x9F) {
            continue;
        }
        label += one;
    }
    while (label.size() > 63) {
        size_t cut = label.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(label[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        label.resize(cut);
    }
    if (label.find_first_not_of(" \t\r\n\f\v") == std::string::npos) {
        return std::string(fallback);
    }
    return label;
}

std::vector<uint8_t> mdns_answer(const MdnsService& service, std::string_view question_name,
                                 uint16_t question_type, std::optional<uint16_t> legacy_id) {
    const bool legacy = legacy_id.has_value();
    const auto ttl = [&](uint32_t normal) { return legacy ? std::min(normal, legacy_ttl) : normal; };
    const bool any = question_type == type_any;
    std::vector<Record> answers;
    std::vector<Record> additional;
    const std::string instance = instance_name(service);
    if (same_name(question_name, service.service_type) && (any || question_type == type_ptr)) {
        answers.push_back(ptr_record(service.service_type, instance, ttl(shared_ttl)));
        additional.push_back(srv_record(service, ttl(host_ttl)));
        additional.push_back(txt_record(service, ttl(shared_ttl)));
        for (Record& a : address_records(service, ttl(host_ttl))) {
            additional.push_back(std::move(a));
        }
    } else if (same_name(question_name, services_listing) && (any || question_type == type_ptr)) {
        answers.push_back(
            ptr_record(std::string(services_listing), service.service_type, ttl(shared_ttl)));
    } else if (same_name(question_name, instance)) {
        if (any || question_type == type_srv) {
            answers.push_back(srv_record(service, ttl(host_ttl)));
        }
        if (any || question_type == type_txt) {
            answers.push_back(txt_record(service, ttl(shared_ttl)));
        }
        if (!answers.empty() && answers.front().type == type_srv) {
            for (Record& a : address_records(service, ttl(host_ttl))) {
                additional.push_back(std::move(a));
            }
        }
    } else if (same_name(question_name, service.host) && (any || question_type == type_a)) {
        answers = address_records(service, ttl(host_ttl));
    }
    if (answers.empty()) {
        return {};
    }
    std::optional<std::pair<std::string, uint16_t>> question;
    if (legacy) {
        question.emplace(std::string(question_name), question_type);
    }
    return message(legacy ? *legacy_id : 0, question, answers, additional, legacy);
}

std::expected<std::unique_ptr<MdnsResponder>, std::string> MdnsResponder::start(
    MdnsService service, MdnsOptions options) {
    std::unique_ptr<MdnsResponder> responder(new MdnsResponder());
    responder->service_ = std::move(service);
    responder->options_ = std::move(options);
    const MdnsOptions& o = responder->options_;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return std::unexpected(std::string("no UDP socket: ") + std::strerror(errno));
    }
    responder->socket_ = fd;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(o.port);
    if (::inet_pton(AF_INET, o.bind_address.c_str(), &address.sin_addr) != 1) {
        return std::unexpected("not an IPv4 address: " + o.bind_address);
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        return std::unexpected("can't listen on port " + std::to_string(o.port) + ": " +
                               std::strerror(errno));
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    responder->bound_port_ = ntohs(address.sin_port);
    if (o.multicast) {
        ip_mreq group{};
        std::memcpy(&group.imr_multiaddr, mdns_group.data(), 4);
        std::memcpy(&group.imr_interface, o.interface.data(), 4);
        if (::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &group, sizeof group) != 0) {
            return std::unexpected(std::string("can't join the mDNS group: ") +
                                   std::strerror(errno));
        }
        in_addr out{};
        std::memcpy(&out, o.interface.data(), 4);
        ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &out, sizeof out);
        const unsigned char hops = 255;
        ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &hops, sizeof hops);
    }
    timeval slice{0, 20000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &slice, sizeof slice);
    if (o.multicast) {
        responder->announce(host_ttl);
    }
    MdnsResponder* self = responder.get();
    responder->thread_ = NamedThread("tandra-mdns", [self] { self->serve(); });
    return responder;
}

MdnsResponder::~MdnsResponder() {
    stop_.store(true);
    thread_ = NamedThread();
    if (socket_ >= 0) {
        if (options_.multicast) {
            announce(0);
        }
        ::close(socket_);
    }
}

void MdnsResponder::announce(uint32_t ttl) {
    std::vector<Record> answers{ptr_record(service_.service_type, instance_name(service_), ttl),
                                srv_record(service_, ttl), txt_record(service_, ttl)};
    for (Record& a : address_records(service_, ttl)) {
        answers.push_back(std::move(a));
    }
    const std::vector<uint8_t> bytes = message(0, std::nullopt, answers, {}, false);
    const sockaddr_in group = socket_address(mdns_group, mdns_port);
    ::sendto(socket_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&group),
             sizeof group);
}

void MdnsResponder::serve() {
    std::array<uint8_t, 9000> buffer{};
    while (!stop_.load()) {
        sockaddr_in from{};
        socklen_t from_length = sizeof from;
        const ssize_t got = ::recvfrom(socket_, buffer.data(), buffer.size(), 0,
                                       reinterpret_cast<sockaddr*>(&from), &from_length);
        if (got < 12) {
            continue;
        }
        const std::span<const uint8_t> bytes(buffer.data(), static_cast<size_t>(got));
        const uint16_t id = static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
        const uint16_t flags = static_cast<uint16_t>((bytes[2] << 8) | bytes[3]);
        if ((flags & 0x8000) != 0 || (flags & 0x7800) != 0) {
            continue;  // a response, or not a standard query
        }
        const uint16_t questions = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
        const bool legacy = ntohs(from.sin_port) != mdns_port;
        size_t at = 12;
        for (uint16_t q = 0; q < questions; ++q) {
            std::optional<std::string> name = read_name(bytes, at);
            if (!name || at + 4 > bytes.size()) {
                break;
            }
            const uint16_t type = static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]);
            const uint16_t klass = static_cast<uint16_t>((bytes[at + 2] << 8) | bytes[at + 3]);
            at += 4;
            if ((klass & 0x7FFF) != class_in && (klass & 0x7FFF) != type_any) {
                continue;
            }
            const std::vector<uint8_t> answer =
                mdns_answer(service_, *name, type, legacy ? std::optional<uint16_t>(id) : std::nullopt);
            if (answer.empty()) {
                continue;
            }
            const bool to_asker = legacy || (klass & 0x8000) != 0 || !options_.multicast;
            const sockaddr_in target = to_asker ? from : socket_address(mdns_group, mdns_port);
            ::sendto(socket_, answer.data(), answer.size(), 0,
                     reinterpret_cast<const sockaddr*>(&target), sizeof target);
        }
    }
}

}  // namespace tandra::net
