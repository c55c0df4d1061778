#!/usr/bin/python3
"""What the Wayland suite asks kwin and mutter on their session bus.

  compositor_dbus.py kwin-screenshot RAW   the active screen in device pixels, as BGRA rows
                                           without padding in RAW; prints "WIDTH HEIGHT SCALE"
  compositor_dbus.py mutter-scale SCALE    sets mutter's one monitor to SCALE, keeping its mode;
                                           prints "WIDTH HEIGHT SCALE" of the result

Runs with Debian's python3 and python3-dbus; the bus is DBUS_SESSION_BUS_ADDRESS.
"""
import os
import sys
import threading

import dbus


def kwin_screenshot(path):
    bus = dbus.SessionBus()
    screenshot = dbus.Interface(
        bus.get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2"), "org.kde.KWin.ScreenShot2"
    )
    reader, writer = os.pipe()
    chunks = []

    # kwin writes the pixels while the call is under way: read them at the same time, so a full
    # pipe never holds it up.
    def drain():
        while chunk := os.read(reader, 1 << 20):
            chunks.append(chunk)

    thread = threading.Thread(target=drain)
    thread.start()
    try:
        result = screenshot.CaptureActiveScreen(
            {"native-resolution": True}, dbus.types.UnixFd(writer)
        )
    finally:
        os.close(writer)
    thread.join()
    os.close(reader)
    data = b"".join(chunks)
    width, height, stride = int(result["width"]), int(result["height"]), int(result["stride"])
    if len(data) < stride * height or stride < width * 4:
        sys.exit(f"kwin sent {len(data)} bytes for {width} x {height}, stride {stride}")
    with open(path, "wb") as out:
        for row in range(height):
            out.write(data[row * stride : row * stride + width * 4])
    print(width, height, float(result.get("scale", 1.0)))


def mutter_scale(scale):
    bus = dbus.SessionBus()
    config = dbus.Interface(
        bus.get_object("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig"),
        "org.gnome.Mutter.DisplayConfig",
    )
    serial, monitors, _, _ = config.GetCurrentState()
    (connector, _, _, _), modes, _ = monitors[0]
    mode = next(m for m in modes if m[6].get("is-current", False))
    # Method 1: temporary, no confirmation asked.
    config.ApplyMonitorsConfig(
        serial,
        dbus.UInt32(1),
        [(0, 0, dbus.Double(scale), dbus.UInt32(0), True, [(connector, mode[0], {})])],
        {},
    )
    _, monitors, logical, _ = config.GetCurrentState()
    mode = next(m for m in monitors[0][1] if m[6].get("is-current", False))
    print(int(mode[1]), int(mode[2]), float(logical[0][2]))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "kwin-screenshot":
        kwin_screenshot(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "mutter-scale":
        mutter_scale(float(sys.argv[2]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
