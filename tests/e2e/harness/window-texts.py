"""Prints, as JSON, the texts a process shows in each of its top-level windows, read through
the accessibility bus the way a screen reader reads them: [{"role", "name", "texts"}]."""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# Deep enough for a dialog's label; a web page's tree is not walked.
DEEPEST = 12
TEXT_ROLES = {"label", "text"}


def texts_under(node, depth=0):
    if depth > DEEPEST:
        return []
    try:
        role = node.get_role_name()
        name = node.get_name()
        count = node.get_child_count()
    except GLib.Error:
        return []  # gone meanwhile
    if role == "document web":
        return []
    found = [name] if role in TEXT_ROLES and name else []
    for index in range(count):
        child = node.get_child_at_index(index)
        if child is not None:
            found += texts_under(child, depth + 1)
    return found


def windows_of(pid):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(index)
        if application is None or application.get_process_id() != pid:
            continue
        for window_index in range(application.get_child_count()):
            window = application.get_child_at_index(window_index)
            if window is not None:
                yield {"role": window.get_role_name(), "name": window.get_name(),
                       "texts": texts_under(window)}


print(json.dumps(list(windows_of(int(sys.argv[1])))))
