#!/usr/bin/python3
# Reads the running program as a screen reader does: through libatspi on the
# accessibility bus, with the client's cache off so every value is live. It
# prints the tree it finds, checks what a blind or switch-access user relies
# on, and presses buttons and chooses entries through their actions.
#
# usage: atspi_client.py PID RESOURCES_DIR DOCUMENTS_DIR [kiosk]
# With "kiosk", only what a visitor is refused is read: it must be unavailable.
import os
import re
import struct
import subprocess
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

warnings.simplefilter("ignore", DeprecationWarning)

pid = int(sys.argv[1])
resources = sys.argv[2]
documents = sys.argv[3]
kiosk = sys.argv[4:5] == ["kiosk"]
failures = []
R = Atspi.Role
S = Atspi.StateType


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what, flush=True)
    return ok


def wait_for(probe, timeout=8.0):
    end = time.monotonic() + timeout
    while True:
        try:
            value = probe()
        except Exception:  # an object that went away while we looked
            value = None
        if value or time.monotonic() > end:
            return value
        time.sleep(0.05)


def strings():
    table = {}
    with open(os.path.join(resources, "strings.txt"), encoding="latin-1") as f:
        for line in f:
            line = line.rstrip("\n")
            if line and not line.startswith("#") and "\t" in line:
                key, text = line.split("\t", 1)
                table[int(key)] = text
    return table


def slide_constant(name):
    with open(os.path.join(resources, "..", "app", "slides.h")) as f:
        return int(re.search(r"constexpr int16_t %s = (\d+);" % name, f.read()).group(1))


slides = slide_constant("SLIDE_COUNT")
ALTERNATIVES = slide_constant("FIRST_ALTERNATIVE_STRING")


def bitmap_size(res_id):
    with open(os.path.join(resources, "bitmaps", "%d.bmp" % res_id), "rb") as f:
        head = f.read(26)
    width, height = struct.unpack("<ii", head[18:26])
    return width, abs(height)


# ---- Reading the tree -------------------------------------------------------


def children(a):
    out = []
    for i in range(a.get_child_count()):
        c = a.get_child_at_index(i)
        if c is not None:
            out.append(c)
    return out


def walk(a):
    yield a
    for c in children(a):
        yield from walk(c)


def find(root, role=None, name=None, pred=None):
    for a in walk(root):
        try:
            if role is not None and a.get_role() != role:
                continue
            if name is not None and a.get_name() != name:
                continue
            if pred is not None and not pred(a):
                continue
            return a
        except Exception:
            continue
    return None


def interfaces(a):
    return set(a.get_interfaces())


def extents(a):
    e = a.get_extents(Atspi.CoordType.SCREEN)
    return (e.x, e.y, e.width, e.height)


def actions(a):
    if "Action" not in interfaces(a):
        return []
    return [a.get_action_name(i) for i in range(a.get_n_actions())]


def text_of(a):
    if "Text" not in interfaces(a):
        return None
    # Through the interface: PyGObject 3.50 finds the deprecated
    # Accessible.get_text() first.
    return Atspi.Text.get_text(a, 0, Atspi.Text.get_character_count(a))


def has(a, state):
    return a.get_state_set().contains(state)


def press(a, *names):
    """Runs the first of the named actions that the object offers. Without
    one, the object is clicked with the mouse instead, so that what follows
    is still checked."""
    wanted = [n.lower() for n in names]
    for i, n in enumerate(actions(a)):
        if n.lower() in wanted:
            return a.do_action(i)
    check(False, "%s '%s' offers none of %s (it offers %s)" % (a.get_role_name(), a.get_name(), names, actions(a)))
    x, y, w, h = extents(a)
    if w > 0 and h > 0:
        subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1"], check=False)
    return False


def describe(a, depth=0):
    try:
        line = "%s%s '%s'" % ("  " * depth, a.get_role_name(), a.get_name().replace("\n", "\\n"))
        if a.get_description():
            line += " desc='%s'" % a.get_description()
        if "Component" in interfaces(a):
            line += " at %d,%d %dx%d" % extents(a)
        states = [Atspi.StateType(s).value_nick for s in a.get_state_set().get_states()]
        keep = ("checkable", "checked", "selected", "selectable", "showing", "read-only", "sensitive")
        line += " [%s]" % ",".join(s for s in states if s in keep)
        if actions(a):
            line += " actions=%s" % actions(a)
        t = text_of(a)
        if t is not None:
            line += " text=%r" % (t[:70] + ("..." if len(t) > 70 else ""))
        print(line, flush=True)
    except Exception as e:
        print("  " * depth + "(gone: %s)" % e, flush=True)
        return
    for c in children(a):
        describe(c, depth + 1)


