// Printing documents, read back from the PDF files made when no printer is
// set up.
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

#include "catalogue.h"
#include "documents_fixture.h"
#include "printing.h"

namespace {

namespace fs = std::filesystem;

// A print unit is 1/300 inch, so the 50-unit left edge the tests expect is 12 points and the
// 75-unit first baseline is 18 points.
constexpr double UNIT_PT = 72.0 / 300.0;  // one print unit in points

// Collects what the command writes to its standard output; standard error is included only where
// the command redirects it. The exit status is dropped and a pipe that cannot be opened gives an
// empty string, so callers judge a command by its text alone.
std::string run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

// The quotes keep the shell from splitting names such as "Review on Tarvex (2).pdf" at their
// blanks or reading the parentheses as syntax. The path itself must hold no single quote.
std::string shell_quoted(const std::string& path) { return "'" + path + "'"; }

// One printed line as pdftotext finds it: its words joined by one blank,
// its left edge and its baseline in points from the page's top-left corner.
struct PrintedLine {
    std::string text;
    double left, baseline;
};
using PrintedPage = std::vector<PrintedLine>;

// Parses the output of pdftotext -bbox row by row, where pages and words come as one element to a
// row. A file that yields nothing gives an empty vector, so callers must assert the number of
// pages before they index into it.
std::vector<PrintedPage> read_pdf(const std::string& path) {
    std::string html = run("pdftotext -bbox " + shell_quoted(path) + " - 2>/dev/null");
    std::vector<PrintedPage> pages;
    // The four groups are xMin, yMin, yMax and the text; xMax is matched but not captured. The
    // text can run up to the next "<" because pdftotext writes a real one as an entity.
    std::regex word_re(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    std::istringstream in(html);
    std::string row;
    while (std::getline(in, row)) {
        std::smatch m;
        // A page gets its entry before its words are read, so a page without words still counts. A
        // word before the first page has nowhere to go and is passed over.
        if (row.find("<page ") != std::string::npos) {
            pages.emplace_back();
        } else if (std::regex_search(row, m, word_re) && !pages.empty()) {
            // The word's box is 1.133 em high. A 10-point word with yMin 100 and yMax 111.33 gets
            // the baseline 100 + 11.33 * 0.833 / 1.133 = 108.33.
            double left = std::stod(m[1]), top = std::stod(m[2]), bottom = std::stod(m[3]);
            // Liberation Mono stands 0.833 em above its baseline and 0.300 below.
            double baseline = top + (bottom - top) * 0.833 / 1.133;
            std::string text = m[4];
            for (auto [entity, ch] : {std::pair{"&apos;", "'"}, {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}})
                text = std::regex_replace(text, std::regex(entity), ch);
            // The ampersand is decoded last: done first, it would turn "&amp;lt;" into "&lt;",
            // which the loop would then wrongly make "<".
            text = std::regex_replace(text, std::regex("&amp;"), "&");
            PrintedPage& page = pages.back();
            // Words on one baseline make one line, however far apart.
            auto line = std::find_if(page.begin(), page.end(),
                                     [&](const PrintedLine& l) { return std::abs(l.baseline - baseline) < 0.5; });
            if (line == page.end()) {
                page.push_back({text, left, baseline});
            } else {
                // Words are joined in the order pdftotext lists them, while the left edge is the
                // smallest of all, so it does not depend on which word came first.
                line->text += " " + text;
                line->left = std::min(line->left, left);
            }
        }
    }
    // The lines were gathered in the order their first words turned up. Sorting by baseline makes
    // entry 0 the top line and back() the lowest, which the tests rely on.
    for (PrintedPage& p : pages)
        std::stable_sort(p.begin(), p.end(),
                         [](const PrintedLine& a, const PrintedLine& b) { return a.baseline < b.baseline; });
    return pages;
}

// The words of a string, one blank between them: how pdftotext gives it.
std::string words(const std::string& s) {
    // Stream extraction skips whitespace of any length, so the blanks that centre a heading do not
    // matter in a comparison. A string of blanks alone gives an empty result, by which the
    // review's empty lines are left out.
    std::istringstream in(s);
    std::string w, out;
    while (in >> w) out += (out.empty() ? "" : " ") + w;
    return out;
}

// Gives each test a fresh folder under /tmp and sends the PDFs to "Documents" in it. SetUp does
// not create "Documents": tests that put something there first make it themselves, and otherwise
// it is left to the job.
class PrintingTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // mkdtemp writes the name it chose over the six X's, so the template has to be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/tarvex-print-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        folder = tmpl;
        xvt_test_print_to_folder(folder + "/Documents");
    }
    void TearDown() override {
        // The base class tears down first, so the folder is still there while it does; the files
        // go last.
        DocumentTest::TearDown();
        fs::remove_all(folder);
    }

    // Opens the document and presses its Print button.
    void print(int16_t button, int16_t index) {
        // A document whose window is open is not opened again. Tests use this to change its
        // settings with press() first and then print from that same window.
        if (doc(index) == 0) press(button);
        // The whole job has to run inside this click, page callbacks included: the tests read
        // xvt_test_last_print() and the folder as soon as print() returns.
        click(item(index, DOC_CMD_PRINT));
    }

    // Lists hidden names too, so a leftover temporary file makes a comparison fail. A folder that
    // does not exist gives an empty list, the same as an empty one.
    std::vector<std::string> files() {
        std::vector<std::string> out;
        if (!fs::exists(folder + "/Documents")) return out;
        for (const auto& e : fs::directory_iterator(folder + "/Documents")) out.push_back(e.path().filename());
        // Directory order is unspecified, so the names are sorted by byte. A blank comes before a
        // dot, which is why "Review on Tarvex (2).pdf" stands before "Review on Tarvex.pdf" in the
        // expected lists.
        std::sort(out.begin(), out.end());
        return out;
    }

    // Absolute path of the test's own folder, without a slash at the end. Expected messages and
    // paths are built from it.
    std::string folder;

    // A PDF that cannot be written whole: the message names the file that was
    // to be made and why, nothing of it is left, and the next Print makes it
    // once there is room. The file already there keeps its name.
    void expect_a_failed_pdf_then_a_whole_one(const std::string& docs, const std::string& why,
                                              const std::function<void()>& make_room) {
        // Takes the plain name, so the job has to choose "(2)". The temporary stream is closed at
        // the end of the statement, so the text is in the file before printing starts.
        std::ofstream(docs + "/Review on Tarvex.pdf") << "mine";
        print(CMD_REVIEWS, DOC_REVIEW);
        EXPECT_FALSE(xvt_test_last_print().completed);
        EXPECT_EQ(notes(), std::vector<std::string>{"Cannot write the PDF file " + docs +
                                                    "/Review on Tarvex (2).pdf: " + why + "."})
            << "and nothing is said to be saved";
        std::vector<std::string> left;
        // Reads docs directly and not through files(), because docs may be on a disk of its own,
        // outside the test's folder.
        for (const auto& e : fs::directory_iterator(docs)) left.push_back(e.path().filename());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, std::vector<std::string>{"Review on Tarvex.pdf"}) << "no partial or hidden file";
        std::string mine;
        std::getline(std::ifstream(docs + "/Review on Tarvex.pdf"), mine);
        EXPECT_EQ(mine, "mine");

        // The cause must be lifted before the second print. The messages are cleared as well, so
        // that notes() then holds what the second job said and nothing of the first.
        make_room();
        xvt_test_clear_messages();
        print(CMD_REVIEWS, DOC_REVIEW);
        XVT_TEST_PRINT job = xvt_test_last_print();
        EXPECT_TRUE(job.completed);
        // The number is "(2)" again and not "(3)": the failed job must not have used up the name
        // it was going to take.
        EXPECT_EQ(job.path, docs + "/Review on Tarvex (2).pdf");
        EXPECT_EQ(notes(), std::vector<std::string>{"No printer is set up, so the document was saved as " + job.path});
        // pdfinfo prints a "Pages:" row when it can open the document, so a file cut short does
        // not pass for a finished one.
        EXPECT_NE(run("pdfinfo " + shell_quoted(job.path) + " 2>&1").find("Pages:"), std::string::npos)
            << "a whole PDF";
    }
};

