// The studio's responder against an independent Noise initiator: Debian's python3-dissononce,
// run as a client that dials the test over loopback and exchanges length-prefixed messages.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "base/hex_bytes.h"
#include "control/proto/identities.h"
#include "control/proto/noise.h"
#include "testing/python_stand_in.h"

namespace tandra::control {
namespace {

using testing::PythonStandIn;
using testing::ScriptText;

// Arguments: folder, the studio's public key, mode, the code or token hex, the reply size.
// The client writes "result": "message 2: N", then "echo ok" once every echo matched, or
// "handshake failed".
const ScriptText initiator{R"PY(
import hashlib, json, os, socket, struct, sys
from dissononce.processing.impl.handshakestate import HandshakeState
from dissononce.processing.impl.symmetricstate import SymmetricState
from dissononce.processing.impl.cipherstate import CipherState
from dissononce.processing.handshakepatterns.interactive.IK import IKHandshakePattern
from dissononce.processing.modifiers.psk import PSKPatternModifier
from dissononce.cipher.chachapoly import ChaChaPolyCipher
from dissononce.dh.x25519.x25519 import X25519DH
from dissononce.dh.x25519.public import PublicKey
from dissononce.hash.blake2s import Blake2sHash

folder, studio_key, mode, secret = sys.argv[1:5]
if mode == "pair":
    code = "".join(c.upper() for c in secret if c.isascii() and c.isalnum())
    psk = hashlib.sha256(b"tandra-remote/pair/1:" + code.encode()).digest()
else:
    psk = bytes.fromhex(secret)

listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(1)
with open(os.path.join(folder, "port.tmp"), "w") as f:
    f.write(str(listener.getsockname()[1]))
os.rename(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))
conn, _ = listener.accept()

def send(data):
    conn.sendall(struct.pack(">I", len(data)) + data)

def receive():
    def exactly(n):
        data = b""
        while len(data) < n:
            chunk = conn.recv(n - len(data))
            if not chunk:
                raise EOFError()
            data += chunk
        return data
    return exactly(struct.unpack(">I", exactly(4))[0])

def result(text):
    with open(os.path.join(folder, "result.tmp"), "w") as f:
        f.write(text)
    os.rename(os.path.join(folder, "result.tmp"), os.path.join(folder, "result"))

dh = X25519DH()
state = HandshakeState(SymmetricState(CipherState(ChaChaPolyCipher()), Blake2sHash()), dh)
state.initialize(PSKPatternModifier(2).modify(IKHandshakePattern()), True, b"tandra-remote/1",
                 s=dh.generate_keypair(), rs=PublicKey(bytes.fromhex(studio_key)), psks=[psk])
with open(os.path.join(folder, "client_key"), "w") as f:
    f.write(state.s.public.data.hex())
message = bytearray()
state.write_message(json.dumps({"v": 1, "mode": mode, "client": "dissononce"}).encode(), message)
send(bytes(message))
message2 = receive()
payload = bytearray()
try:
    sending, receiving = state.read_message(message2, payload)
except Exception as error:
    result("handshake failed")
    sys.exit(0)

def seal(data):
    frames = []
    chunks = [data[i:i + 65518] for i in range(0, len(data), 65518)] or [b""]
    for i, chunk in enumerate(chunks):
        flag = b"\x01" if i + 1 < len(chunks) else b"\x00"
        frames.append(sending.encrypt_with_ad(b"", flag + chunk))
    return frames

def open_message():
    data = b""
    while True:
        plain = receiving.decrypt_with_ad(b"", receive())
        data += plain[1:]
        if plain[0] == 0:
            return data

messages = [b"", b"hello", bytes(i % 251 for i in range(65519))]
for sent in messages:
    for frame in seal(sent):
        send(frame)
echoes = [open_message() for _ in messages]
first = "message 2: %d payload %s" % (len(message2), bytes(payload).decode())
result(first + ("\necho ok" if echoes == [b"studio:" + m for m in messages] else "\necho wrong"))
)PY"};

class Connection {
  public:
    explicit Connection(uint16_t port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        timeval bound{30, 0};  // only a hang waits this long
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    ~Connection() { close(fd_); }

    void send(std::span<const uint8_t> data) {
        const uint32_t size = htonl(static_cast<uint32_t>(data.size()));
        write_all(&size, 4);
        write_all(data.data(), data.size());
    }
    // Empty once the client has closed.
    std::vector<uint8_t> receive() {
        uint32_t size = 0;
        if (!read_all(&size, 4)) {
            return {};
        }
        std::vector<uint8_t> data(ntohl(size));
        if (!read_all(data.data(), data.size())) {
            return {};
        }
        return data;
    }

  private:
    void write_all(const void* data, size_t size) {
        const char* at = static_cast<const char*>(data);
        while (size > 0) {
            const ssize_t sent = ::send(fd_, at, size, MSG_NOSIGNAL);
            ASSERT_GT(sent, 0);
            at += sent;
            size -= static_cast<size_t>(sent);
        }
    }
    bool read_all(void* data, size_t size) {
        char* at = static_cast<char*>(data);
        while (size > 0) {
            const ssize_t got = ::recv(fd_, at, size, 0);
            if (got <= 0) {
                return false;
            }
            at += got;
            size -= static_cast<size_t>(got);
        }
        return true;
    }
    int fd_ = -1;
};

struct LinkRun {
    std::string result;
    std::expected<PendingOpening, RemoteProtoError> pending;
    std::string client_key;
};

// The studio's side of one link: answers the opening with `psk`, then echoes each message
// back with "studio:" in front.
LinkRun run_link(const NoiseKeypair& studio, const std::string& announced_key,
             const std::string& mode, const std::string& secret, const Key32& psk) {
    PythonStandIn client(initiator, testing::fresh_test_folder("noise-client"), {},
                         {announced_key, mode, secret});
    Connection link(client.port());
    LinkRun run{{}, accept_opening(studio.private_key, link.receive()), {}};
    run.client_key = client.text("client_key");
    if (!run.pending) {
        return run;
    }
    std::expected<FinishedOpening, RemoteProtoError> finished = finish_opening(*run.pending, psk);
    if (!finished) {
        ADD_FAILURE() << remote_proto_error_text(finished.error());
        return run;
    }
    link.send(finished->message);
    for (int echoed = 0; echoed < 3 && run.result.empty();) {
        std::vector<uint8_t> frame = link.receive();
        if (frame.empty()) {
            break;  // the client gave up after a failed handshake
        }
        auto opened = session_open_frame(finished->session, frame);
        if (!opened) {
            ADD_FAILURE() << remote_proto_error_text(opened.error());
            break;
        }
        if (auto* message = std::get_if<std::vector<uint8_t>>(&*opened)) {
            std::vector<uint8_t> answer{'s', 't', 'u', 'd', 'i', 'o', ':'};
            answer.insert(answer.end(), message->begin(), message->end());
            const auto frames = session_seal_message(finished->session, answer);
            for (const std::vector<uint8_t>& out : *frames) {
                link.send(out);
            }
            ++echoed;
        }
    }
    tandra::poll_until([&] { return std::filesystem::exists(client.folder() / "result"); });
    run.result = client.text("result");
    return run;
}

TEST(NoiseWithAnotherImplementation, PairOpeningWithTheCodeAsTypedCarriesMessagesBothWays) {
    const NoiseKeypair studio = generate_noise_keypair();
    const LinkRun run = run_link(studio, hex_lower(studio.public_key), "pair", "abcd-2345",
                             pairing_psk("ABCD2345"));
    ASSERT_TRUE(run.pending) << remote_proto_error_text(run.pending.error());
    EXPECT_EQ(run.pending->opening, (Opening{1, OpeningMode::pair, "dissononce"}));
    EXPECT_EQ(hex_lower(run.pending->client_key), run.client_key);
    EXPECT_EQ(run.result, "message 2: 55 payload {\"v\":1}\necho ok");
}

TEST(NoiseWithAnotherImplementation, PairedOpeningWithTheDeviceToken) {
    const NoiseKeypair studio = generate_noise_keypair();
    const std::string token(64, 'c');
    const LinkRun run = run_link(studio, hex_lower(studio.public_key), "paired", token,
                             *hex_to_key32(token));
    ASSERT_TRUE(run.pending) << remote_proto_error_text(run.pending.error());
    EXPECT_EQ(run.pending->opening.mode, OpeningMode::paired);
    EXPECT_EQ(run.result, "message 2: 55 payload {\"v\":1}\necho ok");
}

TEST(NoiseWithAnotherImplementation, AWrongPreSharedKeyFailsAtTheClient) {
    const NoiseKeypair studio = generate_noise_keypair();
    const LinkRun run = run_link(studio, hex_lower(studio.public_key), "pair", "ABCD2346",
                             pairing_psk("ABCD2345"));
    ASSERT_TRUE(run.pending) << "the studio cannot tell a wrong code at message 1";
    EXPECT_EQ(run.result, "handshake failed");
}

TEST(NoiseWithAnotherImplementation, AClientWithAnotherStudioKeyFailsAtTheStudio) {
    const NoiseKeypair studio = generate_noise_keypair();
    const NoiseKeypair other = generate_noise_keypair();
    const LinkRun run = run_link(studio, hex_lower(other.public_key), "pair", "ABCD2345",
                             pairing_psk("ABCD2345"));
    ASSERT_FALSE(run.pending);
    EXPECT_EQ(run.pending.error().kind, RemoteProtoError::Kind::handshake);
    EXPECT_TRUE(remote_proto_error_text(run.pending.error())
                    .starts_with("the secure handshake failed ("));
}

}  // namespace
}  // namespace tandra::control