# ---- Finding the program ------------------------------------------------------


def the_program():
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        try:
            if app.get_process_id() == pid:
                # Live values only: nothing the client keeps may hide a change.
                app.set_cache_mask(Atspi.Cache.NONE)
                app.clear_cache()
                if app.get_child_count() > 0:
                    return app
        except Exception:
            continue
    return None


app = wait_for(the_program, timeout=15)
if not app:
    print("FAIL: the program (pid %d) never appeared on the accessibility bus" % pid)
    sys.exit(1)
# From Qt 6.8 the program announces its news and lists name their choice
# through Selection (from 6.5); before, a notification shows the news.
qt = tuple(int(n) for n in (app.get_toolkit_version() or "0.0").split(".")[:2])
announces, selects = qt >= (6, 8), qt >= (6, 5)
print("== Qt %s: news by %s" % (app.get_toolkit_version(), "announcement" if announces else "notification"), flush=True)


def selected_names(a):
    if "Selection" not in interfaces(a):
        return []
    return [Atspi.Selection.get_selected_child(a, i).get_name()
            for i in range(Atspi.Selection.get_n_selected_children(a))]
text = strings()
print("== at start", flush=True)
describe(app)

frame = app.get_child_at_index(0)

if kiosk:
    # What shows greyed is unavailable to a reader too, and what a visitor
    # may use is not.
    for role, name, refused in ((R.PUSH_BUTTON, "Exit", True), (R.PUSH_BUTTON, "Next", False),
                                (R.MENU_ITEM, "Exit", True), (R.MENU_ITEM, "Print setup", True)):
        a = wait_for(lambda: find(frame, role, name))
        if check(a is not None, "the kiosk has %s '%s'" % (Atspi.Role(role).value_nick, name)):
            usable = has(a, S.ENABLED) and has(a, S.SENSITIVE)
            check(usable != refused, "%s '%s' is %s" % (a.get_role_name(), name, "unavailable" if refused else "available"))
    if failures:
        print("%d failure(s)" % len(failures))
        sys.exit(1)
    print("what the kiosk refuses is unavailable")
    sys.exit(0)
check(frame.get_role() == R.FRAME and frame.get_name().strip() == "Tarvex Demonstration",
      "the task window is a frame named by its title, not a %s" % frame.get_role_name())

# The keyboard starts on a named control, so a reader speaks it at start.
focused = wait_for(lambda: find(frame, pred=lambda a: has(a, S.FOCUSED)))
check(focused is not None and focused.get_role() == R.PUSH_BUTTON and focused.get_name() == "Next",
      "the keyboard starts on the Next button: %s" % (focused and (focused.get_role_name(), focused.get_name()),))

# ---- The toolbar --------------------------------------------------------------

toolbar = find(frame, R.TOOL_BAR)
if check(toolbar is not None, "the frame holds a tool bar"):
    check(toolbar.get_name() == "Main toolbar", "the tool bar is named 'Main toolbar': %r" % toolbar.get_name())
    fx, fy, fw, fh = extents(frame)
    tx, ty, tw, th = extents(toolbar)
    check((tx, tw, th) == (fx, fw, 37) and fy <= ty < fy + fh,
          "the tool bar spans the client area's width, 37 high: %s in frame %s" % ((tx, ty, tw, th), (fx, fy, fw, fh)))

TOGGLE = (R.TOGGLE_BUTTON, R.CHECK_BOX)
buttons = [
    ("Previous", False), ("Exit", False), ("Next", False),
    ("Info", True), ("Order form", True), ("Questions", True), ("Reviews", True),
]
for name, toggles in buttons:
    b = find(toolbar or frame, name=name, pred=lambda a: a.get_role() in (R.PUSH_BUTTON,) + TOGGLE)
    if not check(b is not None, "a button named '%s'" % name):
        continue
    if toggles:
        check(b.get_role() in TOGGLE, "'%s' is a toggle button or check box, not a %s" % (name, b.get_role_name()))
        check(has(b, S.CHECKABLE) and not has(b, S.CHECKED), "'%s' is checkable and not checked" % name)
        check("toggle" in [n.lower() for n in actions(b)], "'%s' offers Toggle: %s" % (name, actions(b)))
    else:
        check(b.get_role() == R.PUSH_BUTTON, "'%s' is a push button, not a %s" % (name, b.get_role_name()))
        check("press" in [n.lower() for n in actions(b)], "'%s' offers Press: %s" % (name, actions(b)))