TEST_F(PrintingTest, AOnePageDocumentStartsAtItsMargins) {
    print(CMD_INFO, DOC_INFO);
    XVT_TEST_PRINT job = xvt_test_last_print();
    ASSERT_TRUE(job.completed);
    EXPECT_EQ(job.title, "Printing informations on Tarvex ");
    EXPECT_EQ(files(), std::vector<std::string>{"Information about Tarvex.pdf"});
    EXPECT_EQ(notes(), std::vector<std::string>{"No printer is set up, so the document was saved as " + job.path});
    EXPECT_EQ(print_window, 0);
    // The hidden file of a running job has mode 0600, as another test checks, so the finished
    // document must have been given wider permissions. The check presumes a umask that leaves
    // others the right to read.
    EXPECT_EQ(fs::status(job.path).permissions() & fs::perms::others_read, fs::perms::others_read)
        << "an ordinary file, not a private temporary one";

    auto pages = read_pdf(job.path);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_FALSE(pages[0].empty());
    const PrintedLine& first = pages[0][0];
    EXPECT_EQ(first.text, words(res_str(700)));
    // The heading is centred with blanks: its first word stands 50 units
    // plus the blanks in. The paragraph's lines start at 50 units.
    const PrintedLine& para = pages[0][1];
    // Entry 1 is the second line that has words, whatever empty lines lie between, because
    // read_pdf makes no entry for a line without any.
    EXPECT_EQ(para.text, words(res_str(704)));
    EXPECT_NEAR(para.left, job.left_pt + 50 * UNIT_PT, 1.0);
    // 75 units are 18 points, counted from the top margin to the baseline and not to the top of
    // the letters.
    EXPECT_NEAR(first.baseline, job.top_pt + 75 * UNIT_PT, 1.0);
    EXPECT_GT(para.baseline, first.baseline);
}

TEST_F(PrintingTest, TheOrderFormTakesTwoPagesWithItsLastLineOnTop) {
    xvt_test_print_geometry(2500, 40);
    print(CMD_ORDER_FORM, DOC_ORDER_FORM);
    XVT_TEST_PRINT job = xvt_test_last_print();
    ASSERT_TRUE(job.completed);
    EXPECT_EQ(job.pages, 2);
    auto pages = read_pdf(job.path);
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[1].size(), 1u) << "only the last line goes over";
    EXPECT_EQ(pages[1][0].text, words(res_str(961)));
    EXPECT_NEAR(pages[1][0].baseline, job.top_pt + 75 * UNIT_PT, 1.0);
    // Lines stand 40 units apart on the first page.
    ASSERT_GE(pages[0].size(), 2u);
    EXPECT_EQ(pages[0][0].text, words(res_str(900)));
    EXPECT_EQ(pages[0].back().text, words(res_str(958)));
    double last = job.top_pt + (75 + 58 * 40) * UNIT_PT;
    EXPECT_NEAR(pages[0].back().baseline, last, 1.0) << "string 958 is line 58 of the form";
}

TEST_F(PrintingTest, TheReviewPrintsEveryLineWholeOnceInOrder) {
    // A page holding some 20 lines, with the real type: lines fall across
    // every page foot.
    xvt_test_print_geometry(1000, 0);
    // 1000 units are 240 points. With the first baseline at 18 points and lines about 11.3 points
    // apart, some 20 lines fit on a page.
    print(CMD_REVIEWS, DOC_REVIEW);
    XVT_TEST_PRINT job = xvt_test_last_print();
    ASSERT_TRUE(job.completed);
    EXPECT_EQ(job.title, "Printing review on Tarvex");
    auto pages = read_pdf(job.path);
    ASSERT_GE(pages.size(), 4u);
    EXPECT_EQ(job.pages, static_cast<int>(pages.size()));
    std::vector<std::string> printed, expected;
    ASSERT_GE(pages[0].size(), 2u);
    // The line height is measured on the page and not assumed. That works because the first two
    // strings both have words and stand directly under each other.
    double lh = pages[0][1].baseline - pages[0][0].baseline;  // the two-line headline
    for (const PrintedPage& p : pages) {
        ASSERT_FALSE(p.empty());
        // Every page starts at the same place, unless its first line is empty.
        double first = p[0].baseline - (job.top_pt + 75 * UNIT_PT);
        // When the string at the top of a page is empty, the first line found is the one below it,
        // one line height lower. An offset of more than that would mean lost or misplaced lines.
        EXPECT_TRUE(std::abs(first) < 1.0 || std::abs(first - lh) < 1.0) << first;
        // The 3 points are the part of 10-point type below its baseline, 0.300 em, so the letters'
        // feet have to fit on the page as well.
        EXPECT_LE(p.back().baseline + 3.0, job.top_pt + 1000 * UNIT_PT) << "no line crosses the foot";
        for (const PrintedLine& l : p) printed.push_back(l.text);
    }
    // Empty strings are left out here because they leave no trace in the PDF. Comparing the whole
    // lists then shows a line that was lost, doubled, cut or moved at a page foot.
    for (int16_t id = 1100; id <= 1169; ++id)
        if (!words(res_str(id)).empty()) expected.push_back(words(res_str(id)));
    EXPECT_EQ(printed, expected);
}

TEST_F(PrintingTest, PaperAlwaysGetsBoldFixedPitchType) {
    press(CMD_REVIEWS);
    // The window has to be open before its lists can be used. print() then finds it open and does
    // not press the button again, so the choices made here are in force for the job.
    xvt_test_choose_list_entry(item(DOC_REVIEW, DOC_CMD_FAMILY), 1);  // Times
    xvt_test_choose_list_entry(item(DOC_REVIEW, DOC_CMD_SIZE), 7);    // 24
    print(CMD_REVIEWS, DOC_REVIEW);
    XVT_TEST_PRINT job = xvt_test_last_print();
    ASSERT_TRUE(job.completed);
    std::string fonts = run("pdffonts " + shell_quoted(job.path));
    EXPECT_NE(fonts.find("LiberationMono-Bold"), std::string::npos) << fonts;
    // Times on the screen would reach the PDF as a font with "Serif" in its name, so that name
    // must not be among the fonts pdffonts lists.
    EXPECT_EQ(fonts.find("Serif"), std::string::npos) << fonts;
    auto pages = read_pdf(job.path);
    ASSERT_GE(pages.size(), 1u);
    ASSERT_GE(pages[0].size(), 2u);
    EXPECT_NEAR(pages[0][1].baseline - pages[0][0].baseline, 10 * 1.133, 1.5) << "10-point lines";
}

TEST_F(PrintingTest, EachDocumentHasItsJobTitleAndFileName) {
    // The titles are stated here, not read from the catalogue: the job's
    // title and the file's name are what this checks.
    struct Case {
        int16_t index;
        const char* title;
        const char* file;
    };
    const Case cases[] = {
        {DOC_INFO, "Printing informations on Tarvex ", "Information about Tarvex.pdf"},
        {DOC_QUESTIONS, "Printing Questions on Tarvex ", "Questions about Tarvex.pdf"},
        {DOC_ORDER_FORM, "Printing Order form on Tarvex", "Order Form on Tarvex.pdf"},
        {DOC_REVIEW, "Printing review on Tarvex", "Review on Tarvex.pdf"},
    };
    // A document added to the program stops this from compiling until its title and file name are
    // listed above.
    static_assert(std::size(cases) == DOCUMENT_COUNT, "a job title for each document");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        print(DOCUMENTS[c.index].button, c.index);
        XVT_TEST_PRINT job = xvt_test_last_print();
        EXPECT_TRUE(job.completed);
        EXPECT_EQ(job.title, c.title);
        EXPECT_EQ(fs::path(job.path).filename(), c.file);
    }
    // The loop has already made "Review on Tarvex.pdf", so these two jobs must take "(2)" and
    // "(3)".
    print(CMD_REVIEWS, DOC_REVIEW);
    print(CMD_REVIEWS, DOC_REVIEW);
    EXPECT_EQ(files(), (std::vector<std::string>{"Information about Tarvex.pdf", "Order Form on Tarvex.pdf",
                                                 "Questions about Tarvex.pdf", "Review on Tarvex (2).pdf",
                                                 "Review on Tarvex (3).pdf", "Review on Tarvex.pdf"}))
        << "a file that is there is never overwritten";
}

