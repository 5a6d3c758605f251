// The screen stays lit while the show runs, as the session's screen saver
// sees it: a stand-in on a private session bus records who holds it lit.
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "catalogue.h"
#include "documents_fixture.h"
#include "slide_steps.h"
#include "slideshow.h"

// Checks that the slide show holds a screen saver inhibition while it runs and gives it up when it
// stops. One private dbus-daemon serves the suite, and a fake org.freedesktop.ScreenSaver on it
// records the cookies it hands out. The fixture points the toolkit at that bus before it starts
// the show in this process, then compares the recorded holders with the state of the show's timer.
// The last test instead launches the demo program as a process and ends it with a signal. Both
// sides need events processed to make progress, so the tests wait by polling or by awaiting the
// bus.
extern char** environ;

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// Starts a helper that ends with the tests, however they end. Its output
// goes to `out`, or like its errors nowhere.
pid_t start_process(char* const argv[], char* const envp[], int out = -1) {
    // The parent returns here with the child's pid, or with -1 if the fork failed, so callers must
    // check for a positive value.
    pid_t pid = fork();
    if (pid != 0) return pid;
    // The death signal survives the exec, so the helper gets SIGTERM even when the tests crash and
    // no destructor runs.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    int null = open("/dev/null", O_WRONLY);
    // dup2 leaves close-on-exec off on the copy, so a pipe end opened with O_CLOEXEC still reaches
    // the helper as its standard output.
    dup2(out >= 0 ? out : null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execvpe(argv[0], argv, envp);
    // Reached when the exec failed. _exit skips the exit handlers and stdio buffers copied from
    // the test process, which would otherwise run or be written a second time.
    _exit(127);
}

// A session bus of our own, with nothing on it that a test does not put
// there and no services started on demand.
class PrivateBus {
public:
    // Writes a configuration, starts the daemon on it and reads back the address it prints. Each
    // failure on the way leaves address_ empty, which is what SetUp() tests for.
    PrivateBus() {
        char dir_template[] = "/tmp/tarvex-bus-XXXXXX";
        if (!mkdtemp(dir_template)) return;
        dir_ = dir_template;
        std::string config = dir_ + "/bus.conf";
        if (FILE* f = std::fopen(config.c_str(), "w")) {
            std::fprintf(f,
                         "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                         "<busconfig><type>session</type><listen>unix:dir=%s</listen><auth>EXTERNAL</auth>\n"
                         "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                         "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>\n"
                         "</busconfig>\n",
                         dir_.c_str());
            // Closing flushes the configuration to disk, which must happen before the daemon
            // starts and reads it.
            std::fclose(f);
        }
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return;
        std::string config_arg = "--config-file=" + config;
        char* argv[] = {const_cast<char*>("dbus-daemon"),     config_arg.data(),
                        const_cast<char*>("--nofork"),        const_cast<char*>("--nopidfile"),
                        const_cast<char*>("--print-address"), nullptr};
        pid_ = start_process(argv, environ, out[1]);
        // With our copy of the write end closed, a daemon that dies or fails to start gives end of
        // file below. Left open, it would keep the read waiting forever.
        close(out[1]);
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') address_ += c;
        close(out[0]);
    }
    ~PrivateBus() {
        // pid_ is 0 when the constructor returned early and -1 when the fork failed. Passing
        // either to kill() would signal a whole group of processes instead of the daemon.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        // The overload with an error code reports a failed removal without throwing, as an
        // exception leaving a destructor would end the tests.
        std::error_code ignored;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }
    const std::string& address() const { return address_; }

private:
    pid_t pid_ = 0;
    std::string dir_, address_;
};

// Stands in for the session's screen saver: hands out cookies and takes
// them back, remembering who holds the screen lit. Told to, it keeps its
// answers back until answer().
class StandInScreenSaver : public QDBusVirtualObject {
public:
    StandInScreenSaver(const std::string& address, bool answers)
        : name_(QStringLiteral("stand-in-%1").arg(++serial)),
          bus_(QDBusConnection::connectToBus(QString::fromStdString(address), name_)),
          answers_(answers) {
        registered_ = bus_.registerVirtualObject(kPath, this) && bus_.registerService(kService);
    }
    ~StandInScreenSaver() override {
        bus_.unregisterService(kService);
        bus_.unregisterObject(kPath);
        QDBusConnection::disconnectFromBus(name_);
    }
    bool registered() const { return registered_; }

    struct Holder {
        std::string application, reason;
        bool operator==(const Holder&) const = default;
    };
    // Returns a copy taken under the lock, which callers can keep and compare later while new
    // messages change held_.
    std::map<uint, Holder> held() {
        std::lock_guard lock(mutex_);
        return held_;
    }
    // Takes no lock itself because held() does and std::mutex is not recursive. An application
    // holding two cookies is listed twice, so comparing with a list of one name also rules out a
    // second request.
    std::vector<std::string> holders() {
        std::vector<std::string> names;
        for (const auto& [cookie, holder] : held()) names.push_back(holder.application);
        return names;
    }
    // Counts the Inhibit calls received, whether or not their replies have been sent.
    int questions() {
        std::lock_guard lock(mutex_);
        return questions_;
    }
    // Cookies handed back that were not held: given back twice, or made up.
    std::vector<uint> strays() {
        std::lock_guard lock(mutex_);
        return strays_;
    }
    void answer() {
        std::lock_guard lock(mutex_);
        answers_ = true;
        for (const QDBusMessage& reply : owed_) bus_.send(reply);
        owed_.clear();
    }

    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.freedesktop.ScreenSaver\">"
            "<method name=\"Inhibit\"><arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
            "<arg type=\"u\" direction=\"out\"/></method>"
            "<method name=\"UnInhibit\"><arg type=\"u\" direction=\"in\"/></method></interface>");
    }

    // Carries out a call immediately and holds back at most the reply. A caller thus counts as a
    // holder before it has learnt its cookie, which the late-answer test relies on. Returning
    // false leaves the message to Qt as not handled.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != kService) return false;
        const QVariantList args = message.arguments();
        std::lock_guard lock(mutex_);
        QDBusMessage reply;
        if (message.member() == QLatin1String("Inhibit") && args.size() == 2) {
            ++questions_;
            uint cookie = next_cookie_++;
            held_[cookie] = Holder{args[0].toString().toStdString(), args[1].toString().toStdString()};
            reply = message.createReply(QVariant::fromValue(cookie));
        } else if (message.member() == QLatin1String("UnInhibit") && args.size() == 1) {
            uint cookie = args[0].toUInt();
            // erase() returns 0 for a cookie that is not in the map. If 41 is handed back twice,
            // the first call removes it and the second lands in strays_.
            if (held_.erase(cookie) == 0) strays_.push_back(cookie);
            reply = message.createReply();
        } else {
            return false;
        }
        if (answers_)
            connection.send(reply);
        else
            owed_.push_back(reply);
        return true;
    }