# ---- The slide and its caption ------------------------------------------------

image = find(frame, R.IMAGE)
def slide_name(k):
    return "Slide %d of %d" % (k, slides)
if check(image is not None and image.get_name() == slide_name(1), "the slide is an image named %r" % slide_name(1)):
    check(image.get_description() == " ".join([text[500], text[501], text[ALTERNATIVES]]),
          "the slide is described by its caption and what it shows: %r" % image.get_description())
    client = image.get_parent()
    cx, cy, cw, ch = extents(client)
    w, h = bitmap_size(300)
    band = (ch - 43) - 40
    want = (cx + cw // 2 - w // 2, cy + band // 2 + 40 - h // 2, w, h)
    check(extents(image) == want, "the image covers exactly the slide: %s, drawn at %s" % (extents(image), want))
    if toolbar is not None:
        check(extents(image)[1] >= extents(toolbar)[1] + 37, "the image lies below the tool bar")

caption_text = text[500] + "\n" + text[501]
caption = find(frame, pred=lambda a: text_of(a) == caption_text)
if check(caption is not None, "the caption's two lines can be read as text"):
    x, y, w, h = extents(caption)
    cx, cy, cw, ch = extents(caption.get_parent())
    check(h > 0 and y + h <= cy + ch and y > cy + ch // 2, "the caption lies at the bottom: %s" % ((x, y, w, h),))

# ---- A document, opened through its button's action -----------------------------

info = find(frame, name="Info", pred=lambda a: a.get_role() in TOGGLE + (R.PUSH_BUTTON,))
document = None
if info is not None:
    press(info, "Toggle", "Press")
    document = wait_for(lambda: find(frame, R.DOCUMENT_FRAME, "Information about Tarvex "))
    check(document is not None, "toggling Info opens the information sheet")
    check(wait_for(lambda: has(info, S.CHECKED)), "Info is checked while its document is open")
if document is not None:
    print("== with the information sheet open", flush=True)
    describe(document.get_parent())
    if image is not None:
        check(not has(image, S.SHOWING), "the slide does not show while the document lies over it")
    whole = "\n".join(text[i] for i in range(700, 716))
    check(text_of(document) == whole, "the document's Text holds its whole text (%r...)" % (text_of(document) or "")[:40])

    # The caret, as Orca reads a text by it: Down moves it a line, a reader
    # can set it, and each character lies where it is drawn.
    # The X keyboard goes to the program's window, and there to the text.
    for w in subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], capture_output=True,
                            text=True).stdout.split():
        subprocess.run(["xdotool", "windowfocus", "--sync", w], check=False)
    document.grab_focus()
    check(wait_for(lambda: has(document, S.FOCUSED)), "the document's text takes the keyboard")
    caret = document.get_caret_offset()
    subprocess.run(["xdotool", "key", "Down"], check=False)
    second = len(text[700]) + 1
    check(wait_for(lambda: document.get_caret_offset() == second),
          "Down moves the caret to the second line: %d, was %d" % (document.get_caret_offset(), caret))
    fourth = second + 2
    check(document.set_caret_offset(fourth) and wait_for(lambda: document.get_caret_offset() == fourth),
          "SetCaretOffset moves the caret: %d" % document.get_caret_offset())
    dx, dy, dw, dh = extents(document)
    start = whole.index(text[704])
    lefts = []
    for o in range(start, start + 8):
        r = document.get_character_extents(o, Atspi.CoordType.SCREEN)
        lefts.append(r.x)
        check(r.width > 0 and dx <= r.x and r.x + r.width <= dx + dw and dy <= r.y and r.y + r.height <= dy + dh,
              "character %d lies inside the document: %s in %s" % (o, (r.x, r.y, r.width, r.height), (dx, dy, dw, dh)))
        if o == start:
            check(document.get_offset_at_point(r.x + r.width // 2, r.y + r.height // 2, Atspi.CoordType.SCREEN) == o,
                  "the character at its own centre is itself")
    check(lefts == sorted(set(lefts)), "characters run left to right: %s" % lefts)
    line = document.get_text_at_offset(start + 3, Atspi.TextBoundaryType.LINE_START)
    check(line.content == text[704] + "\n" and line.start_offset == start,
          "the line at an offset is the line shown: %r at %d" % (line.content, line.start_offset))
    document.set_caret_offset(0)
    for name in ("Close", "Print"):
        b = find(document.get_parent(), R.PUSH_BUTTON, name)
        if check(b is not None, "the document has a '%s' push button" % name):
            check("press" in [n.lower() for n in actions(b)], "'%s' offers Press: %s" % (name, actions(b)))

    # Every control of the document takes the keyboard, and a reader can
    # give it to each.
    bar = find(document.get_parent(), R.TOOL_BAR)
    check(bar is not None and bar.get_name() == "Document toolbar",
          "the document's tool bar is named 'Document toolbar': %r" % (bar and bar.get_name()))
    stops = [document] + [find(document.get_parent(), role, name) for role, name in
                          ((R.PUSH_BUTTON, "Close"), (R.PUSH_BUTTON, "Print"),
                           (R.COMBO_BOX, "Font size"), (R.COMBO_BOX, "Font family"))]
    for stop, name in zip(stops, ("the text", "Close", "Print", "Font size", "Font family")):
        if not check(stop is not None, "the document has %s" % name):
            continue
        check(has(stop, S.FOCUSABLE), "%s is focusable" % name)
        stop.grab_focus()
        check(wait_for(lambda: has(stop, S.FOCUSED)), "%s takes the keyboard when a reader gives it" % name)

    for name, entries, chosen, choose in (("Font size", ["10", "12", "14", "16", "18", "20", "22", "24"], "10", "14"),
                                          ("Font family", ["Helvetica", "Times", "Courier"], "Helvetica", "Times")):
        combo = find(document.get_parent(), R.COMBO_BOX, name)
        if not check(combo is not None, "a combo box named '%s'" % name):
            continue
        check(actions(combo) != [], "'%s' offers actions" % name)
        items = [a for a in walk(combo) if a.get_role() in (R.LIST_ITEM, R.MENU_ITEM)]
        check([a.get_name() for a in items] == entries, "'%s' holds its entries: %s" % (name, [a.get_name() for a in items]))
        selected = [a.get_name() for a in items if has(a, S.SELECTED)]
        check(selected == [chosen], "'%s' shows '%s' chosen: %s" % (name, chosen, selected))
        check(text_of(combo) == chosen, "'%s' reads as its choice: %r" % (name, text_of(combo)))
        # Orca 48 reads a list's value from the entry its Selection names.
        if selects:
            check(selected_names(combo) == [chosen], "'%s' selects '%s': %s" % (name, chosen, selected_names(combo)))
        target = [a for a in items if a.get_name() == choose]
        if target:
            press(target[0], "Press", "Click", "Activate", "Toggle")
            check(wait_for(lambda: text_of(combo) == choose and has(target[0], S.SELECTED)),
                  "choosing '%s' in '%s' through its action makes it the choice" % (choose, name))
            if selects:
                check(wait_for(lambda: selected_names(combo) == [choose]),
                      "'%s' then selects '%s': %s" % (name, choose, selected_names(combo)))

    # A list says when it drops, and Escape closes it again.
    size = find(document.get_parent(), R.COMBO_BOX, "Font size")
    if size is not None:
        check(has(size, S.COLLAPSED) and not has(size, S.EXPANDED), "'Font size' is collapsed while closed")
        press(size, "ShowMenu")
        check(wait_for(lambda: has(size, S.EXPANDED) and not has(size, S.COLLAPSED)),
              "'Font size' is expanded once dropped")
        subprocess.run(["xdotool", "key", "Escape"], check=False)
        check(wait_for(lambda: has(size, S.COLLAPSED) and not has(size, S.EXPANDED)),
              "'Font size' is collapsed again after Escape")

    # Print: a machine without a printer saves the sheet as a PDF and says so.
    printed = os.path.join(documents, "Information about Tarvex.pdf")
    print_button = find(document.get_parent(), R.PUSH_BUTTON, "Print")
    if print_button is not None:
        press(print_button, "Press")
        check(wait_for(lambda: os.path.exists(printed), timeout=10), "pressing Print made %s" % printed)
        note = wait_for(lambda: find(app, pred=lambda a: a.get_role() in (R.DIALOG, R.ALERT)
                                     and has(a, S.SHOWING)), timeout=5)
        if check(note is not None, "the printing note shows"):
            ok = find(note, R.PUSH_BUTTON)
            if check(ok is not None, "the note has a button"):
                press(ok, "Press")
                check(wait_for(lambda: find(app, pred=lambda a: a.get_role() in (R.DIALOG, R.ALERT)
                                            and has(a, S.SHOWING)) is None),
                      "the note's button closes it")

    close = find(document.get_parent(), R.PUSH_BUTTON, "Close")
    if close is not None:
        press(close, "Press")
        check(wait_for(lambda: find(frame, R.DOCUMENT_FRAME) is None), "pressing Close closes the document")
        check(wait_for(lambda: not has(info, S.CHECKED)), "Info is no longer checked")
        if image is not None:
            check(wait_for(lambda: has(image, S.SHOWING)), "the slide shows again once the document is closed")

# ---- The show, moved on through an action ----------------------------------------

# What Orca speaks of a change nobody has focused: an announcement, or
# where Qt cannot make one, a notification that becomes showing. Heard
# here as Orca hears it, through the bus's events.
shown = []
told_by_announcement = []


def on_showing(event):
    try:
        if event.detail1 and event.source.get_role() == R.NOTIFICATION:
            shown.append((event.source.get_name(), event.source))
    except Exception:
        pass


def on_announcement(event):
    told_by_announcement.append(event.any_data)


listener = Atspi.EventListener.new(on_showing)
listener.register("object:state-changed:showing")
announcement_listener = Atspi.EventListener.new(on_announcement)
announcement_listener.register("object:announcement")


def pump(seconds):
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)