TEST_F(PrintingTest, AProgressDialogShowsThePageAndCancelLeavesNothing) {
    xvt_test_print_geometry(1000, 0);
    std::vector<std::string> progress;
    // Called while a page of the job is being printed. Cancelling from inside page 2 is what a
    // user does who presses Cancel half-way through.
    xvt_test_on_print_page([&](int page) {
        progress.push_back(xvt_test_print_progress());
        if (page == 2) {
            EXPECT_TRUE(xvt_test_cancel_print());
        }
    });
    print(CMD_REVIEWS, DOC_REVIEW);
    // Two entries and no third: after the cancel no further page was begun. The part before the
    // bar is the job's title, the part after it the dialog's text.
    EXPECT_EQ(progress, (std::vector<std::string>{"Printing review on Tarvex|Printing page 1",
                                                  "Printing review on Tarvex|Printing page 2"}));
    XVT_TEST_PRINT job = xvt_test_last_print();
    EXPECT_FALSE(job.completed);
    // The cancelled page is counted too, so the number of pages alone does not tell that a
    // document is whole; completed does.
    EXPECT_EQ(job.pages, 2);
    EXPECT_TRUE(files().empty()) << "no PDF, whole or half-made";
    EXPECT_EQ(print_window, 0);
    EXPECT_EQ(xvt_test_print_progress(), "") << "the dialog is gone";
    EXPECT_TRUE(notes().empty());

    // Without this the callback would cancel the next job at its second page as well.
    xvt_test_on_print_page(nullptr);
    print(CMD_REVIEWS, DOC_REVIEW);
    EXPECT_TRUE(xvt_test_last_print().completed) << "the next Print works";
    // The plain name, without a number, shows that the cancelled job left no claim on it.
    EXPECT_EQ(files(), std::vector<std::string>{"Review on Tarvex.pdf"});
}

TEST_F(PrintingTest, ASecondJobWaitsItsTurn) {
    // The second document is opened beforehand, so that its Print button is there to be clicked in
    // the middle of the first job.
    press(CMD_INFO);
    bool asked = false;
    xvt_test_on_print_page([&](int page) {
        // The flag makes sure of one click. If the second job did start, its own first page would
        // come here again and click once more.
        if (page != 1 || asked) return;
        asked = true;
        click(item(DOC_INFO, DOC_CMD_PRINT));  // the other windows stay live
    });
    print(CMD_REVIEWS, DOC_REVIEW);
    EXPECT_TRUE(asked);
    // The refusal comes first in the list because it is given while the first job still runs; the
    // note about the saved file follows when that job ends.
    EXPECT_EQ(notes().front(), "The printing function is already used by an other window");
    EXPECT_TRUE(xvt_test_last_print().completed) << "the first job goes on";
    EXPECT_EQ(files(), std::vector<std::string>{"Review on Tarvex.pdf"});
}

TEST_F(PrintingTest, NothingPrintsWithoutARecordOrAWindow) {
    // The pointer is set to null after the record is freed, because the program tells by it that
    // there is no record and it would otherwise point at freed memory.
    FREE_PRINT_RCD(print_record);
    print_record = nullptr;
    print(CMD_INFO, DOC_INFO);
    // Neither a window nor a record is there now, and the message expected is the one about the
    // window: that is checked before the record.
    EXPECT_EQ(print_document(0), 0);
    EXPECT_EQ(notes(), (std::vector<std::string>{"Print function called with a NULL PRINT_RCD structure",
                                                 "Print function called with invalide window"}));
    EXPECT_TRUE(files().empty());
}

TEST_F(PrintingTest, AFolderThatCannotBeWrittenIsReportedAndTheProgramGoesOn) {
    Said said({"Error: "});
    // An ordinary file in the place of a parent folder makes creating anything below it fail for
    // every user, root included. Taking away write permission would not stop root.
    std::string blocker = folder + "/not-a-folder";
    std::ofstream(blocker) << "x";
    xvt_test_print_to_folder(blocker + "/Documents");
    print(CMD_REVIEWS, DOC_REVIEW);
    ASSERT_EQ(notes().size(), 1u);
    EXPECT_NE(notes()[0].find(blocker + "/Documents/Review on Tarvex.pdf"), std::string::npos) << notes()[0];
    EXPECT_EQ(print_window, 0);
    EXPECT_EQ(fs::directory_iterator(folder)->path().filename(), "not-a-folder") << "nothing else was made";

    xvt_test_print_to_folder(folder + "/Documents");
    print(CMD_REVIEWS, DOC_REVIEW);
    EXPECT_TRUE(xvt_test_last_print().completed);
}

TEST_F(PrintingTest, AFileThatCannotGrowIsToldAndLeavesNothing) {
    Said said({"Error: "});
    // Files may not grow past 4 KiB while the job runs: a real write error
    // (EFBIG), without a disk of its own.
    std::string docs = folder + "/Documents";
    fs::create_directories(docs);
    // The limit is read first, both for its hard part, which the callback reuses, and to put it
    // back afterwards.
    rlimit had{};
    getrlimit(RLIMIT_FSIZE, &had);
    // By default SIGXFSZ ends the process. Ignored, it lets the write return EFBIG, which the
    // program can then report.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    xvt_test_on_print_page([had](int page) {
        // The soft limit alone is lowered. The hard limit stays as it was, because a process
        // without privileges could not raise it again.
        rlimit small{4096, had.rlim_max};
        if (page == 1) setrlimit(RLIMIT_FSIZE, &small);
    });
    expect_a_failed_pdf_then_a_whole_one(docs, "file too large", [&] {
        // The callback goes before the limit is raised; otherwise page 1 of the second job would
        // lower it again.
        xvt_test_on_print_page(nullptr);
        setrlimit(RLIMIT_FSIZE, &had);
    });
    // The limit and the signal's handling belong to the whole process, so both are put back for
    // the tests that follow.
    setrlimit(RLIMIT_FSIZE, &had);
    std::signal(SIGXFSZ, old_handler);
}

TEST_F(PrintingTest, AFullDiskIsToldAndTheNextPrintWorksOnceThereIsRoom) {
    Said said({"Error: "});
    // tests/full-disk.sh mounts a small disk with a few KiB left, the rest
    // taken by one file.
    const char* disk = std::getenv("TARVEX_FULL_DISK");
    const char* filler = std::getenv("TARVEX_FULL_DISK_FILLER");
    if (!disk || !filler) GTEST_SKIP() << "no full disk set up (tests/full-disk.sh sets one up)";
    // Prints straight into the small disk and not into the test's folder; the fixture's clean-up
    // does not reach what is made there.
    xvt_test_print_to_folder(disk);
    expect_a_failed_pdf_then_a_whole_one(disk, "the disk is full", [&] { fs::remove(filler); });
}

// The hidden files in a folder and below it.
std::vector<std::string> hidden_files(const std::string& dir) {
    std::vector<std::string> found;
    std::error_code ec;
    // Errors go into ec instead of being thrown: a folder that does not exist gives an empty list,
    // and an error on the way ends the walk with what was found. rfind from position 0 matches the
    // prefix at the very start of a name.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->path().filename().string().rfind(".tarvex-print-", 0) == 0) found.push_back(it->path());
    return found;
}

// Another program that holds a file locked, as a writer does while it runs,
// until it is told to end.
struct LockHolder {
    // Above 0 exactly when the child has reported that it holds the lock, so tests assert this
    // before they rely on it.
    pid_t pid = -1;
    // The parent's end of the pipe the child waits on. Nothing is written to it; closing it is the
    // message.
    int tell = -1;
    explicit LockHolder(const std::string& path) {
        // One pipe for each direction: over ready the child says whether it has the lock, and over
        // end it learns that it may stop.
        int ready[2], end[2];
        if (pipe(ready) != 0 || pipe(end) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(end[1]);  // or the end never comes
            int fd = open(path.c_str(), O_RDWR | O_CREAT, 0600);
            // The lock lasts as long as this descriptor stays open, which is until the child ends,
            // so there is nothing to unlock.
            char c = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            // The read blocks until the parent closes its end and then returns 0. _exit leaves
            // without running the exit handlers or flushing the output buffers that the child
            // copied from the test program.
            if (write(ready[1], &c, 1) != 1 || read(end[0], &c, 1) < 0) _exit(1);
            _exit(0);
        }
        // Once the parent's own copy is closed, the read below returns 0 if the child dies before
        // it reports. With the copy open it would wait for ever.
        close(ready[1]);
        close(end[0]);
        tell = end[1];
        char c = 'n';
        // Waits for the child's answer, so the lock is in place before the constructor returns and
        // the test starts to print.
        if (read(ready[0], &c, 1) != 1 || c != 'y') pid = -1;
        close(ready[0]);
    }
    ~LockHolder() {
        // Must come before waitpid: the child ends when this closes, and waiting for it first
        // would never return.
        if (tell >= 0) close(tell);
        if (pid > 0) waitpid(pid, nullptr, 0);
    }
};

