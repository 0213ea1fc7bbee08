# The independent MessagePack side (python3-msgpack): msgpack_peer.py pack JSON prints the hex of
# the value packed; msgpack_peer.py unpack HEX prints the value unpacked as compact JSON with
# sorted keys, or {"refused": true} when the reader refuses it.
import json, sys
import msgpack

if sys.argv[1] == "pack":
    print(msgpack.packb(json.loads(sys.argv[2]), use_bin_type=True).hex(), flush=True)
else:
    try:
        value = msgpack.unpackb(bytes.fromhex(sys.argv[2]), raw=False, strict_map_key=True)
        print(json.dumps(value, sort_keys=True, separators=(",", ":"), ensure_ascii=False), flush=True)
    except Exception:
        print(json.dumps({"refused": True}), flush=True)