nxt = find(frame, R.PUSH_BUTTON, "Next")
if nxt is not None and image is not None:
    pump(0.5)
    del shown[:]
    del told_by_announcement[:]
    press(nxt, "Press")
    check(wait_for(lambda: image.get_name() == slide_name(2)), "pressing Next shows slide 2: '%s'" % image.get_name())
    pump(2)
    want = slide_name(2) + ". " + text[ALTERNATIVES + 1]
    names = [n for n, _ in shown]
    if announces:
        check(told_by_announcement == [want], "Next is announced once, %r: %s" % (want, told_by_announcement))
        check(names == [], "and no notification shows besides: %s" % names)
    elif check(names == [want], "Next is told once by a notification that shows, %r: %s" % (want, names)):
        told = shown[0][1]
        check(not has(told, S.FOCUSABLE) and not has(told, S.FOCUSED), "the notification takes no focus")
        w, h = extents(told)[2:]
        check(w * h <= 1, "the notification is no more than a dot: %dx%d" % (w, h))
    check(image.get_description().endswith(text[ALTERNATIVES + 1]), "the picture is described by what it shows: %r"
          % image.get_description())
    print("== after Next", flush=True)
    describe(image.get_parent())

# ---- The About box, read whole --------------------------------------------------

with open(os.path.join(resources, "dialog_100.json"), encoding="utf-8") as f:
    import json
    about_lines = [i["text"] for i in json.load(f)["items"] if i["type"] == "text"]
