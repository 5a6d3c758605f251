// The gaps in Qt that the toolkit works around, gathered in one place. Each
// is a macro that is true where the Qt the program is built with has the
// gap, so that a reader sees at once what depends on which version, and a
// workaround is compiled out on a Qt that has closed its gap. Each entry
// says what is missing, the Qt versions it was measured on (Debian 12 has
// 6.4.2, Debian 13 6.8.2), where the workaround lives and the test that
// guards it: with the workaround taken out, that test fails where the gap
// is. A gap still open on the newest Qt measured has no upper bound.
// "-DXVT_QT_GAP_X=0" on the compiler's command line builds without one
// workaround, to see whether a Qt still needs it.
#pragma once

#include <QtGlobal>

// ---- Accessibility ------------------------------------------------------------

// The AT-SPI bridge has no "checkable" state bit: a toggle button looks like
// one that merely happens to be down. Without the workaround tests/atspi.sh
// fails on 6.4.2 (the document buttons are not checkable) and passes on
// 6.8.2. access/qtfix_checkable_state.cpp.
#ifndef XVT_QT_GAP_CHECKABLE_STATE
#define XVT_QT_GAP_CHECKABLE_STATE (QT_VERSION < QT_VERSION_CHECK(6, 8, 0))
#endif

// A QComboBox reaches the bus named by its entry, with no Text interface.
// Without the workaround tests/atspi.sh (no list named "Font size") and
// AccessibilityTest.ListsCarryTheirNamesAndChoices fail on 6.4.2 and
// 6.8.2. access/qtfix_list_accessible.cpp.
#ifndef XVT_QT_GAP_LIST_ACCESSIBLE
#define XVT_QT_GAP_LIST_ACCESSIBLE 1
#endif

// No Selection interface to bridge, so a list cannot name the entry chosen,
// which is all Orca 48 reads of a list's value (Orca 43 reads its text).
// Open on 6.4.2; closed on 6.8.2 (from 6.5): there the size list is heard
// as "Font size combo box 10." and "12." after Return or Down, where
// without it Orca 48 said no value. access/qtfix_list_accessible.cpp;
// tests/orca.sh (the size list) and tests/atspi.sh (what each list selects).
#ifndef XVT_QT_GAP_NO_SELECTION_INTERFACE
#define XVT_QT_GAP_NO_SELECTION_INTERFACE (QT_VERSION < QT_VERSION_CHECK(6, 5, 0))
#endif

// Name and description changes are sent with the object, not the text, and
// Orca drops them; nothing announces. Open on 6.4.2, where a notification
// that shows carries the news (Orca 43 hears each of five Nexts). Closed on
// 6.8.2: an announcement is heard by Orca 48 each time, where the
// notification lost its showing to the queued hide in some runs and was
// heard with the first name it was read by. access/qtfix_spoken_changes.cpp;
// AccessibilityTest.EachStepIsHeardOnceAndABurstOnlyByItsLast,
// tests/atspi.sh (what the bus carries after Next) and tests/orca.sh.
#ifndef XVT_QT_GAP_NO_ANNOUNCEMENT
#define XVT_QT_GAP_NO_ANNOUNCEMENT (QT_VERSION < QT_VERSION_CHECK(6, 8, 0))
#endif

// The text at an offset by word or sentence loops for ever at offset 0 when
// the text does not start with a word (a heading set in by blanks): Orca
// asked for the word there after Ctrl+Right and the program hung. Without
// the workaround CaretTest.AReaderGetsTheWordAtTheStartOfATextThatStarts-
// WithBlanks hangs on 6.4.2 and 6.8.2. access/accessible_text.cpp (item_at).
#ifndef XVT_QT_GAP_ITEM_AT_START_HANGS
#define XVT_QT_GAP_ITEM_AT_START_HANGS 1
#endif

// ---- Printing ---------------------------------------------------------------

// The print dialog's parts are reachable only by the object names of Qt's
// own form. Without the workaround PrintingTest.PrintSetupIsAPlainDialog-
// OverTheProgramThatSaysOK and PrintingTest.AFilePrinterNamesAFolderWhere-
// EachJobGetsItsOwnFile fail on 6.4.2 and 6.8.2. print/qtfix_print_dialog.cpp.
#ifndef XVT_QT_GAP_PRINT_DIALOG_PARTS
#define XVT_QT_GAP_PRINT_DIALOG_PARTS 1
#endif