// A writer that died (a crash, a kill -9) left its hidden file: the next
// Print in that folder removes it, and nothing else: not a live writer's,
// not what only looks like one.
TEST_F(PrintingTest, ADeadWritersHiddenFileGoesAtTheNextPrintAndNothingElseDoes) {
    const std::string docs = folder + "/Documents", outside = folder + "/outside.pdf";
    fs::create_directories(docs);
    std::ofstream(outside) << "not mine to remove";
    auto in_docs = [&](const std::string& name) { return docs + "/" + name; };
    // A name of the right form, six letters or digits between prefix and suffix, on an ordinary
    // file of the user's that nobody has locked. This is what the next Print may remove.
    std::ofstream(in_docs(".tarvex-print-Dead01.pdf")) << "%PDF-1.4 half a document";
    // Its name is as well formed as the dead writer's. The lock is what must save it.
    LockHolder live(in_docs(".tarvex-print-LiveOn.pdf"));
    ASSERT_GT(live.pid, 0);
    std::vector<std::string> kept = {".tarvex-print-LiveOn.pdf"};
    // Each name breaks the form in one way: five characters, seven, a hyphen among the six,
    // capitals in the suffix, something after the suffix, no leading dot, and nothing between
    // prefix and suffix.
    for (const char* name : {".tarvex-print-Shrt1.pdf", ".tarvex-print-TooLong.pdf", ".tarvex-print-Bad-12.pdf",
                             ".tarvex-print-Dead01.PDF", ".tarvex-print-Dead01.pdf~", "tarvex-print-Dead01.pdf",
                             ".tarvex-print-.pdf"}) {
        std::ofstream(in_docs(name)) << "x";
        kept.push_back(name);
    }
    // From here on the names are right and the things are not: a link, a folder, a pipe, and a
    // file with a second name elsewhere. None of them is what a writer that died would have left.
    fs::create_symlink(outside, in_docs(".tarvex-print-Link01.pdf"));
    fs::create_directory(in_docs(".tarvex-print-Fold01.pdf"));
    // Opening a pipe in the ordinary way waits for its other end, so a clean-up that opened
    // whatever has a fitting name could stop here for good.
    ASSERT_EQ(mkfifo(in_docs(".tarvex-print-Pipe01.pdf").c_str(), 0600), 0);
    fs::create_hard_link(outside, in_docs(".tarvex-print-Hard01.pdf"));
    kept.insert(kept.end(), {".tarvex-print-Link01.pdf", ".tarvex-print-Fold01.pdf", ".tarvex-print-Pipe01.pdf",
                             ".tarvex-print-Hard01.pdf"});
    // Another user's, where the test may give it away.
    std::ofstream(in_docs(".tarvex-print-Other1.pdf")) << "x";
    // Giving a file away takes privileges. Where that fails the file is still the user's own and
    // just like the dead writer's, so it is removed here and not expected to be kept.
    if (chown(in_docs(".tarvex-print-Other1.pdf").c_str(), 65534, 65534) == 0)
        kept.push_back(".tarvex-print-Other1.pdf");
    else
        fs::remove(in_docs(".tarvex-print-Other1.pdf"));

    print(CMD_REVIEWS, DOC_REVIEW);
    ASSERT_TRUE(xvt_test_last_print().completed);
    kept.push_back("Review on Tarvex.pdf");
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(files(), kept) << "the dead writer's file alone is gone";
    std::string text;
    // Both the symbolic and the hard link lead to this file, so its text shows that the clean-up
    // neither emptied nor wrote to what they point at.
    std::getline(std::ifstream(outside), text);
    EXPECT_EQ(text, "not mine to remove");
}

// While a job runs its hidden file is the user's alone and locked, so that
// no other copy of the program takes it for a dead writer's.
TEST_F(PrintingTest, TheHiddenFileIsPrivateAndLockedWhileTheJobRuns) {
    const std::string docs = folder + "/Documents";
    xvt_test_print_geometry(1000, 0);
    std::vector<std::string> hidden;
    mode_t mode = 0;
    int lock = 0;
    xvt_test_on_print_page([&](int page) {
        // Looks at page 2, when the job is well under way. The low page height set above makes the
        // review long enough to have one.
        if (page != 2) return;
        hidden = hidden_files(docs);
        // Leaves mode and lock at 0; the assertion on the number of files after the job then
        // reports what was wrong.
        if (hidden.size() != 1) return;
        struct stat st {};
        stat(hidden[0].c_str(), &st);
        // Drops the file type and keeps the permission bits with the set-id and sticky bits, so an
        // unexpected one of these would show as well.
        mode = st.st_mode & 07777;
        // flock belongs to the open file and not to the process. A second open of the same file
        // therefore conflicts with the job's lock even though both are in this program.
        int fd = open(hidden[0].c_str(), O_RDONLY | O_CLOEXEC);
        // LOCK_NB makes the attempt return at once; without it the job would wait here for its own
        // lock. Getting the lock gives 0, which fails the check below.
        lock = flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
        close(fd);
    });
    print(CMD_REVIEWS, DOC_REVIEW);
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(mode, 0600u);
    EXPECT_EQ(lock, EWOULDBLOCK) << "held by the job";
    EXPECT_TRUE(xvt_test_last_print().completed);
    EXPECT_EQ(files(), std::vector<std::string>{"Review on Tarvex.pdf"});
}

// The folder is the job's from its start: renamed meanwhile, the document
// lands in it under its new name, and the note says where; removed, the
// job fails and says why.
TEST_F(PrintingTest, AFolderRenamedOrRemovedWhileTheJobRunsKeepsTheJobInIt) {
    Said said({"Error: "});
    const std::string docs = folder + "/Documents", moved = folder + "/Moved";
    xvt_test_print_geometry(1000, 0);
    // Each case acts on the folder during page 2 and states the one message and the complete
    // content of the test's folder afterwards.
    const struct {
        const char* what;
        std::function<void()> act;
        std::string told;
        std::vector<std::string> left;  // in the folder, after
    } cases[] = {
        {"renamed", [&] { fs::rename(docs, moved); },
         "No printer is set up, so the document was saved as " + moved + "/Review on Tarvex.pdf",
         {"Moved", "Moved/Review on Tarvex.pdf"}},
        {"removed", [&] { fs::remove_all(docs); },
         "Cannot write the PDF file " + docs + "/Review on Tarvex.pdf: the folder " + docs +
             " was removed while the document was written.",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts with an empty "Documents" and no "Moved", so the first case leaves
        // nothing that the second would count.
        fs::remove_all(moved);
        fs::create_directories(docs);
        xvt_test_clear_messages();
        xvt_test_on_print_page([&](int page) {
            if (page == 2) c.act();
        });
        print(CMD_REVIEWS, DOC_REVIEW);
        EXPECT_EQ(notes(), std::vector<std::string>{c.told});
        std::vector<std::string> left;
        // Walks all levels and keeps the paths relative to the test's folder. After the removal
        // the list must be empty, which also shows that "Documents" was not made again.
        for (const auto& e : fs::recursive_directory_iterator(folder)) left.push_back(fs::relative(e.path(), folder));
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, c.left) << "nothing scattered, nothing hidden left";
    }
}

