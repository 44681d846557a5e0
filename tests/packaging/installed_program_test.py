"""Unpacks the package into a temporary root and runs the program from there: it must find
its resource directory beside its own folder and start the caption service installed with it.

Usage: installed_program_test.py PACKAGE XVFB_RUN DESKTOP_FILE_VALIDATE
"""

import configparser
import json
import os
import signal
import subprocess
import sys
import tempfile
import time
import urllib.request
from pathlib import Path

PROGRAM = "orvanta-captions-corvel-preview"
APP_DATA = "app.orvanta.captions.corvel"
NO_DISPLAY_LINE = "Corvel preview could not start: cannot open display\n"
ICON_SIZES = (48, 128, 256, 512)
# Starting WebKit and Node.js on a busy two-core machine can take long; a deadline this
# generous only matters when something is really wrong.
DEADLINE_SECONDS = 120


def wait_for(condition, what):
    deadline = time.monotonic() + DEADLINE_SECONDS
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError(f"timed out waiting for {what}")


def children(pid):
    found = []
    for stat in Path("/proc").glob("[0-9]*/stat"):
        try:
            fields = stat.read_text().rpartition(")")[2].split()
        except OSError:
            continue  # the process ended meanwhile
        if int(fields[1]) == pid:
            found.append(int(stat.parent.name))
    return found


def command_line(pid):
    try:
        return Path(f"/proc/{pid}/cmdline").read_bytes().decode().split("\0")
    except OSError:
        return []


def executable(pid):
    try:
        return os.readlink(f"/proc/{pid}/exe")
    except OSError:
        return None


def working_directory(pid):
    try:
        return os.readlink(f"/proc/{pid}/cwd")
    except OSError:
        return None


def processes_in(root):
    """Processes working in the root or started from a path inside it."""
    def inside(path):
        return path is not None and Path(path).is_relative_to(root)

    pids = [int(entry.name) for entry in Path("/proc").glob("[0-9]*")]
    return [pid for pid in pids
            if inside(working_directory(pid)) or any(map(inside, command_line(pid)))]


def check_desktop_entry(root, desktop_file_validate):
    entry_path = root / f"usr/share/applications/{PROGRAM}.desktop"
    subprocess.run([desktop_file_validate, entry_path], check=True)
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(entry_path)
    fields = entry["Desktop Entry"]
    assert (root / "usr/bin" / fields["Exec"]).is_file(), f"Exec={fields['Exec']} is in /usr/bin"
    for size in ICON_SIZES:
        icon = root / f"usr/share/icons/hicolor/{size}x{size}/apps/{fields['Icon']}.png"
        assert icon.is_file(), f"Icon={fields['Icon']} has a {size} pixel image"


def check_no_display(program, home):
    environment = {"PATH": os.environ["PATH"], "HOME": str(home)}
    result = subprocess.run([program], env=environment, capture_output=True, text=True,
                            timeout=DEADLINE_SECONDS)
    assert result.returncode != 0, "without a display the program fails"
    assert result.stderr == NO_DISPLAY_LINE, f"standard error without a display: {result.stderr!r}"


def access_token(pid):
    entries = Path(f"/proc/{pid}/environ").read_bytes().split(b"\0")
    token = next(entry for entry in entries if entry.startswith(b"STAGE_ACCESS_TOKEN="))
    return token.split(b"=", 1)[1].decode()


def session_environment(temporary):
    folders = {name: temporary / name for name in ("home", "data", "config", "cache", "run")}
    for folder in folders.values():
        folder.mkdir(mode=0o700)
    return {
        "PATH": os.environ["PATH"],
        "HOME": str(folders["home"]),
        "XDG_DATA_HOME": str(folders["data"]),
        "XDG_CONFIG_HOME": str(folders["config"]),
        "XDG_CACHE_HOME": str(folders["cache"]),
        "XDG_RUNTIME_DIR": str(folders["run"]),
    }


def check_service_runs(root, program, xvfb_run, temporary):
    environment = session_environment(temporary)
    runtime = root / f"usr/share/{PROGRAM}/runtime"
    node = os.path.realpath(runtime / "node")
    connection_file = Path(environment["XDG_DATA_HOME"]) / APP_DATA / "connection.json"
    output = open(temporary / "output.txt", "w")
    session = subprocess.Popen([xvfb_run, "-a", program], env=environment,
                               stdout=output, stderr=subprocess.STDOUT, start_new_session=True)
    try:
        shell = wait_for(lambda: next((pid for pid in children(session.pid)
                                       if executable(pid) == os.path.realpath(program)), None),
                         "the program under xvfb-run")
        # The service renames its process, so it is known by its program and its folder.
        service = wait_for(lambda: next((pid for pid in children(shell)
                                         if executable(pid) == node
                                         and working_directory(pid) == str(runtime)), None),
                           f"the program's child running {node} in {runtime}")
        wait_for(connection_file.exists, f"{connection_file}")
        port = json.loads(connection_file.read_text())["port"]
        # The service lets in only requests with its token, as the program's windows send it.
        request = urllib.request.Request(f"http://127.0.0.1:{port}/",
                                         headers={"Cookie": f"stage_access={access_token(service)}"})
        with urllib.request.urlopen(request, timeout=DEADLINE_SECONDS) as page:
            assert page.read() == (runtime / "dist/index.html").read_bytes(), \
                f"the service on port {port} serves the unpacked presenter page"

        os.kill(shell, signal.SIGTERM)
        status = session.wait(timeout=DEADLINE_SECONDS)
        assert status == 0, f"the program exits 0 after SIGTERM, not {status}"
        left = processes_in(root)
        assert not left, f"processes of the unpacked root still run: {left}"
    finally:
        if session.poll() is None:
            os.killpg(session.pid, signal.SIGKILL)
            session.wait()
        output.close()
        print((temporary / "output.txt").read_text(), end="")


def main(package, xvfb_run, desktop_file_validate):
    with tempfile.TemporaryDirectory(prefix="corvel-package-") as folder:
        temporary = Path(folder).resolve()
        root = temporary / "root"
        subprocess.run(["dpkg", "--extract", package, root], check=True)
        program = root / f"usr/bin/{PROGRAM}"
        check_desktop_entry(root, desktop_file_validate)
        check_no_display(program, temporary)
        check_service_runs(root, program, xvfb_run, temporary)
    print("the unpacked program found its runtime, served its page and quit cleanly")


if __name__ == "__main__":
    main(*sys.argv[1:])
