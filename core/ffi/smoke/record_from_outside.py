"""A host program the build did not make: Debian's Python loads libtandra_core.so from the build
tree through ctypes and records one second of a new collection's program into FOLDER/take.mkv.

  /usr/bin/python3 record_from_outside.py LIBRARY FOLDER

The core finds the software encoder program on its own (beside the library: this program's folder
holds none). Prints each answer; exits 1 naming the first that is wrong."""
import ctypes
import json
import os
import sys
import time

HANG_LIMIT = 120  # seconds: only a hang takes this long for one second of recording


def main(library_path, folder):
    core_lib = ctypes.CDLL(library_path)
    core_lib.core_open.restype = ctypes.c_void_p
    core_lib.core_open.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
    core_lib.core_close.argtypes = [ctypes.c_void_p]
    core_lib.core_renderer_new.restype = ctypes.c_void_p
    core_lib.core_renderer_new.argtypes = [ctypes.c_void_p]
    core_lib.core_renderer_free.argtypes = [ctypes.c_void_p]
    core_lib.core_renderer_want.restype = ctypes.c_int32
    core_lib.core_renderer_want.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int32,
                                            ctypes.c_uint32, ctypes.c_uint32]
    core_lib.core_free_string.argtypes = [ctypes.c_void_p]
    for name, arguments in (('core_record_start', [ctypes.c_void_p, ctypes.c_void_p,
                                                   ctypes.c_char_p]),
                            ('core_record_status', [ctypes.c_void_p]),
                            ('core_record_stop', [ctypes.c_void_p])):
        getattr(core_lib, name).restype = ctypes.c_void_p
        getattr(core_lib, name).argtypes = arguments

    def answer(pointer):
        text = ctypes.string_at(pointer).decode() if pointer else 'null'
        core_lib.core_free_string(pointer)
        return json.loads(text)

    core = core_lib.core_open(None, None)
    if not core:
        return 'core_open(null) failed'
    renderer = core_lib.core_renderer_new(None)
    try:
        wanted = core_lib.core_renderer_want(renderer, core, 0, 320, 180)
        if wanted < 0:
            return f'core_renderer_want answered {wanted}'
        settings = {'path': os.path.join(folder, 'take.mkv'), 'encoder': 'x264',
                    'width': 320, 'height': 180}
        started = answer(core_lib.core_record_start(core, renderer, json.dumps(settings).encode()))
        print('start:', json.dumps(started), flush=True)
        if started.get('ok') is not True:
            return 'the recording did not start'
        deadline = time.monotonic() + HANG_LIMIT
        status = None
        while time.monotonic() < deadline:
            status = answer(core_lib.core_record_status(core))
            if status and status.get('frames', 0) >= 60:
                break
            time.sleep(0.05)
        print('status:', json.dumps(status), flush=True)
        stopped = answer(core_lib.core_record_stop(core))
        print('stop:', json.dumps(stopped), flush=True)
        if not status or status.get('frames', 0) < 60:
            return 'the recording took no second of pictures'
        if stopped.get('error') is not None:
            return 'the recording stopped with an error'
        return None
    finally:
        core_lib.core_renderer_free(renderer)
        core_lib.core_close(core)


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    failure = main(sys.argv[1], sys.argv[2])
    if failure:
        print('record_from_outside:', failure, file=sys.stderr)
        sys.exit(1)