// Each way a PDF cannot be written is told by its own reason, whole at the
// message's end; control characters in a path are shown escaped and a long
// path is shortened in its middle, and the box, with its OK, stays on the
// screen.
TEST_F(PrintingTest, EachFailureIsToldByItsOwnReasonInABoxOnTheScreen) {
    Said said({"Error: "});
    // One byte over the 255 that a single name may have.
    const std::string long_name(256, 'n');
    // Every part is 200 bytes, which is allowed, so the length of the whole path is what fails.
    // From the 24 bytes of the test's folder the loop adds 201 at a time and stops after 21 parts,
    // at 4245.
    std::string deep = folder;
    while (deep.size() <= 4200) deep += "/" + std::string(200, 'd');
    std::ofstream(folder + "/plain") << "x";
    // The link's target is its own name in the same folder, so following it comes back to itself
    // without end.
    fs::create_symlink("loop", folder + "/loop");
    const std::string odd = folder + "/a\nb\tc\x1b";
    // What the user sees for the name above: newline, tab and escape each as a backslash, an x and
    // two hexadecimal digits. The folder on disk keeps the raw characters.
    const std::string odd_shown = folder + "/a\\x0Ab\\x09c\\x1B";
    const struct {
        const char* what;
        // to is the folder set for printing. The message is compared by its start and its end,
        // because a long path is shortened in between.
        std::string to, begins, ends;
        bool shortened;
    } cases[] = {
        {"a folder name over 255 bytes", folder + "/" + long_name + "/Documents",
         "Cannot write the PDF file " + folder + "/nnn", "nnn is too long (at most 255 bytes).", true},
        {"a file where a folder is meant", folder + "/plain/Documents",
         "Cannot write the PDF file " + folder + "/plain/Documents/Review on Tarvex.pdf: ",
         folder + "/plain is a file, not a folder.", false},
        {"a file where the documents folder is", folder + "/plain",
         "Cannot write the PDF file " + folder + "/plain/Review on Tarvex.pdf: ", folder + "/plain is a file, not a folder.",
         false},
        {"a path over 4,096 bytes", deep, "Cannot write the PDF file " + folder + "/ddd",
         "ddd/Review on Tarvex.pdf: the folder's path is too long (at most 4095 bytes).", true},
        {"a loop of links", folder + "/loop/Documents", "Cannot write the PDF file " + folder + "/loop/Documents/",
         ": the folder " + folder + "/loop leads round a loop of symbolic links.", false},
        {"control characters", odd + "/Documents", "No printer is set up, so the document was saved as " + odd_shown,
         odd_shown + "/Documents/Review on Tarvex.pdf", false},
    };
    const RCT screen = xvt_test_screen_available();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        xvt_test_clear_messages();
        xvt_test_print_to_folder(c.to);
        std::vector<std::string> off_screen;
        xvt_test_on_dialog([&](XVT_TEST_DIALOG& d) {
            // The box is measured in screen coordinates, but its items from the box's own corner.
            // That is why the buttons are held against 0 and the box's width and height.
            const RCT& r = d.rect;
            if (r.left < screen.left || r.top < screen.top || r.right > screen.right || r.bottom > screen.bottom)
                off_screen.push_back("the box");
            for (const auto& item : d.items)
                if (item.type == "button" &&
                    (item.rect.left < 0 || item.rect.top < 0 || item.rect.right > r.right - r.left ||
                     item.rect.bottom > r.bottom - r.top))
                    off_screen.push_back(item.text);
            d.close(true);
        });
        print(CMD_REVIEWS, DOC_REVIEW);
        // The callback writes to off_screen, which ends with this round of the loop, so it must
        // not be called after that.
        xvt_test_on_dialog(nullptr);
        ASSERT_EQ(notes().size(), 1u);
        const std::string told = notes()[0];
        EXPECT_EQ(told.rfind(c.begins, 0), 0u) << told;
        EXPECT_TRUE(told.size() >= c.ends.size() && told.compare(told.size() - c.ends.size(), c.ends.size(), c.ends) == 0)
            << told;
        // The ellipsis must be there when the path was shortened and must not be there when it was
        // not.
        EXPECT_EQ(told.find("\u2026") != std::string::npos, c.shortened) << told;
        EXPECT_LT(told.size(), 600u) << "shortened to what can be read";
        // front() is evaluated only when the check fails, and the list then has an entry.
        EXPECT_TRUE(off_screen.empty()) << off_screen.front();
        EXPECT_TRUE(hidden_files(folder).empty());
    }
    EXPECT_TRUE(fs::exists(odd + "/Documents/Review on Tarvex.pdf")) << "saved where the path really leads";
    std::vector<std::string> left;
    // The folders that could not be used must not be there in part either: a path that fails at
    // its last name may not leave the parents made on the way.
    for (const auto& e : fs::directory_iterator(folder)) left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{fs::path(odd).filename(), "loop", "plain"}))
        << "no folder made for a file that could not be had";
}

// Started with HOME unset (a service, a bare `env -i`): the documents folder
// is the one the user directories name, and "$HOME" in it is the account's
// home, never the root folder.
TEST_F(PrintingTest, WithoutHomeTheUserDirectoriesNameTheDocumentsFolder) {
    // Puts a variable back when the test ends, also after a failed assertion. No value means that
    // it was not set before, so it is removed again instead of being set to nothing.
    struct Restore {
        std::string name;
        std::optional<std::string> value;
        ~Restore() { value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str()); }
    };
    auto saved = [](const char* name) {
        const char* v = std::getenv(name);
        // The object is built directly in the caller's variable, so no temporary is destroyed here
        // that would restore the variable too early.
        return Restore{name, v ? std::optional<std::string>(v) : std::nullopt};
    };
    Restore home = saved("HOME"), config = saved("XDG_CONFIG_HOME");
    const passwd* account = getpwuid(getuid());
    ASSERT_TRUE(account && account->pw_dir);
    // Under the account's real home, as "$HOME" must mean; removed after.
    const std::string own = ".cache/" + fs::path(folder).filename().string();
    // mine is where the document belongs. stray is where "$HOME/..." would lead if the unset
    // variable were taken as nothing, so files there are removed too.
    struct Remove {
        std::string path;
        ~Remove() { fs::remove_all(path); }
    } mine{std::string(account->pw_dir) + "/" + own}, stray{"/" + own};
    const struct {
        const char* what;
        std::string named, folder;
    } cases[] = {
        {"a folder of its own", folder + "/Papers", folder + "/Papers"},
        {"a folder in the home", "$HOME/" + own + "/Docs", mine.path + "/Docs"},
    };
    fs::create_directories(folder + "/config");
    unsetenv("HOME");
    // Makes the program read the user-dirs.dirs written below and not the account's own.
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    xvt_test_print_to_folder("");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case and closed at the end of the statement. The second case
        // passes only if the program reads the file again for its job and does not keep the first
        // folder.
        std::ofstream(folder + "/config/user-dirs.dirs")
            << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
            << "XDG_DOCUMENTS_DIR=\"" << c.named << "\"\n";
        xvt_test_clear_messages();
        print(CMD_INFO, DOC_INFO);
        XVT_TEST_PRINT job = xvt_test_last_print();
        EXPECT_TRUE(job.completed);
        EXPECT_EQ(job.path, c.folder + "/Information about Tarvex.pdf");
        EXPECT_EQ(notes(), std::vector<std::string>{"No printer is set up, so the document was saved as " + job.path});
        EXPECT_TRUE(fs::exists(job.path));
    }
}

TEST_F(PrintingTest, QuittingWhilePrintingAbandonsTheJob) {
    xvt_test_print_geometry(1000, 0);
    xvt_test_on_print_page([](int page) {
        // The program is told to quit from inside its own printing, so the job has to be given up
        // and the task window closed before print() returns.
        if (page == 2) xvt_test_session_quit();
    });
    print(CMD_REVIEWS, DOC_REVIEW);
    EXPECT_EQ(GET_VALUE(0, ATTR_TASK_WINDOW), 0);
    EXPECT_FALSE(xvt_test_last_print().completed);
    EXPECT_TRUE(files().empty());
    EXPECT_EQ(print_window, 0);
}

TEST_F(PrintingTest, QuittingWhileTheSavedNoteShowsEndsCleanly) {
    // The quit arrives while the note about the saved file is open. The document is complete by
    // then and has to stay, unlike one whose pages were still being printed.
    xvt_test_on_dialog([](XVT_TEST_DIALOG& d) {
        if (d.kind == "message") xvt_test_session_quit();
        d.close(true);
    });
    print(CMD_INFO, DOC_INFO);
    EXPECT_EQ(GET_VALUE(0, ATTR_TASK_WINDOW), 0);
    EXPECT_TRUE(xvt_test_last_print().completed) << "the file was made before the note";
    EXPECT_EQ(files(), std::vector<std::string>{"Information about Tarvex.pdf"});
}

TEST_F(PrintingTest, AClosedPrintWindowIsABadHandle) {
    print(CMD_INFO, DOC_INFO);
    WINDOW stale = 0;
    // Keeps the handle of the print window while the job is running; once print() returns, the
    // window it names is closed.
    xvt_test_on_print_page([&](int) { stale = print_window; });
    print(CMD_INFO, DOC_INFO);
    ASSERT_NE(stale, 0);
    // The error number is cleared, so that the value read after the next call comes from that
    // call.
    SET_XVTERRNO(0);
    RCT r{};
    EXPECT_EQ(GET_CLIENT_RECT(stale, &r), nullptr);
    EXPECT_EQ(GET_XVTERRNO(), XVT_ERR_BAD_ARG);
    // From here on each call gets a closed window or has no page to work on. They have to refuse
    // by their return value or the error number and must not touch the window that is gone.
    WIN_DRAW_TEXT(stale, 50, 75, "late", -1);
    EXPECT_FALSE(START_PAGE(print_record));
    EXPECT_EQ(NEXT_BAND(), nullptr);
    CLOSE_PRINT_WINDOW(stale, print_record);
    EXPECT_EQ(GET_XVTERRNO(), XVT_ERR_BAD_ARG);
}

// ---- Print setup ----------------------------------------------------------------