private:
    static inline int serial = 0;
    QString name_;
    QDBusConnection bus_;
    bool registered_ = false;
    std::mutex mutex_;
    bool answers_;
    std::vector<QDBusMessage> owed_;
    std::map<uint, Holder> held_;
    std::vector<uint> strays_;
    int questions_ = 0;
    uint next_cookie_ = 41;
};

// Lets the program run until `done`, or gives up after ten seconds.
bool eventually(const std::function<bool()>& done) {
    // That is up to 2000 rounds of 5 ms. Time spent in the events and in `done` is not counted, so
    // the real wait can be longer. Events are processed before the first check, and `done` is not
    // called again once it has returned true.
    for (int waited_ms = 0; waited_ms < 10000; waited_ms += 5) {
        xvt_test_process_events();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

const std::vector<std::string> kNobody;
const std::vector<std::string> kTheShow{"Tarvex Demonstration"};

class ScreenSaverTest : public DocumentTest {
protected:
    static void SetUpTestSuite() { bus = new PrivateBus; }
    static void TearDownTestSuite() {
        delete bus;
        bus = nullptr;
    }
    // Each test starts the show itself, once its bus is there.
    void SetUp() override {
        // Calls ToolkitTest directly and so passes over the set-up of the classes between, leaving
        // start_show() to each test.
        ToolkitTest::SetUp();
        ASSERT_FALSE(bus->address().empty()) << "dbus-daemon runs (package dbus-daemon)";
    }
    void TearDown() override {
        ToolkitTest::TearDown();
        saver.reset();
    }

    // Starts the show with the session bus at `address`, a screen saver on
    // it or not.
    void start_show(const std::string& address, bool with_saver = true, bool answers = true) {
        xvt_test_reset();
        saver.reset();
        if (with_saver) {
            saver = std::make_unique<StandInScreenSaver>(address, answers);
            ASSERT_TRUE(saver->registered());
        }
        // The address has to be set before xvt_app_main(), since the show starts in there and asks
        // for the screen.
        xvt_test_session_bus(address);
        xvt_app_main(0, nullptr);
        xvt_test_process_events();
        task = GET_VALUE(0, ATTR_TASK_WINDOW);
        ASSERT_NE(task, 0);
    }
    void start_show() { start_show(bus->address()); }

    // Who holds the screen lit, once the bus has answered the program.
    std::vector<std::string> holders() {
        EXPECT_TRUE(xvt_test_await_session_bus());
        return saver->holders();
    }

    void ticks(int n) {
        for (int i = 0; i < n; ++i) tick();
    }

    static inline PrivateBus* bus = nullptr;
    std::unique_ptr<StandInScreenSaver> saver;
};

TEST_F(ScreenSaverTest, TheScreenStaysLitExactlyWhileTheShowRuns) {
    struct Case {
        std::string name;
        std::function<void()> act;
        bool running;
    };
    std::vector<Case> cases = {
        {"the show has just started", [] {}, true},
        {"the timer reached the last slide", [this] { ticks(kLastSlide); }, false},
        {"a document is open", [this] { press(CMD_INFO); }, false},
        {"the document is closed again",
         [this] {
             press(CMD_INFO);
             xvt_test_close_box(doc(DOC_INFO));
         },
         true},
        {"the documents are tiled", [this] { xvt_test_choose_menu(task, MENU_TILE); }, false},
        {"the About box restarts it on the last slide",
         [this] {
             ticks(kLastSlide);
             xvt_test_choose_menu(task, MENU_ABOUT);
         },
         true},
        {"Exit on the toolbar", [this] { press(CMD_EXIT); }, false},
        {"File > Exit", [this] { xvt_test_choose_menu(task, MENU_EXIT); }, false},
        {"the close box", [this] { xvt_test_close_box(task); }, false},
        {"the session ends", [] { xvt_test_session_quit(); }, false},
    };
    // Previous and Next by every input: the screen is lit where the show runs on.
    for (const SlideStep& s : kSlideSteps)
        cases.push_back({describe(s),
                         [this, &s] {
                             // The show starts on slide 0 and moves one slide a tick, so s.from
                             // ticks bring it to the slide the step begins on.
                             ticks(s.from);
                             for (int16_t command : s.presses) give(task, s.input, command);
                         },
                         s.running});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_show();
        c.act();
        xvt_test_process_events();
        // The timer is the measure of a running show: one while it runs, none when it has stopped
        // or the program has ended.
        EXPECT_EQ(xvt_test_timers().size(), c.running ? 1u : 0u) << "the show runs or not, as it should";
        EXPECT_EQ(holders(), c.running ? kTheShow : kNobody);
        // Some cases have already ended the program, and then there is no task window left to
        // choose Exit from.
        if (GET_VALUE(0, ATTR_TASK_WINDOW) != 0) xvt_test_choose_menu(task, MENU_EXIT);
        EXPECT_EQ(holders(), kNobody) << "the program has ended";
        EXPECT_EQ(saver->strays(), std::vector<uint>{}) << "only cookies it holds are handed back";
    }
}

TEST_F(ScreenSaverTest, StepsOfTheShowKeepItsOneRequestAndADialogLetsItGo) {
    start_show();
    ASSERT_EQ(holders(), kTheShow);
    // Keeps the whole map, cookie included. A step that let go and asked again would leave the
    // same holder under cookie 42 instead of 41, and the comparison below would fail.
    const auto first = saver->held();
    EXPECT_EQ(first.begin()->second.reason, "A presentation is running") << "the session says why";
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"a tick", [this] { tick(); }},
        {"Next", [this] { press(CMD_NEXT); }},
        {"Previous", [this] { press(CMD_PREVIOUS); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        EXPECT_EQ(holders(), kTheShow);
        EXPECT_EQ(saver->held(), first) << "the same cookie, never a second";
    }
    for (int16_t tag : {MENU_ABOUT, MENU_PRINT_SETUP}) {
        SCOPED_TRACE(tag);
        // This value differs from kNobody, so a dialog that never opens fails the check instead of
        // passing as an empty list.
        std::vector<std::string> while_open{"(no dialog)"};
        xvt_test_on_dialog([&](XVT_TEST_DIALOG& d) {
            // Runs while the dialog is open, the one moment at which the released screen can be
            // seen.
            while_open = holders();
            d.close(false);
        });
        ASSERT_TRUE(xvt_test_choose_menu(task, tag));
        EXPECT_EQ(while_open, kNobody) << "the show stands still while the dialog is open";
        EXPECT_EQ(holders(), kTheShow) << "and runs again after it";
    }
    EXPECT_EQ(saver->strays(), std::vector<uint>{});
}

TEST_F(ScreenSaverTest, AnAnswerThatComesLateIsHeldOrHandedBackAsTheShowNowStands) {
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        int16_t slide;
        bool running;
    };
    const Case cases[] = {
        {"the show stepped on",
         [this] {
             press(CMD_NEXT);
             tick();
         },
         2, true},
        {"the show reached its end", [this] { ticks(kLastSlide); }, kLastSlide, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_show(bus->address(), true, /*answers=*/false);
        // Waits until the request has arrived and its reply is being held back. Without this the
        // show could move on before there was an answer to be late.
        ASSERT_TRUE(eventually([&] { return saver->questions() == 1; }));
        c.meanwhile();
        EXPECT_EQ(slide_show.current_slide, c.slide) << "the show never waits for the screen saver";
        // The reply now brings a cookie to a show that has moved on. In the first case it is kept;
        // in the second the show has stopped, so the cookie must go straight back.
        saver->answer();
        EXPECT_EQ(holders(), c.running ? kTheShow : kNobody);
        EXPECT_EQ(saver->questions(), 1) << "asked once while the answer was owed";
        xvt_test_choose_menu(task, MENU_EXIT);
        EXPECT_EQ(holders(), kNobody);
        EXPECT_EQ(saver->strays(), std::vector<uint>{});
    }
}

TEST_F(ScreenSaverTest, WithoutAScreenSaverTheShowRunsAndNothingIsSaid) {
    struct Case {
        const char* name;
        std::string address;
    };
    const Case cases[] = {
        {"no session bus", ""},
        {"a session bus that is not there", "unix:path=/nonexistent/tarvex-bus"},
        {"a session bus without a screen saver", bus->address()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        start_show(c.address, /*with_saver=*/false);
        ticks(3);
        press(CMD_NEXT);
        press(CMD_INFO);
        xvt_test_close_box(doc(DOC_INFO));
        EXPECT_TRUE(xvt_test_await_session_bus());
        // Three ticks lead to slide 3 and Next to slide 4. Opening and closing the document leaves
        // the slide as it is and the timer running again.
        EXPECT_EQ(slide_show.current_slide, 4);
        EXPECT_EQ(xvt_test_timers().size(), 1u);
        xvt_test_choose_menu(task, MENU_EXIT);
        EXPECT_TRUE(xvt_test_await_session_bus());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(all_but_debug().empty());
    }
}

// The program itself, on the bus its environment names, ended as the
// system ends it.
TEST_F(ScreenSaverTest, TheProgramHandsTheScreenBackWhenTheSystemEndsIt) {
    saver = std::make_unique<StandInScreenSaver>(bus->address(), true);
    ASSERT_TRUE(saver->registered());
    // The two settings come first, and the loop below leaves out the inherited values of both, so
    // the program sees one value for each.
    std::vector<std::string> env{"DBUS_SESSION_BUS_ADDRESS=" + bus->address(), "QT_QPA_PLATFORM=offscreen"};
    for (char** e = environ; *e; ++e)
        if (!std::string(*e).starts_with("DBUS_SESSION_BUS_ADDRESS=") &&
            !std::string(*e).starts_with("QT_QPA_PLATFORM="))
            env.push_back(*e);
    std::vector<char*> envp;
    // The pointers are taken once env is complete, because a later push_back could move the
    // strings and leave them dangling.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(TARVEX_DEMO_PATH), nullptr};
    pid_t pid = start_process(argv, envp.data());
    ASSERT_GT(pid, 0);

    // The result is kept and asserted further down, so that a failure here still lets the process
    // be ended and reaped first.
    bool lit = eventually([&] { return saver->holders() == kTheShow; });
    kill(pid, SIGTERM);
    int status = 0;
    // The stand-in answers only while this side goes on.
    bool ended = eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
        // Reached when waitpid() has not yet reaped the process. SIGKILL cannot be caught, so the
        // blocking wait that follows comes to an end.
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(lit) << "the running program keeps the screen lit";
    ASSERT_TRUE(ended);
    // A process killed by SIGTERM itself would not count as exited, so this also shows that the
    // program catches the signal and leaves in order.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(saver->holders(), kNobody) << "the cookie came back before the program left";
    EXPECT_EQ(saver->strays(), std::vector<uint>{});
}

}  // namespace