# Chosen with the mouse: pressing the item through its action would hold
# the bus's answer until the modal box closes.


def click(a):
    x, y, w, h = extents(a)
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1"], check=False)


file_menu = find(frame, R.MENU_ITEM, "File")
if check(file_menu is not None, "the menu bar has File"):
    click(file_menu)
    item = wait_for(lambda: find(file_menu, R.MENU_ITEM, "About...", pred=lambda a: has(a, S.SHOWING)))
    if check(item is not None, "File shows About..."):
        click(item)
about = wait_for(lambda: find(app, R.DIALOG, "About ..."))
if check(about is not None, "File > About... opens the About box"):
    describe(about)
    labels = [a.get_name() for a in walk(about) if a.get_role() == R.LABEL and has(a, S.SHOWING)]
    # Orca reads a dialog's labels from three words up: every line must be
    # inside one that long.
    for line in about_lines:
        check(any(line in l and len(l.split()) >= 3 for l in labels),
              "the About box's line %r is read, in a label of three words or more: %s" % (line, labels))
    ok = find(about, R.PUSH_BUTTON, "OK")
    if check(ok is not None, "the About box has OK"):
        press(ok, "Press")
        check(wait_for(lambda: find(app, R.DIALOG, "About ...") is None or not has(about, S.SHOWING)),
              "OK closes the About box")

# ---- Documents beyond the window's edge ------------------------------------------
# The window's own scroll bars are the mouse's: a reader finds them in the
# frame while a document lies beyond, never as a place for the keyboard, and
# not at all once nothing does.


def area_bars():
    return [c for c in children(frame) if c.get_role() == R.SCROLL_BAR]


doc_buttons = [find(toolbar or frame, name=n, pred=lambda a: a.get_role() in TOGGLE)
               for n in ("Info", "Order form", "Questions", "Reviews")]