// Print setup as a user sees it: the printer chosen, the folder offered, the
// buttons.
struct SetupSeen {
    // The entry chosen in the printer list and the text of the folder field, as they were when the
    // dialog opened.
    std::string printer, field;
    std::vector<std::string> buttons;
    std::string default_button;
    uint32_t frame = 0;
    WINDOW transient_for = 0;
};

// Opens File > Print setup; `typed`, when given, goes into its folder field;
// then OK or Cancel.
SetupSeen print_setup(WINDOW task, const char* typed, bool accept) {
    SetupSeen seen;
    xvt_test_on_dialog([&](XVT_TEST_DIALOG& d) {
        if (d.kind != "print-setup") return d.close(true);
        // The items are read before anything is typed, so field holds what the program offered and
        // not what the test put in.
        for (const auto& item : d.items) {
            if (item.type == "list") seen.printer = item.text;
            if (item.type == "field") seen.field = item.text;
            if (item.type == "button") seen.buttons.push_back(item.text);
            if (item.type == "button" && item.is_default) seen.default_button = item.text;
        }
        seen.frame = d.frame;
        seen.transient_for = d.owner;
        if (typed) {
            EXPECT_TRUE(d.type) << "the dialog has a field to type into";
            if (d.type) d.type(typed);
        }
        d.close(accept);
    });
    EXPECT_TRUE(xvt_test_choose_menu(task, MENU_PRINT_SETUP));
    // The callback refers to seen, a local variable, so it is taken away before the function
    // returns.
    xvt_test_on_dialog(nullptr);
    return seen;
}

TEST_F(PrintingTest, PrintSetupIsAPlainDialogOverTheProgramThatSaysOK) {
    SetupSeen seen = print_setup(task, nullptr, false);
    EXPECT_EQ(seen.default_button, "OK") << "it sets up, it prints nothing";
    EXPECT_EQ(std::count(seen.buttons.begin(), seen.buttons.end(), "Print"), 0);
    EXPECT_EQ(seen.frame, static_cast<uint32_t>(WSF_CLOSE)) << "no minimize, maximize or sizing border";
    EXPECT_EQ(seen.transient_for, task);
}

TEST_F(PrintingTest, AFilePrinterNamesAFolderWhereEachJobGetsItsOwnFile) {
    std::string docs = folder + "/Documents", out = folder + "/Out", fresh = folder + "/New";
    fs::create_directories(out);
    auto names = [](const std::string& dir) {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(dir)) found.push_back(e.path().filename());
        std::sort(found.begin(), found.end());
        return found;
    };
    // A document printed before Print setup is first opened.
    print(CMD_QUESTIONS, DOC_QUESTIONS);
    ASSERT_TRUE(xvt_test_last_print().completed);

    // The steps build on each other: the folder in force after one is the one offered in the next,
    // so their order matters.
    struct Step {
        const char* typed;  // nullptr: taken as it comes
        bool accept;
        std::string offered;  // what the folder field shows on opening
        int16_t button, index;
        std::string made;  // the PDF the next Print makes
    };
    // "/Out/mine.pdf" stands for the folder Out, and "/New" for a folder still to be made. "/Out"
    // with Cancel changes nothing, so New stays in force. "/Out/notes.txt" is an existing file, so
    // its folder Out is meant again, where the review's plain name is taken and "(2)" follows.
    const Step steps[] = {
        {nullptr, true, docs, CMD_REVIEWS, DOC_REVIEW, docs + "/Review on Tarvex.pdf"},
        {nullptr, true, docs, CMD_REVIEWS, DOC_REVIEW, docs + "/Review on Tarvex (2).pdf"},
        {"/Out/mine.pdf", true, docs, CMD_REVIEWS, DOC_REVIEW, out + "/Review on Tarvex.pdf"},
        {"/New", true, out, CMD_INFO, DOC_INFO, fresh + "/Information about Tarvex.pdf"},
        {"/Out", false, fresh, CMD_QUESTIONS, DOC_QUESTIONS, fresh + "/Questions about Tarvex.pdf"},
        {nullptr, true, fresh, CMD_QUESTIONS, DOC_QUESTIONS, fresh + "/Questions about Tarvex (2).pdf"},
        {"/Out/notes.txt", true, fresh, CMD_REVIEWS, DOC_REVIEW, out + "/Review on Tarvex (2).pdf"},
    };
    // Has to exist before the loop, since the last step types its name. Its place in the final
    // list shows that it was left alone.
    std::ofstream(out + "/notes.txt") << "a file whose folder is meant";
    for (const Step& step : steps) {
        std::string typed = step.typed ? folder + step.typed : "";
        SCOPED_TRACE(step.typed ? typed : "as it comes");
        SetupSeen seen = print_setup(task, step.typed ? typed.c_str() : nullptr, step.accept);
        EXPECT_EQ(seen.printer, "Print to File (PDF)");
        EXPECT_EQ(seen.field, step.offered);
        xvt_test_clear_messages();
        print(step.button, step.index);
        XVT_TEST_PRINT job = xvt_test_last_print();
        EXPECT_TRUE(job.completed);
        EXPECT_FALSE(job.to_printer);
        EXPECT_EQ(job.path, step.made);
        EXPECT_EQ(notes(), std::vector<std::string>{"No printer is set up, so the document was saved as " + step.made});
    }
    EXPECT_EQ(names(docs), (std::vector<std::string>{"Questions about Tarvex.pdf", "Review on Tarvex (2).pdf",
                                                     "Review on Tarvex.pdf"}));
    EXPECT_EQ(names(out), (std::vector<std::string>{"Review on Tarvex (2).pdf", "Review on Tarvex.pdf", "notes.txt"}))
        << "no file of the name typed";
    EXPECT_EQ(names(fresh), (std::vector<std::string>{"Information about Tarvex.pdf", "Questions about Tarvex (2).pdf",
                                                      "Questions about Tarvex.pdf"}));
}

TEST_F(PrintingTest, AJobThatCannotStartLeavesTheNextPrintWorking) {
    Said said({"Error: ", "QPainter::begin(): Returned false"});
    std::string docs = folder + "/Documents";
    xvt_test_fail_print_start(true);
    print(CMD_REVIEWS, DOC_REVIEW);
    EXPECT_FALSE(xvt_test_last_print().completed);
    // The message ends after the file's name: unlike the other failures, this one has no reason to
    // give.
    EXPECT_EQ(notes(), std::vector<std::string>{"Cannot write the PDF file " + docs + "/Review on Tarvex.pdf."});
    EXPECT_EQ(print_window, 0);
    // Print setup is greyed while a job runs, so a job that fails at its start must release it
    // too.
    EXPECT_TRUE(xvt_test_menu_enabled(task, MENU_PRINT_SETUP));
    EXPECT_TRUE(files().empty()) << "nothing, hidden or not, is left";

    xvt_test_fail_print_start(false);
    // The first job gets the plain name, because the failed one left nothing there, and the second
    // gets "(2)".
    for (const char* name : {"Review on Tarvex.pdf", "Review on Tarvex (2).pdf"}) {
        SCOPED_TRACE(name);
        xvt_test_clear_messages();
        print(CMD_REVIEWS, DOC_REVIEW);
        XVT_TEST_PRINT job = xvt_test_last_print();
        EXPECT_TRUE(job.completed) << "the next Print works";
        EXPECT_EQ(job.path, docs + "/" + name);
        EXPECT_EQ(notes(), std::vector<std::string>{"No printer is set up, so the document was saved as " + job.path});
    }
    EXPECT_EQ(files(), (std::vector<std::string>{"Review on Tarvex (2).pdf", "Review on Tarvex.pdf"}));
}

TEST_F(PrintingTest, PrintSetupWaitsUntilTheJobHasEnded) {
    std::string docs = folder + "/Documents";
    xvt_test_print_geometry(1000, 0);
    struct During {
        // The flags start as true and are expected to be false, so the checks also fail if the
        // callback never ran.
        bool enabled = true, chosen = true, by_call = true;
        int dialogs = 0;
    } during;
    xvt_test_on_dialog([&](XVT_TEST_DIALOG& d) {
        if (d.kind == "print-setup") ++during.dialogs;
        d.close(true);
    });
    xvt_test_on_print_page([&](int page) {
        if (page != 2) return;
        during.enabled = xvt_test_menu_enabled(task, MENU_PRINT_SETUP);
        during.chosen = xvt_test_choose_menu(task, MENU_PRINT_SETUP);
        // Calls the dialog directly, past the menu: the function must refuse by itself while a job
        // runs and not rely on the greyed item.
        during.by_call = PAGE_SETUP_DLG(print_record);
    });
    print(CMD_REVIEWS, DOC_REVIEW);
    EXPECT_FALSE(during.enabled) << "greyed while the job runs";
    EXPECT_FALSE(during.chosen);
    EXPECT_FALSE(during.by_call);
    EXPECT_EQ(during.dialogs, 0);
    EXPECT_TRUE(xvt_test_last_print().completed);
    EXPECT_TRUE(xvt_test_menu_enabled(task, MENU_PRINT_SETUP)) << "and back once it has ended";

    xvt_test_on_print_page(nullptr);
    xvt_test_clear_messages();
    print(CMD_REVIEWS, DOC_REVIEW);
    XVT_TEST_PRINT job = xvt_test_last_print();
    EXPECT_TRUE(job.completed);
    EXPECT_FALSE(job.to_printer);
    EXPECT_EQ(job.path, docs + "/Review on Tarvex (2).pdf");
    EXPECT_EQ(notes(), std::vector<std::string>{"No printer is set up, so the document was saved as " + job.path});
    EXPECT_EQ(files(), (std::vector<std::string>{"Review on Tarvex (2).pdf", "Review on Tarvex.pdf"}))
        << "no hidden file left";
}

