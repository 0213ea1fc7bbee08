"""A VMC receiver for the tests, on liblo (an OSC implementation of its own): prints "ready PORT"
once listening on 127.0.0.1, then one line "PATH ARG..." per message it receives (the messages
of a bundle in order), and ends after the given number of "/VMC/Ext/Blend/Apply" messages (or a minute)."""
import sys
import time

import liblo

applies_wanted = int(sys.argv[1])
server = liblo.Server(None, liblo.UDP)  # a free port of the system's choosing
applies = 0


def on_message(path, args, types, src):
    global applies
    print(path, types, *[f"{a:.4f}" if isinstance(a, float) else a for a in args], flush=True)
    if path == "/VMC/Ext/Blend/Apply":
        applies += 1


server.add_method(None, None, on_message)
print("ready", server.port, flush=True)
give_up = time.monotonic() + 60  # a hang, not a slow machine, ends here
while applies < applies_wanted and time.monotonic() < give_up:
    server.recv(1000)
