"""Checks the icon files and the filled-in packaging templates that the platforms read.

Usage: check_packaging_files.py ICONS_DIR DESKTOP_ENTRY INFO_PLIST ENTITLEMENTS DESKTOP_FILE_VALIDATE
"""

import configparser
import plistlib
import struct
import subprocess
import sys
from pathlib import Path

NAME = "Orvanta Captions Corvel Preview"
PROGRAM = "orvanta-captions-corvel-preview"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def png_size(path):
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", data[16:24])


def icns_types(path):
    """The element types of an ICNS file, or None when its lengths do not add up."""
    data = path.read_bytes()
    if data[:4] != b"icns" or struct.unpack(">I", data[4:8])[0] != len(data):
        return None
    types, at = set(), 8
    while at < len(data):
        kind, length = data[at : at + 4], struct.unpack(">I", data[at + 4 : at + 8])[0]
        if length < 8 or at + length > len(data):
            return None
        types.add(kind.decode("ascii"))
        at += length
    return types


def ico_sizes(path):
    """The square sizes an ICO file holds, or None when its directory is not sound."""
    data = path.read_bytes()
    reserved, kind, count = struct.unpack("<HHH", data[:6])
    if reserved != 0 or kind != 1 or count == 0:
        return None
    sizes = set()
    for index in range(count):
        width, height, _, _, _, _, length, offset = struct.unpack(
            "<BBBBHHII", data[6 + 16 * index : 22 + 16 * index])
        if width != height or offset + length > len(data):
            return None
        sizes.add(width or 256)  # 0 stands for 256
    return sizes


def check_icons(icons):
    check(png_size(icons / "icon.png") == (512, 512), "icon.png is not a 512 x 512 PNG")
    types = icns_types(icons / "icon.icns")
    # 16, 32, 128, 256 and 512 px, from which macOS picks for the Finder and the Dock
    check(types is not None and {"is32", "il32", "it32", "ic08", "ic09"} <= types,
          f"icon.icns is not an ICNS file with 16 to 512 px images: {types}")
    sizes = ico_sizes(icons / "icon.ico")
    check(sizes is not None and {16, 32, 48, 256} <= sizes, f"icon.ico sizes: {sizes}")
    for size in (48, 128, 256, 512):
        png = icons / f"hicolor/{size}x{size}/apps/{PROGRAM}.png"
        check(png.is_file() and png_size(png) == (size, size), f"{png} is not a {size} px PNG")


def check_desktop_entry(entry, validate):
    result = subprocess.run([validate, str(entry)], capture_output=True, text=True)
    check(result.returncode == 0 and not (result.stdout + result.stderr).strip(),
          f"desktop-file-validate: {result.stdout}{result.stderr}")
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(entry, encoding="utf-8")
    keys = dict(parser["Desktop Entry"])
    expected = {
        "Type": "Application",
        "Name": NAME,
        "Exec": PROGRAM,
        "Icon": PROGRAM,
        "Terminal": "false",
        # GTK's window class for the program name set by g_set_prgname
        "StartupWMClass": "Orvanta-captions-corvel-preview",
    }
    check({key: keys.get(key) for key in expected} == expected, f"desktop entry: {keys}")


def check_plists(info_plist, entitlements):
    info = plistlib.loads(info_plist.read_bytes())
    expected = {
        "CFBundleName": NAME,
        "CFBundleIdentifier": "app.orvanta.captions.corvel",
        "CFBundleShortVersionString": "0.1.3",
        "CFBundleIconFile": "icon.icns",
        "CFBundlePackageType": "APPL",
    }
    check({key: info.get(key) for key in expected} == expected, f"Info.plist: {info}")
    granted = plistlib.loads(entitlements.read_bytes())
    check(granted == {"com.apple.security.device.audio-input": True},
          f"entitlements: {granted}")


def main(icons, entry, info_plist, entitlements, validate):
    check_icons(Path(icons))
    check_desktop_entry(Path(entry), validate)
    check_plists(Path(info_plist), Path(entitlements))
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
