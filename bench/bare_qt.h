// The plain-Qt baseline the demonstration is measured against: the same
// visible work written directly on Qt, with nothing of the toolkit between.
#pragma once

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

// A whole minimal Qt program: opens a window showing one slide and writes
// "painted <monotonic ns>" to report_fd once that window has been painted.
// Returns the process's exit code.
int bare_startup_child(int argc, char** argv, int report_fd);
