// The plain-Qt baseline the demonstration is measured against: the same
// visible work written directly on Qt, with nothing of the toolkit between.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct BareCaption {
    std::string first, second;
};

// A window of the given size in the running application that shows the ten
// slides in turn: each step loads the next slide bitmap from the compiled-in
// resources, draws it centred over a grey background with its caption box
// and has the window painted.
class BareSlideShow {
public:
    BareSlideShow(int width, int height, std::vector<BareCaption> captions);
    ~BareSlideShow();
    BareSlideShow(const BareSlideShow&) = delete;
    BareSlideShow& operator=(const BareSlideShow&) = delete;

    void advance();
    // How often the window has been painted since it was created.
    long paints() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A document as the bare program shows it: its lines are the string
// resources first_id .. first_id + count - 1, and its client area (toolbar
// and text) goes at left, top, width, height in the area's viewport.
struct BareDocument {
    std::string title;
    int first_id = 0, count = 0;
    int left = 0, top = 0, width = 0, height = 0;
};

// An MDI area of the given size in the running application, standing for
// the task window's client area with the first slide behind. Each document
// opens in a sub-window: a toolbar of two picture buttons and two lists
// over a read-only, word-wrapping plain-text edit with its vertical scroll
// bar, in Liberation Sans bold 10 pt. Every call returns once the event
// queue is drained the way the toolkit's testing surface drains it.
class BareDocuments {
public:
    BareDocuments(int width, int height);
    ~BareDocuments();
    BareDocuments(const BareDocuments&) = delete;
    BareDocuments& operator=(const BareDocuments&) = delete;

    void open(const BareDocument& doc);
    void close_newest();
    // Closes every open document; the area repaints where they were.
    void close_all();
    // The newest document's text in Liberation Serif (or Sans) bold 10 pt.
    void set_font(bool serif);
    // How many open documents have had their text painted.
    int painted() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Prints lines to PDF files in the running application as a bare program
// would: a QPdfWriter of A4 at 1200 dots an inch with the page layout Qt
// gives a high-resolution printer, scaled to 300 units an inch, each line
// in Liberation Mono bold 42 units at x 50, baselines from 75 one line
// apart, a new page whenever a line's descent would pass the foot of one.
// The face must already be registered in the application.
class BarePrinter {
public:
    BarePrinter();
    ~BarePrinter();
    BarePrinter(const BarePrinter&) = delete;
    BarePrinter& operator=(const BarePrinter&) = delete;

    // Writes and closes `path`, then drains the event queue; how many
    // pages it wrote, 0 when the file could not be written.
    int print(const std::string& path, const std::string& title, const std::vector<std::string>& lines);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Paint events the running application has delivered to any widget since
// the first call.
long paint_events();

// A whole minimal Qt program with the documents open in a BareDocuments
// area of the given size, each painted before the next opens; reports
// "rss <VmRSS> <RssAnon> <RssFile>" in kB to report_fd. Returns the exit code.
int bare_documents_child(int argc, char** argv, int report_fd, int width, int height,
                         const std::vector<BareDocument>& docs);

// The first slide as a screen shows it, 0xRRGGBB a pixel, row by row.
struct BareBitmap {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
};
BareBitmap first_slide_pixels();

// Writes the first slide's bitmap file, as compiled in, to `path`.
bool write_first_slide(const std::string& path);
// The same for slide `slide` (0 to 9).
bool write_slide(int slide, const std::string& path);
