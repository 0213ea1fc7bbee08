# A client of the control ports for the server tests (python3-websockets), one run per case:
#   control_peer.py open URL CA_FILE|- SUBPROTOCOLS|- TEXT...
#     opens URL (TLS trusting CA_FILE, the name not checked: the certificate names the studio's
#     .local name), prints {"subprotocol": ...} and the greeting, then sends each TEXT ("binary:"
#     and hex for a binary message) and prints each text the server sends until it has one per
#     TEXT (a TEXT starting with "quiet:" is sent without waiting for an answer; "read:" sends
#     nothing and prints the next text the server sends), then closes.
#   control_peer.py refused URL CA_FILE|- [HEADER=VALUE ...]
#     sends the upgrade request itself and prints {"status": ..., "body": ...}.
import asyncio, base64, http.client, json, os, ssl, sys, urllib.parse
import websockets

def say(value):
    print(json.dumps(value, ensure_ascii=False), flush=True)

def tls(ca_file):
    context = ssl.create_default_context(cafile=ca_file)
    context.check_hostname = False
    return context

async def open_session(url, ca_file, offered, texts):
    try:
        ws = await websockets.connect(
            url, ssl=tls(ca_file) if url.startswith("wss:") else None, open_timeout=20,
            subprotocols=None if offered == "-" else offered.split(","))
    except websockets.exceptions.InvalidStatusCode as refusal:
        say({"refused": refusal.status_code})
        return
    say({"subprotocol": ws.subprotocol})
    say({"hello": json.loads(await asyncio.wait_for(ws.recv(), 20))})
    for text in texts:
        if text == "read:":
            say({"got": await asyncio.wait_for(ws.recv(), 20)})
            continue
        quiet = text.startswith("quiet:")
        if quiet:
            text = text[len("quiet:"):]
        if text.startswith("binary:"):
            await ws.send(bytes.fromhex(text[len("binary:"):]))
        else:
            await ws.send(text)
        if not quiet:
            say({"got": await asyncio.wait_for(ws.recv(), 20)})
    await ws.close()

def refused(url, ca_file, headers):
    parts = urllib.parse.urlsplit(url)
    if parts.scheme == "wss":
        connection = http.client.HTTPSConnection(parts.hostname, parts.port, timeout=20,
                                                 context=tls(ca_file))
    else:
        connection = http.client.HTTPConnection(parts.hostname, parts.port, timeout=20)
    target = parts.path or "/"
    if parts.query:
        target += "?" + parts.query
    sent = {"Upgrade": "websocket", "Connection": "Upgrade", "Sec-WebSocket-Version": "13",
            "Sec-WebSocket-Key": base64.b64encode(os.urandom(16)).decode()}
    for item in headers:
        name, value = item.split("=", 1)
        sent[name] = value
    connection.request("GET", target, headers=sent)
    answer = connection.getresponse()
    say({"status": answer.status, "body": answer.read().decode()})

if sys.argv[1] == "open":
    asyncio.run(open_session(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]))
else:
    refused(sys.argv[2], sys.argv[3], sys.argv[4:])
