#pragma once
// A small RTMP server for the push tests: it takes the connection and the stream's creation,
// then answers the publish request as its mode says: "badname" refuses it with
// "NetStream.Publish.BadName" (a stream key in use), "stall" accepts it and never reads again.

#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>

#include "test_peers.h"

namespace tandra::output::stream::test {

inline constexpr std::string_view rtmp_server_script = R"(import socket, struct, sys, time
port = int(sys.argv[1])
mode = sys.argv[2]
def amf_str(s):
    b = s.encode(); return b'\x02' + struct.pack('>H', len(b)) + b
def amf_num(n): return b'\x00' + struct.pack('>d', n)
def amf_obj(d):
    out = b'\x03'
    for k, v in d.items():
        kb = k.encode(); out += struct.pack('>H', len(kb)) + kb + v
    return out + b'\x00\x00\x09'
def read_exact(c, n):
    data = b''
    while len(data) < n:
        part = c.recv(n - len(data))
        if not part: raise EOFError
        data += part
    return data
def send_message(c, csid, type_id, stream_id, payload):
    header = bytes([csid]) + b'\x00\x00\x00' + struct.pack('>I', len(payload))[1:] + bytes([type_id]) + struct.pack('<I', stream_id)
    out = header + payload[:128]
    rest = payload[128:]
    while rest:
        out += bytes([0xC0 | csid]) + rest[:128]; rest = rest[128:]
    c.sendall(out)
def amf_read(p, i):
    t = p[i]; i += 1
    if t == 0: return struct.unpack('>d', p[i:i+8])[0], i + 8
    if t == 1: return p[i] != 0, i + 1
    if t == 2:
        n = struct.unpack('>H', p[i:i+2])[0]; return p[i+2:i+2+n].decode('utf-8', 'replace'), i + 2 + n
    if t == 5: return None, i
    if t == 3:
        d = {}
        while True:
            n = struct.unpack('>H', p[i:i+2])[0]; i += 2
            if n == 0 and p[i] == 9: return d, i + 1
            k = p[i:i+n].decode(); i += n
            d[k], i = amf_read(p, i)
    raise ValueError(t)
def serve(c):
    c0c1 = read_exact(c, 1537)
    c.sendall(b'\x03' + bytes(1536) + c0c1[1:])
    read_exact(c, 1536)
    chunk = 128; prev = {}; partial = {}
    while True:
        b0 = read_exact(c, 1)[0]; fmt = b0 >> 6; csid = b0 & 0x3f
        if csid == 0: csid = 64 + read_exact(c, 1)[0]
        elif csid == 1: x = read_exact(c, 2); csid = 64 + x[0] + 256 * x[1]
        h = dict(prev.get(csid, {'ts': 0, 'len': 0, 'type': 0, 'sid': 0}))
        if fmt <= 2: ts = int.from_bytes(read_exact(c, 3), 'big')
        if fmt <= 1:
            h['len'] = int.from_bytes(read_exact(c, 3), 'big'); h['type'] = read_exact(c, 1)[0]
        if fmt == 0: h['sid'] = struct.unpack('<I', read_exact(c, 4))[0]
        if fmt <= 2 and ts == 0xFFFFFF: read_exact(c, 4)
        prev[csid] = h
        buf = partial.get(csid, b'')
        buf += read_exact(c, min(chunk, h['len'] - len(buf)))
        if len(buf) < h['len']: partial[csid] = buf; continue
        partial[csid] = b''
        if h['type'] == 1: chunk = struct.unpack('>I', buf[:4])[0] & 0x7fffffff; continue
        if h['type'] != 20: continue
        name, i = amf_read(buf, 0); tid, i = amf_read(buf, i)
        if name == 'connect':
            send_message(c, 3, 20, 0, amf_str('_result') + amf_num(tid) + amf_obj({'fmsVer': amf_str('FMS/3,0,1,123')}) + amf_obj({'level': amf_str('status'), 'code': amf_str('NetConnection.Connect.Success'), 'description': amf_str('Connection succeeded.')}))
        elif name == 'createStream':
            send_message(c, 3, 20, 0, amf_str('_result') + amf_num(tid) + b'\x05' + amf_num(1))
        elif name == 'publish' and mode == 'stall':
            send_message(c, 5, 20, 1, amf_str('onStatus') + amf_num(0) + b'\x05' + amf_obj({'level': amf_str('status'), 'code': amf_str('NetStream.Publish.Start'), 'description': amf_str('Publishing.')}))
            while True:
                time.sleep(3600)
        elif name == 'publish':
            send_message(c, 5, 20, 1, amf_str('onStatus') + amf_num(0) + b'\x05' + amf_obj({'level': amf_str('error'), 'code': amf_str('NetStream.Publish.BadName'), 'description': amf_str('Stream already publishing')}))
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
# A small receive buffer, taken over by the accepted connections: a server that stops reading
# stalls its client soon.
s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 8192)
s.bind(('127.0.0.1', port)); s.listen(8)
while True:
    c, _ = s.accept()
    try: serve(c)
    except (EOFError, OSError, ValueError): pass
    c.close()
)";

struct ScriptedRtmpServer {
    TempFolder folder;
    uint16_t port = 0;
    Child process;
    void start(const std::string& mode) {
        ASSERT_EQ(::access("/usr/bin/python3", X_OK), 0) << "python3 is missing";
        std::ofstream(folder.path / "rtmp_server.py") << rtmp_server_script;
        port = free_tcp_port();
        process = spawn({"/usr/bin/python3", (folder.path / "rtmp_server.py").string(),
                         std::to_string(port), mode},
                        std::nullopt, folder.path / "stderr.log");
        ASSERT_TRUE(wait_for_tcp(port)) << "the RTMP test server didn't listen";
    }
};

}  // namespace tandra::output::stream::test
