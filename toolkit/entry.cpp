// The platform entry point: answers --help and --version, hands the
// program its own options, refuses arguments nobody knows, sets the toolkit
// up, runs the program's main entry and shuts the toolkit down again. A run
// that shows the program ends with code 0; a refused command line with 2.
#include <QApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend.h"
#include "qt_gaps.h"
#include "version.h"

namespace {

// The options Qt takes out of argv itself, and whether the next argument is
// their value. Knowing them here lets a wrong command line be refused, and
// --help answered, before Qt wants a display.
struct QtOption {
    std::string_view name;
    bool takes_value;
};
constexpr QtOption kQtOptions[] = {
    {"-platform", true},      {"-platformpluginpath", true},
    {"-platformtheme", true}, {"-plugin", true},
    {"-display", true},       {"-qwindowgeometry", true},
    {"-geometry", true},      {"-qwindowtitle", true},
    {"-title", true},         {"-qwindowicon", true},
    {"-icon", true},          {"-style", true},
    {"-stylesheet", true},    {"-session", true},
    {"-name", true},          {"-visual", true},
    {"-qmljsdebugger", true}, {"-reverse", false},
    {"-nograb", false},       {"-dograb", false},
    {"-widgetcount", false},  {"-testability", false},
};
// Qt also takes these with the value after an equals sign.
constexpr std::string_view kQtJoined[] = {"-style=", "-stylesheet=", "-qmljsdebugger="};

constexpr const char* kHelp = "Usage: " TARVEX_PROGRAM
                              " [option]...\n"
                              "\n"
                              "Tarvex Demonstration: a self-running show of Tarvex, the file-server\n"
                              "workload simulation and stress-testing product. One window shows its\n"
                              "pictures one after another; the toolbar steps through them and opens the\n"
                              "information sheet, order form, questions and press review. File > Exit,\n"
                              "the window's close box or SIGTERM end it.\n"
                              "\n"
                              "Options:\n"
                              "  -h, --help               show this help and exit\n"
                              "      --version            show the version and exit\n";
// After the program's own options.
constexpr const char* kQtHelp =
    "\n"
    "Qt options, passed on to Qt (also written with two dashes):\n"
    "  -platform NAME           window system: xcb, wayland, offscreen, ...\n"
    "                           (otherwise QT_QPA_PLATFORM, or the session's)\n"
    "  -platformpluginpath DIR  where to look for window system plugins\n"
    "  -platformtheme NAME      desktop theme plugin\n"
    "  -plugin NAME             an extra input plugin; may be repeated\n"
    "  -display DISPLAY         the X display to use (xcb)\n"
    "  -qwindowgeometry GEOM    first window's geometry, e.g. 800x600+0+0;\n"
    "                           -geometry on xcb\n"
    "  -qwindowtitle TITLE      first window's title; -title on xcb\n"
    "  -qwindowicon FILE        default window icon; -icon on xcb\n"
    "  -style NAME              widget style, e.g. Fusion; also -style=NAME\n"
    "  -stylesheet FILE         Qt style sheet; also -stylesheet=FILE\n"
    "  -reverse                 lay out right to left\n"
    "  -session ID              restore a session manager's session\n"
    "  -name NAME               X resource name (xcb)\n"
    "  -visual ID               X visual (xcb)\n"
    "  -nograb, -dograb         never or always grab mouse and keyboard (xcb)\n"
    "  -widgetcount             print how many widgets were made, at exit\n"
    "  -testability             load Qt's testability library\n"
    "  -qmljsdebugger=OPTIONS   Qt's QML debugger\n";

int refuse(const char* what, const char* arg) {
    char shown[512];
    std::fprintf(stderr, "%s: %s '%s' (try --help)\n", TARVEX_PROGRAM, what, XVT_PRINTABLE(arg, shown, sizeof shown));
    return 2;
}

// The exit code when the command line is answered or refused here; nothing
// when the program should run.
std::optional<int> answer_command_line(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(kHelp, stdout);
            std::fputs(xvt_app_help, stdout);
            std::fputs(kQtHelp, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("%s %s\n", TARVEX_PROGRAM, TARVEX_VERSION);
            return 0;
        }
        if (!arg.starts_with('-')) return refuse("unexpected argument", argv[i]);
        const std::string_view qt = arg.starts_with("--") ? arg.substr(1) : arg;
        bool known = false;
        for (const QtOption& option : kQtOptions) {
            if (qt != option.name) continue;
            known = true;
            if (option.takes_value && ++i == argc) return refuse("missing value for option", argv[i - 1]);
            break;
        }
        for (std::string_view joined : kQtJoined) known = known || qt.starts_with(joined);
        if (known) continue;
        const int taken = xvt_app_option(argv[i], i + 1 < argc ? argv[i + 1] : nullptr);
        if (taken < 0) return 2;
        if (taken == 0) return refuse("unknown option", argv[i]);
        i += taken - 1;
    }
    if (xvt_app_option(nullptr, nullptr) < 0) return 2;
    return std::nullopt;
}