// The folder field's list of completions as it shows now; empty when none
// shows.
std::vector<std::string> completions_shown() {
    std::vector<std::string> shown;
    // The list of completions is a popup, so it is found as the application's active one. The cast
    // gives null when there is no popup or when it is of another kind.
    auto* list = qobject_cast<QAbstractItemView*>(QApplication::activePopupWidget());
    if (!list || !list->isVisible() || !list->model()) return shown;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        shown.push_back(list->model()->index(r, 0).data().toString().toStdString());
    return shown;
}

void press_cancel() {
    QWidget* dialog = QApplication::activeModalWidget();
    // The ampersand that marks the shortcut key is taken out of a copy of the text, so the button
    // keeps its label. Without an open dialog the list is empty and the failure below is reported.
    for (QAbstractButton* b : dialog ? dialog->findChildren<QAbstractButton*>() : QList<QAbstractButton*>())
        if (b->text().remove(QLatin1Char('&')) == QLatin1String("Cancel")) return b->click();
    ADD_FAILURE() << "no Cancel button";
}

// /proc holds files that never end a read (kmsg): the field lists its
// folders, the program goes on answering, and Cancel closes Print setup.
TEST_F(PrintingTest, TypingProcIntoTheFolderFieldLeavesPrintSetupAnswering) {
    std::vector<std::string> shown;
    bool answered_escape = false, gone = false;
    xvt_test_on_dialog([&](XVT_TEST_DIALOG& d) {
        if (d.kind != "print-setup") return d.close(true);
        d.type("/proc/");
        // Copied before Escape is pressed, because the list is gone afterwards.
        shown = completions_shown();
        xvt_test_press(K_ESCAPE);  // the list goes, Print setup stays
        // One dialog still open shows that Escape closed the list and did not go on to Print
        // setup.
        answered_escape = completions_shown().empty() && xvt_test_open_dialogs() == 1;
        // Presses the real button and not d.close(), so the dialog has to end by handling a click,
        // as it would for a user.
        press_cancel();
        xvt_test_process_events();
        gone = xvt_test_open_dialogs() == 0;
    });
    EXPECT_FALSE(PAGE_SETUP_DLG(print_record)) << "cancelled, not closed for the test";
    xvt_test_on_dialog(nullptr);
    EXPECT_TRUE(answered_escape);
    EXPECT_TRUE(gone);
    // "/proc/self" is a link to a folder and has to be offered like one. The files below must be
    // absent both with and without the slash at the end.
    for (const char* folder : {"/proc/self/", "/proc/sys/", "/proc/1/"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), folder), shown.end()) << folder;
    for (const char* file : {"/proc/kmsg", "/proc/kmsg/", "/proc/uptime/"})
        EXPECT_EQ(std::find(shown.begin(), shown.end(), file), shown.end()) << file;
}

// The field offers the folders that begin with what is typed, and opens no
// file to do so: not a file, not a pipe (whose opening would wait for a
// writer), not what a link leads to.
TEST_F(PrintingTest, TheFolderFieldOffersFoldersAndOpensNoFile) {
    const std::string f = folder + "/Choice";
    for (const char* dir : {"Alpha", "Beta", ".hidden"}) fs::create_directories(f + "/" + dir);
    std::ofstream(f + "/Bfile") << "x";
    std::ofstream(f + "/notes.txt") << "x";
    ASSERT_EQ(mkfifo((f + "/Bpipe").c_str(), 0600), 0);
    // A link to a folder counts as a folder and is offered. The two links after it, one leading
    // nowhere and one to a file, are not.
    fs::create_directory_symlink(f + "/Alpha", f + "/Blink");
    fs::create_symlink(f + "/nowhere", f + "/Bdangling");
    fs::create_symlink(f + "/notes.txt", f + "/Bnotes");
    // Without blocking, the read loop at the end stops when the events run out instead of waiting
    // for more.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The watch starts after the files were made, so opening them for that is not counted. It
    // reports on the folder and on what lies directly in it.
    ASSERT_GE(inotify_add_watch(watch, f.c_str(), IN_OPEN | IN_ACCESS), 0);
    const struct {
        std::string typed;
        std::vector<std::string> offered;
    } cases[] = {
        {f + "/", {f + "/Alpha/", f + "/Beta/", f + "/Blink/"}},
        {f + "/B", {f + "/Beta/", f + "/Blink/"}},
        {f + "/.", {f + "/.hidden/"}},
        {f + "/notes.txt/", {}},
        {f + "/Gone/", {}},
    };
    std::vector<std::vector<std::string>> shown;
    xvt_test_on_dialog([&](XVT_TEST_DIALOG& d) {
        if (d.kind != "print-setup") return d.close(true);
        for (const auto& c : cases) {
            d.type(c.typed);
            shown.push_back(completions_shown());
        }
        press_cancel();
    });
    EXPECT_FALSE(PAGE_SETUP_DLG(print_record));
    xvt_test_on_dialog(nullptr);
    // Also catches a dialog that never came up, and keeps the index into cases in range.
    ASSERT_EQ(shown.size(), std::size(cases));
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], cases[i].offered) << cases[i].typed;
    // Every open in the folder is of a folder: the folder itself, or one of
    // its subfolders.
    alignas(inotify_event) char buf[8192];
    for (ssize_t n; (n = read(watch, buf, sizeof buf)) > 0;)
        for (char* p = buf; p < buf + n;) {
            // The events lie one after another and differ in length: a fixed head, then len bytes
            // for the name. With len 0 the event is about the watched folder itself.
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            EXPECT_TRUE(e->len == 0 || (e->mask & IN_ISDIR)) << "opened or read " << e->name;
            p += sizeof(inotify_event) + e->len;
        }
    close(watch);
}

TEST_F(PrintingTest, QuittingWhilePrintSetupShowsEndsCleanly) {
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "then OK" : "then Cancel");
        // The first round ended the program, so the second starts it again, sets the folder for
        // the PDFs once more and takes the handle of the new task window.
        if (!GET_VALUE(0, ATTR_TASK_WINDOW)) {
            xvt_test_reset();
            xvt_test_print_to_folder(folder + "/Documents");
            xvt_app_main(0, nullptr);
            task = GET_VALUE(0, ATTR_TASK_WINDOW);
        }
        xvt_test_on_dialog([&](XVT_TEST_DIALOG& d) {
            // The program quits while the dialog is still open, and the dialog is answered after
            // that. What the user chose must not bring back the print record or the window.
            xvt_test_session_quit();
            d.close(accept);
        });
        xvt_test_choose_menu(task, MENU_PRINT_SETUP);
        xvt_test_process_events();
        EXPECT_EQ(GET_VALUE(0, ATTR_TASK_WINDOW), 0);
        EXPECT_EQ(print_record, nullptr);
    }
}

}  // namespace

// ---- Through a real print queue ------------------------------------------------
// Runs when the test script has set up a CUPS queue that writes PDFs.

std::vector<std::string> queue_jobs(const std::string& queue) {
    // With -W all the finished jobs are listed too, so a job the queue has already dealt with
    // still counts. The first word of a row is the job's name, which is all that is kept.
    std::istringstream in(run("lpstat -W all -o " + shell_quoted(queue) + " 2>/dev/null"));
    std::vector<std::string> out;
    std::string row;
    while (std::getline(in, row))
        if (!row.empty()) out.push_back(row.substr(0, row.find(' ')));
    return out;
}

