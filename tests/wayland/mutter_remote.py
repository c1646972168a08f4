#!/usr/bin/env python3
"""The window tests' input and pictures of a headless mutter, through its RemoteDesktop and
ScreenCast interfaces on the session bus: one remote desktop session with a screen cast of the
monitor MONITOR, held for the whole run. Takes the commands of wl_probe.cpp (move, button,
tap-button, wheel, key, chord, type) and

  shot FILE     the monitor's pixels as a PNG file, through PipeWire and GStreamer

and answers each line with "ok" once mutter has taken it, or "error: WHY". Prints "ok" when ready.

Usage: mutter_remote.py MONITOR
"""
import ctypes
import subprocess
import sys

import dbus
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

BUS_NAME_REMOTE = "org.gnome.Mutter.RemoteDesktop"
BUS_NAME_CAST = "org.gnome.Mutter.ScreenCast"
BUTTONS = {"left": 0x110, "right": 0x111, "middle": 0x112}  # the kernel's BTN_LEFT and the rest
WAIT_SECONDS = 10

xkb = ctypes.CDLL("libxkbcommon.so.0")
xkb.xkb_keysym_from_name.restype = ctypes.c_uint32
xkb.xkb_keysym_from_name.argtypes = [ctypes.c_char_p, ctypes.c_int]
xkb.xkb_utf32_to_keysym.restype = ctypes.c_uint32
xkb.xkb_utf32_to_keysym.argtypes = [ctypes.c_uint32]


class Remote:
    def __init__(self, monitor):
        DBusGMainLoop(set_as_default=True)
        self.bus = dbus.SessionBus()
        remote = self.bus.get_object(BUS_NAME_REMOTE, "/org/gnome/Mutter/RemoteDesktop")
        session_path = dbus.Interface(remote, BUS_NAME_REMOTE).CreateSession()
        self.session = dbus.Interface(self.bus.get_object(BUS_NAME_REMOTE, session_path), BUS_NAME_REMOTE + ".Session")
        session_id = self.bus.get_object(BUS_NAME_REMOTE, session_path).Get(
            BUS_NAME_REMOTE + ".Session", "SessionId", dbus_interface="org.freedesktop.DBus.Properties")
        cast = dbus.Interface(self.bus.get_object(BUS_NAME_CAST, "/org/gnome/Mutter/ScreenCast"), BUS_NAME_CAST)
        cast_path = cast.CreateSession({"remote-desktop-session-id": session_id})
        cast_session = dbus.Interface(self.bus.get_object(BUS_NAME_CAST, cast_path), BUS_NAME_CAST + ".Session")
        # The pointer is drawn into no picture: the cursor mode "hidden".
        self.stream = cast_session.RecordMonitor(monitor, {"cursor-mode": dbus.UInt32(0)})
        self.node = None
        self.bus.add_signal_receiver(self.stream_added, "PipeWireStreamAdded", BUS_NAME_CAST + ".Stream",
                                     path=self.stream)
        self.session.Start()
        self.wait_for(lambda: self.node is not None, "the screen cast's PipeWire stream")
        # mutter adds the session's keyboard and pointer to the seat at their first use: before
        # the first window, so that none of its input is lost while they come.
        self.key(xkb.xkb_keysym_from_name(b"Shift_L", 0), True)
        self.key(xkb.xkb_keysym_from_name(b"Shift_L", 0), False)
        self.session.NotifyPointerMotionAbsolute(self.stream, 0.0, 0.0)
        self.settle()

    def stream_added(self, node):
        self.node = int(node)

    def wait_for(self, condition, what):
        context = GLib.MainContext.default()
        deadline = GLib.get_monotonic_time() + WAIT_SECONDS * 1000000
        while not condition():
            if GLib.get_monotonic_time() > deadline:
                raise RuntimeError("expected " + what + " within %d s" % WAIT_SECONDS)
            context.iteration(True)

    def settle(self):
        # A call that mutter answers after all the notifications before it.
        self.bus.get_object(BUS_NAME_REMOTE, "/org/gnome/Mutter/RemoteDesktop").Get(
            BUS_NAME_REMOTE, "SupportedDeviceTypes", dbus_interface="org.freedesktop.DBus.Properties")

    def key(self, keysym, down):
        self.session.NotifyKeyboardKeysym(dbus.UInt32(keysym), down)

    def run(self, words):
        command, arguments = words[0], words[1:]
        if command == "move" and len(arguments) == 4:
            self.session.NotifyPointerMotionAbsolute(self.stream, float(arguments[0]), float(arguments[1]))
        elif command in ("button", "tap-button") and arguments and arguments[0] in BUTTONS:
            button = BUTTONS[arguments[0]]
            states = [True, False] if command == "tap-button" else [{"down": True, "up": False}[arguments[1]]]
            for state in states:
                self.session.NotifyPointerButton(button, state)
        elif command == "wheel" and len(arguments) == 1:
            self.session.NotifyPointerAxisDiscrete(dbus.UInt32(0), dbus.Int32(int(arguments[0])))
        elif command in ("key", "chord") and arguments:
            names = arguments[:1] if command == "key" else arguments
            keysyms = [xkb.xkb_keysym_from_name(name.encode(), 0) for name in names]
            if 0 in keysyms:
                return "no key types " + " ".join(names)
            if command == "key":
                self.key(keysyms[0], {"down": True, "up": False}[arguments[1]])
            else:
                for keysym in keysyms:
                    self.key(keysym, True)
                for keysym in reversed(keysyms):
                    self.key(keysym, False)
        elif command == "type":
            for character in " ".join(arguments):
                keysym = xkb.xkb_utf32_to_keysym(ord(character))
                self.key(keysym, True)
                self.key(keysym, False)
        elif command == "shot" and len(arguments) == 1:
            subprocess.run(["gst-launch-1.0", "-q", "pipewiresrc", "path=%d" % self.node, "num-buffers=1", "!",
                            "videoconvert", "!", "pngenc", "!", "filesink", "location=" + arguments[0]],
                           check=True, timeout=WAIT_SECONDS, stdout=subprocess.DEVNULL)
        else:
            return "unknown command: " + " ".join(words)
        self.settle()
        return ""


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    try:
        remote = Remote(sys.argv[1])
    except (dbus.DBusException, RuntimeError) as error:
        sys.exit("mutter_remote.py: " + str(error))
    print("ok", flush=True)
    for line in sys.stdin:
        words = line.split(" ") if line.startswith("type ") else line.split()
        if line.startswith("type "):
            words = ["type", line[len("type "):].rstrip("\n")]
        try:
            failure = remote.run(words) if words else "an empty command"
        except (dbus.DBusException, subprocess.SubprocessError, KeyError, ValueError) as error:
            failure = str(error)
        print("ok" if not failure else "error: " + failure, flush=True)


if __name__ == "__main__":
    main()
