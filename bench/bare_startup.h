// The plain-Qt start-up children: what the program's first frame shows,
// and the slide alone. Built into the bench and, for the start-up on a
// real X server, into a program of their own that links nothing else.
#pragma once

// Both show their window and then, with a report descriptor, write
// "painted <monotonic ns>" to it once it has been painted and return; with
// report_fd < 0 they run until they are ended, for whoever watches the
// screen. The return value is the process's exit code.

// A menu bar with File and Window, a toolbar of the seven button pictures,
// the first slide centred on grey between them and the caption band, and
// its two caption lines in Liberation Sans bold, registered from the
// compiled-in faces as the toolkit registers them.
int fair_startup_child(int argc, char** argv, int report_fd);

// A window of the available area showing the first slide centred on grey,
// and nothing else: no menu, no toolbar, no text, so no font.
int slide_startup_child(int argc, char** argv, int report_fd);
