"""Reads the calculator's accessibility tree through AT-SPI, as a screen reader does.

usage: accessibility_check.py names          every control named, no two of one role alike
       accessibility_check.py text NAME      the text of the text field named NAME
       accessibility_check.py buttons TITLE  the push buttons of the window titled TITLE
Exits 1 with the faults on standard error; 2 when the program is not on the bus.
"""
import sys
import time

import pyatspi

APP = "Trel kalkulator"
# Roles that only hold or arrange other objects: a screen reader passes through them.
CONTAINERS = {"application", "frame", "filler", "panel", "separator", "popup menu",
              "menu bar", "scroll pane", "viewport", "window", "dialog", "alert", "unknown"}
# Items whose names are the user's data or repeat across menus: unique among their siblings.
ITEMS = {"menu item", "list item"}


def application():
    for _ in range(100):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == APP:
                return app
        time.sleep(0.2)
    print(f"{APP} is not on the accessibility bus", file=sys.stderr)
    sys.exit(2)


def walk(node, path=()):
    try:
        role, name = node.getRoleName(), node.name
    except Exception:  # a popup that went away while it was read
        return
    here = path + (f"{role} {name!r}",)
    yield node, role, name, here
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, here)


def main_window(app):
    for i in range(app.childCount):
        child = app.getChildAtIndex(i)
        if child is not None and child.name == APP and child.getRoleName() == "frame":
            return child
    print("no main window in the tree", file=sys.stderr)
    sys.exit(2)


def check_names(app):
    faults = []
    seen = {}
    controls = 0
    for node, role, name, path in walk(main_window(app)):
        if role in CONTAINERS:
            continue
        controls += 1
        if not name.strip():
            faults.append("no name: " + " > ".join(path))
            continue
        if role in ITEMS:
            key = (role, name, " > ".join(path[:-1]))
        else:
            key = (role, name)
        if key in seen:
            faults.append(f"shared name: {role} {name!r} at {' > '.join(path)} "
                          f"and {' > '.join(seen[key])}")
        else:
            seen[key] = path
    for fault in faults:
        print(fault, file=sys.stderr)
    print(f"{controls} controls read, {len(faults)} fault(s)")
    return 1 if faults else 0


def text_of(app, wanted):
    for node, role, name, _ in walk(main_window(app)):
        if role == "text" and name == wanted:
            text = node.queryText()
            print(text.getText(0, -1))
            return 0
    print(f"no text field named {wanted!r}", file=sys.stderr)
    return 1


def buttons_of(app, title):
    for _ in range(50):
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is None or window.name != title:
                continue
            names = [name for _, role, name, _ in walk(window) if role == "push button"]
            if names:
                print(" ".join(names))
                return 0
        time.sleep(0.2)
    print(f"no window titled {title!r} with buttons", file=sys.stderr)
    return 1


def main():
    app = application()
    mode = sys.argv[1] if len(sys.argv) > 1 else "names"
    if mode == "names":
        return check_names(app)
    if mode == "text":
        return text_of(app, sys.argv[2])
    if mode == "buttons":
        return buttons_of(app, sys.argv[2])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
