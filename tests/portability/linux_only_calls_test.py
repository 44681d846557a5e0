"""Linux-only calls and headers stay in files named *_linux.*, behind functions that a macOS
build gives its own version of. The GTK backends' own folders (src/shell/gtk/, src/shell/gtk4/)
are desktop-specific as a whole and are left out; what they share (src/shell/linux/, src/shell/glib/,
src/shell/webkitgtk/) is checked like the rest."""

import pathlib
import re
import sys

source = pathlib.Path(sys.argv[1])
backends = re.compile(r"^shell/gtk4?/")

# Headers and calls of Linux (or of its C library) that macOS does not offer.
linux_only = re.compile(
    r"#include\s*<(linux/[^>]+|sys/(epoll|eventfd|signalfd|timerfd|inotify|prctl|syscall|sendfile"
    r"|sysmacros|fanotify|personality)\.h)>"
    r"|\b(eventfd|pidfd_\w+|ppoll|pipe2|accept4|dup3|renameat2|closefrom|close_range|prctl"
    r"|epoll_\w+|memfd_create|getrandom|syscall|signalfd|timerfd_\w+|inotify_\w+|sigabbrev_np"
    r"|sigdescr_np|posix_spawn_file_actions_addclosefrom_np|secure_getenv|pthread_getattr_np"
    r"|gettid)\s*\("
    r"|\b(O_PATH|O_TMPFILE|SYS_\w+)\b"
    r'|"/proc/'
)
# A comment may name them; only code counts.
comment = re.compile(r"^\s*//.*$|\s//\s.*$")

findings = []
for path in sorted(source.rglob("*")):
    relative = path.relative_to(source).as_posix()
    if path.suffix not in (".cpp", ".h") or backends.match(relative):
        continue
    if path.stem.endswith("_linux"):
        continue
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        match = linux_only.search(comment.sub("", line))
        if match:
            findings.append(f"src/{relative}:{number}: {match.group(0)}")

for finding in findings:
    print(finding)
sys.exit(1 if findings else 0)