TEST_F(PrintingTest, APrinterGetsTheJobAndACancelledJobNeverReachesIt) {
    const char* queue = std::getenv("TARVEX_CUPS_QUEUE");
    if (!queue) GTEST_SKIP() << "no print queue set up (scripts/test-cups.sh sets one up)";
    // The queue may hold jobs from earlier tests, so the checks compare with this list and do not
    // expect an empty queue.
    std::vector<std::string> before = queue_jobs(queue);

    xvt_test_on_print_page([](int) { xvt_test_cancel_print(); });
    print(CMD_REVIEWS, DOC_REVIEW);
    EXPECT_FALSE(xvt_test_last_print().completed);
    EXPECT_EQ(queue_jobs(queue), before) << "a cancelled job is never sent";

    xvt_test_on_print_page(nullptr);
    print(CMD_REVIEWS, DOC_REVIEW);
    XVT_TEST_PRINT job = xvt_test_last_print();
    EXPECT_TRUE(job.completed);
    // A job sent to the printer has no path and makes no note; these are what tell it from one
    // saved as a PDF.
    EXPECT_TRUE(job.to_printer);
    EXPECT_EQ(job.printer, queue);
    EXPECT_TRUE(job.path.empty());
    EXPECT_TRUE(files().empty()) << "no PDF of our own when there is a printer";
    EXPECT_TRUE(notes().empty());
    std::vector<std::string> after = queue_jobs(queue);
    EXPECT_EQ(after.size(), before.size() + 1) << "one job went to the queue";
}

// A printer whose job could not start is the user's printer again for the
// next one: that job goes to the queue, not to a PDF.
TEST_F(PrintingTest, AfterAJobThatCannotStartTheNextGoesToThePrinter) {
    const char* queue = std::getenv("TARVEX_CUPS_QUEUE");
    if (!queue) GTEST_SKIP() << "no print queue set up (scripts/test-cups.sh sets one up)";
    Said said({"Error: ", "QPainter::begin(): Returned false"});
    std::vector<std::string> before = queue_jobs(queue);
    xvt_test_fail_print_start(true);
    print(CMD_REVIEWS, DOC_REVIEW);
    ASSERT_FALSE(xvt_test_last_print().completed);
    // The job failed before it had a page, so the queue must not have been given an empty one.
    EXPECT_EQ(queue_jobs(queue), before);

    xvt_test_fail_print_start(false);
    xvt_test_clear_messages();
    print(CMD_REVIEWS, DOC_REVIEW);
    XVT_TEST_PRINT job = xvt_test_last_print();
    EXPECT_TRUE(job.completed);
    EXPECT_TRUE(job.to_printer);
    EXPECT_EQ(job.printer, queue);
    EXPECT_TRUE(files().empty()) << "no PDF of our own";
    EXPECT_TRUE(notes().empty());
    EXPECT_EQ(queue_jobs(queue).size(), before.size() + 1);
}

// A queue that fails, the way test-cups.sh breaks it: TARVEX_CUPS_FAULT is a
// command run after Print setup chose the queue, before Print or while the
// job's first page is drawn (TARVEX_CUPS_FAULT_AT); TARVEX_CUPS_EXPECT says
// what the user is then to be told: "refused" with TARVEX_CUPS_REASON in the
// message, or "waits".
TEST_F(PrintingTest, AQueueThatFailsIsToldAndThePagesAreKept) {
    Said stream({"Error: "});
    const char* queue = std::getenv("TARVEX_CUPS_QUEUE");
    const char* fault = std::getenv("TARVEX_CUPS_FAULT");
    if (!queue || !fault) GTEST_SKIP() << "no failing print queue set up (scripts/test-cups.sh sets one up)";
    const std::string at = std::getenv("TARVEX_CUPS_FAULT_AT") ? std::getenv("TARVEX_CUPS_FAULT_AT") : "before";
    const std::string expect = std::getenv("TARVEX_CUPS_EXPECT") ? std::getenv("TARVEX_CUPS_EXPECT") : "refused";
    const std::string reason = std::getenv("TARVEX_CUPS_REASON") ? std::getenv("TARVEX_CUPS_REASON") : "";
    const std::string docs = folder + "/Documents";
    std::string seen;
    xvt_test_on_dialog([&](XVT_TEST_DIALOG& d) {
        for (const auto& i : d.items)
            if (i.type == "list") seen = i.text;
        d.close(true);
    });
    // The queue has to be chosen while it still works. It is broken afterwards, so that the
    // failure meets a printer the program already relies on.
    ASSERT_TRUE(xvt_test_choose_menu(task, MENU_PRINT_SETUP));
    xvt_test_on_dialog(nullptr);
    ASSERT_EQ(seen, queue) << "Print setup chose the queue";
    std::vector<std::string> before = queue_jobs(queue);

    auto break_queue = [&] { ASSERT_EQ(std::system(fault), 0) << fault; };
    if (at == "before") break_queue();
    bool broken = at == "before";
    xvt_test_on_print_page([&](int page) {
        // For the fault during the job: the command runs once, while the first page is drawn.
        if (page == 1 && !broken) break_queue(), broken = true;
    });
    print(CMD_REVIEWS, DOC_REVIEW);
    ASSERT_TRUE(broken);
    XVT_TEST_PRINT job = xvt_test_last_print();
    // Holds for both outcomes: a job the queue takes and keeps is complete, and so is one that
    // ends as a PDF because the queue refused it.
    EXPECT_TRUE(job.completed);
    if (expect == "waits") {
        EXPECT_TRUE(job.to_printer);
        ASSERT_EQ(notes().size(), 1u);
        EXPECT_EQ(notes()[0].rfind(std::string("The printer ") + queue + " is stopped", 0), 0u) << notes()[0];
        EXPECT_NE(notes()[0].find(reason), std::string::npos) << notes()[0];
        EXPECT_NE(notes()[0].find(", so the document waits in its queue until the printer is started again."),
                  std::string::npos)
            << notes()[0];
        // A stopped printer still takes the job, so the user is told by a note and not by an
        // error, and no PDF is made beside it.
        EXPECT_TRUE(errors().empty());
        EXPECT_TRUE(files().empty()) << "no PDF of a job the queue holds";
        EXPECT_EQ(queue_jobs(queue).size(), before.size() + 1) << "the queue holds the job";
        return;
    }
    EXPECT_FALSE(job.to_printer);
    EXPECT_EQ(job.path, docs + "/Review on Tarvex.pdf");
    ASSERT_EQ(notes().size(), 1u);
    const std::string said = notes()[0];
    // The one message is in both lists, so it was given as an error. It names the printer, the
    // reason and the file that holds the pages instead.
    EXPECT_EQ(errors(), notes()) << "an error, not a note";
    EXPECT_EQ(said.rfind(std::string("Cannot print on ") + queue + ": ", 0), 0u) << said;
    EXPECT_NE(said.find(reason), std::string::npos) << said;
    EXPECT_NE(said.find(", so the document was saved as " + job.path), std::string::npos) << said;
    auto pages = read_pdf(job.path);
    ASSERT_FALSE(pages.empty());
    ASSERT_FALSE(pages[0].empty());
    EXPECT_EQ(pages[0][0].text, words(res_str(1100))) << "the review's own pages";
    // Fewer jobs are allowed as well as the same number, because a broken queue may no longer list
    // its earlier ones.
    EXPECT_LE(queue_jobs(queue).size(), before.size()) << "no job went to the queue";
}

// With a printer there, Print to File (PDF) chosen in Print setup is the
// user's choice, not for want of a printer.
TEST_F(PrintingTest, PrintToFileChosenOverAPrinterSavesWithAPlainNote) {
    const char* queue = std::getenv("TARVEX_CUPS_QUEUE");
    if (!queue) GTEST_SKIP() << "no print queue set up (scripts/test-cups.sh sets one up)";
    bool chosen = false;
    xvt_test_on_dialog([&](XVT_TEST_DIALOG& d) {
        // Stays false when the entry could not be chosen, which ends the test before it prints to
        // a real printer by mistake.
        if (d.choose) chosen = d.choose("Print to File (PDF)");
        d.close(true);
    });
    ASSERT_TRUE(xvt_test_choose_menu(task, MENU_PRINT_SETUP));
    xvt_test_on_dialog(nullptr);
    ASSERT_TRUE(chosen);
    print(CMD_REVIEWS, DOC_REVIEW);
    XVT_TEST_PRINT job = xvt_test_last_print();
    EXPECT_TRUE(job.completed);
    EXPECT_FALSE(job.to_printer);
    // The note leaves out "No printer is set up", which would be untrue here: there is a printer,
    // and the user chose the file.
    EXPECT_EQ(notes(), std::vector<std::string>{"The document was saved as " + job.path});
}