for b in doc_buttons:
    if b is not None and not has(b, S.CHECKED):
        press(b, "Toggle", "Press")
        wait_for(lambda: has(b, S.CHECKED))
bars = wait_for(lambda: area_bars() if len(area_bars()) == 2 else None)
if check(bars is not None, "with four documents open the frame holds two scroll bars: %s"
         % [c.get_role_name() for c in children(frame)]):
    for bar in bars:
        check(has(bar, S.SHOWING) and not has(bar, S.FOCUSABLE), "a scroll bar shows and takes no keyboard")
        check(Atspi.Value.get_minimum_value(bar) == 0 and Atspi.Value.get_maximum_value(bar) > 0
              and Atspi.Value.get_current_value(bar) == 0,
              "a scroll bar tells its range, from the start: %s to %s at %s"
              % (Atspi.Value.get_minimum_value(bar), Atspi.Value.get_maximum_value(bar),
                 Atspi.Value.get_current_value(bar)))
    # One along the bottom, one down the right side, over the client's edges.
    fx, fy, fw, fh = extents(frame)
    sizes = sorted(extents(bar) for bar in bars)
    check(any(x == fx and y + h == fy + fh and w > h for x, y, w, h in sizes)
          and any(x + w == fx + fw and h > w for x, y, w, h in sizes),
          "the bars lie along the bottom and the right of the frame %s: %s" % ((fx, fy, fw, fh), sizes))
    describe(bars[0])
for b in doc_buttons:
    if b is not None and has(b, S.CHECKED):
        press(b, "Toggle", "Press")
        wait_for(lambda: not has(b, S.CHECKED))
check(wait_for(lambda: not area_bars()) is not None or not area_bars(),
      "with every document closed the scroll bars are gone: %s" % [c.get_role_name() for c in children(frame)])

# ---- Print setup: the printer chosen and where its output goes --------------------

file_menu = find(frame, R.MENU_ITEM, "File")
if file_menu is not None:
    click(file_menu)
    item = wait_for(lambda: find(file_menu, R.MENU_ITEM, "Print setup", pred=lambda a: has(a, S.SHOWING)))
    if check(item is not None, "File shows Print setup"):
        click(item)
setup = wait_for(lambda: find(app, R.DIALOG, "Print setup", pred=lambda a: has(a, S.SHOWING)), timeout=15)
if check(setup is not None, "File > Print setup opens the Print setup dialog"):
    describe(setup)
    printers = find(setup, R.COMBO_BOX, "Printer")
    if check(printers is not None, "Print setup has a combo box named 'Printer'"):
        check(text_of(printers) == "Print to File (PDF)",
              "the printer list reads as the printer chosen: %r" % text_of(printers))
        if selects:
            check(selected_names(printers) == ["Print to File (PDF)"],
                  "the printer list selects the printer chosen: %s" % selected_names(printers))
        check(printers.get_description() == "Saves each document as a PDF file in " + documents,
              "the printer list says where the PDF goes: %r" % printers.get_description())
    folder = find(setup, R.TEXT, "Output folder")
    if check(folder is not None, "Print setup has a text named 'Output folder'"):
        check(text_of(folder) == documents, "the output folder reads as the folder: %r" % text_of(folder))
    # The printer's properties, opened and closed: atspi.sh then reads the
    # program's terminal, where Qt's page preview must not have warned.
    properties = find(setup, R.PUSH_BUTTON, "Properties")
    if check(properties is not None, "Print setup has Properties"):
        click(properties)
        shown = wait_for(lambda: find(app, R.DIALOG, pred=lambda a: has(a, S.SHOWING) and a.get_name() != "Print setup"))
        if check(shown is not None, "Properties opens the printer's properties"):
            print("== the printer's properties: %r" % shown.get_name(), flush=True)
            subprocess.run(["xdotool", "key", "Escape"], check=False)
            check(wait_for(lambda: not has(shown, S.SHOWING)), "Escape closes the printer's properties")
    cancel = find(setup, R.PUSH_BUTTON, "Cancel")
    if check(cancel is not None, "Print setup has Cancel"):
        press(cancel, "Press")
        check(wait_for(lambda: find(app, R.DIALOG, "Print setup", pred=lambda a: has(a, S.SHOWING)) is None),
              "Cancel closes Print setup")

if failures:
    print("%d failure(s)" % len(failures))
    sys.exit(1)
print("the screen reader's view is complete")