// Until the application is made, Qt's messages are held back: when it can
// reach no display it explains at length and aborts, where one line that
// says what to do serves the user better.
struct HeldMessage {
    QtMsgType type;
    QString text;
};
std::vector<HeldMessage>* held = nullptr;
QtMessageHandler qt_handler = nullptr;

// The platform asked for, as Qt takes it: the last -platform on the
// command line, else QT_QPA_PLATFORM's first; empty when Qt picks one.
std::string asked_platform = {};

void note_asked_platform(int argc, char* argv[]) {
    if (const char* env = std::getenv("QT_QPA_PLATFORM")) asked_platform = std::string(env).substr(0, std::string(env).find(';'));
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-platform" || arg == "--platform") asked_platform = argv[++i];
    }
    // Its options after the name.
    asked_platform = asked_platform.substr(0, asked_platform.find(':'));
}

bool is_display_platform(std::string_view name) {
    return name.empty() || name == "xcb" || name.starts_with("wayland");
}

std::string which_display() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* x11 = std::getenv("DISPLAY");
    bool on_wayland = !asked_platform.empty() ? asked_platform.starts_with("wayland") : (!x11 || !*x11) && wayland;
    if (on_wayland) return wayland && *wayland ? "the display '" + std::string(wayland) + "'" : "a Wayland display";
    return x11 && *x11 ? "the display '" + std::string(x11) + "'" : "a display (DISPLAY is not set)";
}

// Running from a build of the source tree, whose scripts/run.sh starts a
// virtual display; an installed program has no such script to offer.
bool from_source_tree() {
    std::error_code error;
    const auto exe = std::filesystem::canonical("/proc/self/exe", error);
    const auto build = std::filesystem::weakly_canonical(TARVEX_BUILD_DIR, error);
    if (exe.empty() || build.empty()) return false;
    const bool inside = std::mismatch(build.begin(), build.end(), exe.begin(), exe.end()).first == build.end();
    return inside && std::filesystem::exists(TARVEX_SOURCE_DIR "/scripts/run.sh", error);
}

void startup_messages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!held) {
        qt_handler(type, context, text);
        return;
    }
    if (type != QtFatalMsg) {
        held->push_back({type, text});
        return;
    }
    // A platform asked for by name that is not there is the reason, not the
    // display; Qt names the ones it has in its last words.
    const QString missing = QStringLiteral("Could not find the Qt platform plugin \"");
    for (const HeldMessage& m : *held) {
        if (!m.text.startsWith(missing)) continue;
        const QString name = m.text.mid(missing.size()).section(QLatin1Char('"'), 0, 0);
        const QString here = QStringLiteral("Available platform plugins are: ");
        const int at = text.indexOf(here);
        QString list = at < 0 ? QString() : text.mid(at + here.size()).trimmed();
        if (list.endsWith(QLatin1Char('.'))) list.chop(1);
        char shown[256];
        std::fprintf(stderr, "%s: there is no Qt platform plugin '%s'%s%s%s\n", TARVEX_PROGRAM,
                     XVT_PRINTABLE(name.toLocal8Bit().constData(), shown, sizeof shown),
                     list.isEmpty() ? "" : " (there are: ", list.toLocal8Bit().constData(), list.isEmpty() ? "" : ")");
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (!is_display_platform(asked_platform)) {
        // A platform of its own (eglfs, linuxfb, vnc): its last complaint
        // before giving up says why.
        // The runtime folder's warnings are about something else.
        QString why;
        for (const HeldMessage& m : *held)
            if (m.type != QtDebugMsg && m.type != QtInfoMsg && !m.text.startsWith(QLatin1String("QStandardPaths:")))
                why = m.text.trimmed();
        if (why.isEmpty() && !text.contains(QLatin1String("no Qt platform plugin could be initialized")))
            why = text.trimmed();
        why = why.section(QLatin1Char('\n'), 0, 0);
        char name[128], shown[512];
        std::fprintf(stderr, "%s: the platform '%s' could not start%s%s\n", TARVEX_PROGRAM,
                     XVT_PRINTABLE(asked_platform.c_str(), name, sizeof name), why.isEmpty() ? "" : ": ",
                     why.isEmpty() ? "" : XVT_PRINTABLE(why.toLocal8Bit().constData(), shown, sizeof shown));
    } else {
        std::fprintf(stderr, "%s: cannot open %s; start it from a desktop session%s\n", TARVEX_PROGRAM,
                     which_display().c_str(),
                     from_source_tree() ? ", or run scripts/run.sh, which starts a virtual one" : "");
    }
    std::fflush(stderr);
    std::_Exit(1);
}

