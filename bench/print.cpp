// Printing the press review to PDF in this process: the Print button's job
// against a QPdfWriter writing the same lines.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "benchmarks.h"
#include "catalogue.h"
#include "demo.h"
#include "documents.h"
#include "printing.h"
#include "slideshow.h"
#include "xvt.h"
#include "xvt_test.h"

namespace bench {

namespace {

long long file_size(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

}  // namespace

// Runs in the application start_demo made. The PDFs go to a folder of
// their own, are checked and deleted after each job, untimed.
PrintResult bench_print(const Options& opt) {
    PrintResult res;
    char folder[] = "/tmp/tarvex-bench-print-XXXXXX";
    if (!mkdtemp(folder)) {
        fail("cannot make a folder for the printed files");
        return res;
    }
    std::string dir = folder;
    xvt_test_print_to_folder(dir);
    toolbar_command(CMD_REVIEWS);
    xvt_test_process_events();
    WINDOW review = doc_table[DOC_REVIEW].window;

    // The Print button's job, through the note that it was saved; -1 when
    // it did not leave a whole file, and `why` says how.
    long long bytes = 0;
    std::string why;
    auto demo_step = [&]() -> double {
        auto t0 = std::chrono::steady_clock::now();
        int16_t started = print_document(review);
        xvt_test_process_events();
        double ms = elapsed_ms(t0);
        XVT_TEST_PRINT job = xvt_test_last_print();
        bytes = job.path.empty() ? -1 : file_size(job.path);
        if (!job.path.empty()) std::remove(job.path.c_str());
        bool whole = started && job.completed && bytes > 0;
        if (!whole) {
            why = std::string("the demonstration's job ") + (started ? "reported success" : "reported failure") + ", " +
                  (job.completed ? "completed" : "did not complete") + " with " + std::to_string(job.pages) +
                  " page(s), file " + (job.path.empty() ? "none" : "\"" + job.path + "\"") + " of " +
                  std::to_string(bytes) + " bytes";
            for (const XVT_TEST_MESSAGE& m : xvt_test_messages()) why += "; said \"" + m.text + "\"";
        }
        xvt_test_clear_messages();
        return whole ? ms : -1;
    };

    XVT_TEST_PRINT first{};
    if (!document_shown(DOC_REVIEW))
        fail("the Reviews button did not open the press review for printing");
    else if (demo_step() < 0)
        fail("printing the press review left no PDF: " + why);
    else
        first = xvt_test_last_print();

    if (first.completed) {
        res.demo_bytes = bytes;
        // What the job draws, read the way it reads it.
        const DocumentKind& kind = DOCUMENTS[DOC_REVIEW];
        std::vector<std::string> lines;
        for (int16_t id = kind.first_line_id; id < kind.first_line_id + kind.line_count(); ++id) {
            char line[256];
            if (!GET_RES_STR(id, line, sizeof line)) line[0] = '\0';
            lines.emplace_back(line);
        }
        // Made after the first job: by then the toolkit has registered the
        // face both sides print in.
        BarePrinter bare;
        std::string bare_path = dir + "/bare.pdf";
        int bare_pages = 0;
        auto bare_step = [&]() -> double {
            auto t0 = std::chrono::steady_clock::now();
            bare_pages = bare.print(bare_path, first.title, lines);
            double ms = elapsed_ms(t0);
            bytes = file_size(bare_path);
            std::remove(bare_path.c_str());
            bool whole = bare_pages > 0 && bytes > 0;
            if (!whole)
                why = "the bare program wrote " + std::to_string(bare_pages) + " page(s), " + std::to_string(bytes) +
                      " bytes to " + bare_path;
            return whole ? ms : -1;
        };
        if (bare_step() < 0) {
            fail("printing without the toolkit left no PDF: " + why);
        } else if (bare_pages != first.pages) {
            fail("the bare program printed " + std::to_string(bare_pages) + " page(s), the demonstration " +
                 std::to_string(first.pages));
        } else {
            res.bare_bytes = bytes;
            std::vector<double> demo, bare_times;
            res.measured = alternate(
                opt, [&](bool is_demo) { return is_demo ? demo_step() : bare_step(); }, demo, bare_times);
            if (!res.measured) fail("a print of the review left no whole PDF: " + why);
            res.pages = first.pages;
            res.job = summarize(demo, bare_times);
        }
    }

    if (doc_table[DOC_REVIEW].window > 0) {
        toolbar_command(CMD_REVIEWS);
        xvt_test_process_events();
    }
    xvt_test_print_to_folder("");
    // A job's hidden file is never to be left behind, whole or not.
    if (rmdir(dir.c_str()) != 0) fail("printing left files behind in " + dir);
    return res;
}

}  // namespace bench