// A QPrinter whose painting failed to begin stays Active and refuses every
// setting, so the next job is not the user's. Without the workaround
// PrintingTest.AfterAJobThatCannotStartTheNextGoesToThePrinter (run by
// scripts/test-cups.sh) fails on 6.4.2 and 6.8.2. print/jobs.cpp (settle).
#ifndef XVT_QT_GAP_PRINTER_LEFT_ACTIVE
#define XVT_QT_GAP_PRINTER_LEFT_ACTIVE 1
#endif

// A CUPS printer's job options sit under a private engine key (0xfe00)
// that QPrinter neither copies nor names, so a printer made again by the
// workaround above loses them. Still private on 6.8.2; no test reaches the
// options a user picks in the printer's properties, so none fails without
// this. print/qtfix_cups_options.cpp.
#ifndef XVT_QT_GAP_CUPS_OPTIONS
#define XVT_QT_GAP_CUPS_OPTIONS 1
#endif

// The CUPS engine does not say whether the queue took the job: the program
// reads libcups's last error after it, and compares the newest job id.
// Without it scripts/test-cups.sh (a queue rejecting jobs during Print)
// fails on 6.4.2 and 6.8.2. print/cups.cpp.
#ifndef XVT_QT_GAP_CUPS_JOB_UNTOLD
#define XVT_QT_GAP_CUPS_JOB_UNTOLD 1
#endif

// The page preview of a printer's properties sets a font of negative size
// for a small page, and Qt warns on the terminal ("QFont::setPointSizeF:
// Point size <= 0 (-0.250000)"): once as the properties open, twice more on
// choosing A6. Those lines are dropped while Print setup shows:
// print/qtfix_print_dialog.cpp (QuietPrintDialog); without it tests/atspi.sh (the
// program's terminal after Print setup's Properties) fails on 6.4.2 and
// 6.8.2.
#ifndef XVT_QT_GAP_PAGE_PREVIEW_FONT_WARNING
#define XVT_QT_GAP_PAGE_PREVIEW_FONT_WARNING 1
#endif

// ---- Windows and the desktop ------------------------------------------------

// A customized frame that asks for a minimize box loses "frameless".
// Without the workaround tests/smoke-wayland.sh (no frame of Qt's own)
// fails on 6.4.2 and 6.8.2. titlestrip.cpp. A kiosk's frame loses it too,
// minimize box or not (tests/kiosk-escapes-wayland.sh, weston's
// Super+Shift+F, on both): taskwin.cpp.
#ifndef XVT_QT_GAP_FRAMELESS_DROPPED
#define XVT_QT_GAP_FRAMELESS_DROPPED 1
#endif

// The Wayland plugin's teardown joins an event thread that can be parked
// for good in wl_display_read_events; the process ends instead. Without it
// tests/kiosk-wayland-exits.sh hung on 6.4.2 (run 38 of 100); on 6.8.2 it
// ended 300 of 300 runs on a quiet machine, but tests/smoke-sway.sh on two
// busy cores hung in run 7 of 15, in ~QWaylandDisplay waiting for that
// thread. Open on both. entry.cpp.
#ifndef XVT_QT_GAP_WAYLAND_TEARDOWN_HANG
#define XVT_QT_GAP_WAYLAND_TEARDOWN_HANG 1
#endif

// Hiding and deleting windows as the program ends races the Wayland event
// thread over a pending frame callback (libwayland aborts; seen once in
// CI). Without the workaround tests/kiosk-wayland-exits.sh did not abort
// in 100 runs on 6.4.2 nor in 100 on 6.8.2; kept. wintable.cpp.
#ifndef XVT_QT_GAP_WAYLAND_FRAME_CALLBACK_RACE
#define XVT_QT_GAP_WAYLAND_FRAME_CALLBACK_RACE 1
#endif

// A window's wl_surface is reachable only through the private platform
// native interface (qpa/qplatformnativeinterface.h). Open on 6.4.2 and
// 6.8.2: 6.8 makes the display public (QNativeInterface::QWaylandApplication)
// but not a window's surface. No plain path: the build stops without it.
// desktop/wayland.cpp; tests/smoke-wayland.sh (dialogs modal under mutter).
#ifndef XVT_QT_GAP_WAYLAND_SURFACE_PRIVATE
#define XVT_QT_GAP_WAYLAND_SURFACE_PRIVATE 1
#endif
