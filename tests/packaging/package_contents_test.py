"""Checks the Debian package's control fields and the files it installs.

Usage: package_contents_test.py PACKAGE VERSION ARCHITECTURE APPSTREAMCLI LIBRARY_PACKAGE...

LIBRARY_PACKAGE: the Debian packages of the libraries the program links, which Depends must
name (ICU, and the window shell's GTK and WebKitGTK).
"""

import gzip
import io
import re
import subprocess
import sys
import tarfile
import tempfile

PROGRAM = "orvanta-captions-corvel-preview"
SHARE = f"usr/share/{PROGRAM}"
RUNTIME = f"{SHARE}/runtime"
DOC = f"usr/share/doc/{PROGRAM}"
NODE = "/usr/bin/node"
ICON_SIZES = (16, 24, 32, 48, 128, 256, 512)
METAINFO = "usr/share/metainfo/app.orvanta.captions.corvel.metainfo.xml"
# The first Node.js with --import, which the service is started with.
NODEJS_DEPENDENCY = "nodejs (>= 18.18.0)"

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def field(package, name):
    return subprocess.run(["dpkg-deb", "--field", package, name],
                          check=True, capture_output=True, text=True).stdout.rstrip("\n")


def dependency_names(depends):
    """Package names in a Depends field, alternatives included, versions left out."""
    return {re.split(r"[\s(:]", alternative.strip(), maxsplit=1)[0]
            for clause in depends.split(",") for alternative in clause.split("|")}


def check_fields(package, version, architecture, library_packages):
    check(field(package, "Package") == PROGRAM, "Package is the program's name")
    check(field(package, "Version") == version, f"Version is {version}")
    check(field(package, "Architecture") == architecture, f"Architecture is {architecture}")
    check(re.fullmatch(r"[^<>]+ <[^@<>\s]+@[^@<>\s]+>", field(package, "Maintainer")),
          "Maintainer is a name and an address")
    summary, _, long_part = field(package, "Description").partition("\n")
    check(summary.strip(), "Description has a summary")
    check(long_part.strip(), "Description has a long part")
    depends = field(package, "Depends")
    missing = {*library_packages, "nodejs", "xdg-utils"} - dependency_names(depends)
    check(not missing, f"Depends names {sorted(missing)}; it reads: {depends}")
    check(NODEJS_DEPENDENCY in [clause.strip() for clause in depends.split(",")],
          f"Depends asks for {NODEJS_DEPENDENCY}; it reads: {depends}")


def files_of(package):
    tar_bytes = subprocess.run(["dpkg-deb", "--fsys-tarfile", package],
                               check=True, capture_output=True).stdout
    archive = tarfile.open(fileobj=io.BytesIO(tar_bytes))
    return archive, {member.name.removeprefix("./").rstrip("/"): member
                     for member in archive.getmembers()}


def check_files(archive, members):
    def regular(path, mode):
        member = members.get(path)
        check(member is not None and member.isfile() and member.mode == mode,
              f"{path} is a regular file with mode {mode:o}")

    regular(f"usr/bin/{PROGRAM}", 0o755)
    for path in ("desktop-runtime.mjs", "scripts/desktop-service.mjs", "dist/index.html"):
        regular(f"{RUNTIME}/{path}", 0o644)
    node = members.get(f"{RUNTIME}/node")
    check(node is not None and node.issym() and node.linkname == NODE,
          f"{RUNTIME}/node is a link to {NODE}, the nodejs package's program")
    regular(f"usr/share/applications/{PROGRAM}.desktop", 0o644)
    for size in ICON_SIZES:
        regular(f"usr/share/icons/hicolor/{size}x{size}/apps/{PROGRAM}.png", 0o644)
    regular(f"usr/share/icons/hicolor/scalable/apps/{PROGRAM}.svg", 0o644)
    regular(METAINFO, 0o644)
    regular(f"usr/share/man/man1/{PROGRAM}.1.gz", 0o644)
    regular(f"{DOC}/copyright", 0o644)
    regular(f"{DOC}/changelog.gz", 0o644)

    for path, member in members.items():
        check(path in (".", "usr") or path.startswith("usr/"), f"{path} is under /usr")
        check(member.uname == "root" and member.gname == "root", f"{path} belongs to root")
        if not member.issym():
            check(not member.mode & 0o022, f"{path} is writable by its owner only")
        if member.isdir():
            check(member.mode == 0o755, f"folder {path} has mode 755")


def check_changelog(archive, members, version):
    changelog = gzip.decompress(archive.extractfile(members[f"{DOC}/changelog.gz"]).read())
    top = changelog.decode().splitlines()[0]
    check(top.startswith(f"{PROGRAM} ({version}) "),
          f"the changelog's newest entry is version {version}: {top}")


def check_metainfo(archive, members, appstreamcli):
    """The software centre's description passes AppStream's own check (offline: the
    screenshot's address is not fetched)."""
    with tempfile.NamedTemporaryFile(suffix=".metainfo.xml") as metainfo:
        metainfo.write(archive.extractfile(members[METAINFO]).read())
        metainfo.flush()
        validation = subprocess.run([appstreamcli, "validate", "--no-net", "--pedantic", metainfo.name],
                                    capture_output=True, text=True)
    check(validation.returncode == 0, f"appstreamcli validate: {validation.stdout}{validation.stderr}")
    text = archive.extractfile(members[METAINFO]).read().decode()
    check(f"<launchable type=\"desktop-id\">{PROGRAM}.desktop</launchable>" in text,
          "the metainfo launches the desktop entry")
    check("<screenshot type=\"default\">" in text, "the metainfo shows a screenshot")


def check_installed_size(package, members):
    """Installed-Size counts a link as a link, not as the file it points to."""
    upper_bound = sum(member.size // 1024 + 4 for member in members.values())
    installed = int(field(package, "Installed-Size"))
    check(0 < installed <= upper_bound,
          f"Installed-Size {installed} KiB is at most {upper_bound} KiB, what the files take")


def main(package, version, architecture, appstreamcli, *library_packages):
    check_fields(package, version, architecture, library_packages)
    archive, members = files_of(package)
    check_files(archive, members)
    if METAINFO in members:
        check_metainfo(archive, members, appstreamcli)
    if f"{DOC}/changelog.gz" in members:
        check_changelog(archive, members, version)
    check_installed_size(package, members)
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