std::string printable(const QString& text) {
    char shown[256];
    return XVT_PRINTABLE(text.toLocal8Bit().constData(), shown, sizeof shown);
}

// Platforms that come up and take windows, yet never show what is drawn
// in them: the program would run unseen and never say so.
constexpr std::string_view kUnseenPlatforms[] = {"vkkhrdisplay"};

// Why the platform that came up cannot show the program's window, or
// nothing when it can.
std::string why_no_window() {
    const QString platform = QGuiApplication::platformName();
    const std::string name = printable(platform);
    // A platform that came up with no screen (linuxfb without a framebuffer)
    // has nowhere to show the program: its own warnings say less than this.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return "the platform '" + name + "' has no screen to show the program on";
    for (std::string_view unseen : kUnseenPlatforms)
        if (platform == QLatin1String(unseen.data(), static_cast<qsizetype>(unseen.size())))
            return "the platform '" + name + "' shows only Vulkan surfaces, not the program's window";
    // A scale factor of 0, a negative one, or one so large or small that the
    // screen has no size in its own pixels: Qt then makes a window nobody
    // sees, or none at all. A window system makes no window wider than this.
    constexpr int kLargest = 32767;
    const qreal factor = screen->devicePixelRatio();
    // From the corners, in a wider type: QRect's own width overflows on the
    // geometry such a factor leaves.
    const QRect area = screen->geometry();
    const int64_t width = int64_t{area.right()} - area.left() + 1, height = int64_t{area.bottom()} - area.top() + 1;
    if (std::isfinite(factor) && factor > 0 && width >= 1 && height >= 1 && width <= kLargest && height <= kLargest)
        return {};
    const bool sized = std::isfinite(factor) && factor > 0 && width >= 0 && height >= 0;
    const std::string measured = std::to_string(width) + "x" + std::to_string(height);
    if (factor == 1 && sized) return "the platform '" + name + "' has a screen of " + measured + ", where no window can be shown";
    std::string set;
    for (const char* var : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"}) {
        if (!qEnvironmentVariableIsSet(var)) continue;
        set += (set.empty() ? " (" : ", ") + std::string(var) + "=" + printable(qEnvironmentVariable(var));
    }
    if (!set.empty()) set += ")";
    char shown[32];
    std::snprintf(shown, sizeof shown, "%g", factor);
    std::string line = "the scale factor " + std::string(shown) + set;
    if (sized) return line + " leaves a screen of " + measured + ", where no window can be shown";
    return line + " leaves no screen to show the program on";
}

}  // namespace

int main(int argc, char* argv[]) {
    if (const auto code = answer_command_line(argc, argv)) {
        std::fflush(stdout);
        return *code;
    }
    before_application();
    note_asked_platform(argc, argv);
    std::vector<HeldMessage> startup;
    held = &startup;
    qt_handler = qInstallMessageHandler(startup_messages);
    QApplication app(argc, argv);
    held = nullptr;
    // A platform that came up with no screen (linuxfb without a framebuffer)
    // has nowhere to show the program: its own warnings say less than this.
    if (const std::string why = why_no_window(); !why.empty()) {
        std::fprintf(stderr, "%s: %s\n", TARVEX_PROGRAM, why.c_str());
        // As when no platform starts: nothing of the program's is up yet,
        // and the half-made platform is not taken down.
        std::fflush(stderr);
        std::_Exit(1);
    }
    for (const HeldMessage& m : startup) qt_handler(m.type, QMessageLogContext(), m.text);
    prepare_application();
    xvt_app_main(argc, argv);
    // Windows closed during the last events are deleted later; do it now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
#if XVT_QT_GAP_WAYLAND_TEARDOWN_HANG
    // The program's own end is done here. Qt's Wayland teardown that would
    // follow joins its event thread, which can be parked for good in
    // wl_display_read_events waiting for a reader that never reads (about
    // one exit in ten under weston): the compositor frees everything of a
    // client whose connection closes, so the process ends here instead.
    if (on_wayland()) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
#endif
    return 0;
}
