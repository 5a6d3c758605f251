/*
 * Starts child processes with a chosen environment and descriptors, collects what they report and
 * waits for them to end. A reporting child gets the write end of a pipe as descriptor 3, and
 * read_reports gathers text from the read end held in Child. Its ordinary output goes to the
 * temporary file there, which show_output can replay. The wait status from wait_for is put into
 * words by describe_status.
 */
#include "children.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>

extern char** environ;

namespace bench {

namespace {

// The pointers lead into the strings of `v`, which must stay alive and unchanged while the result
// is in use; the closing null ends the list for posix_spawn.
std::vector<char*> c_strings(std::vector<std::string>& v) {
    std::vector<char*> out;
    for (std::string& s : v) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Whether "NAME=value" sets one of `names` (given as "NAME=" or "NAME").
bool names_one_of(const char* setting, const std::vector<std::string>& names) {
    size_t len = std::strcspn(setting, "=");
    // For "PATH=/bin" the length is 4: "PATH=/usr" is compared up to its '=' and "PATH" whole, so
    // both match, while "PATHS" does not.
    for (const std::string& n : names)
        if (n.compare(0, n.find('='), setting, len) == 0 && std::min(n.find('='), n.size()) == len) return true;
    return false;
}

}  // namespace

std::vector<std::string> environment_with(const std::vector<std::string>& settings,
                                          const std::vector<std::string>& removed) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!names_one_of(*e, settings) && !names_one_of(*e, removed)) env.emplace_back(*e);
    env.insert(env.end(), settings.begin(), settings.end());
    return env;
}

std::string self_path() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "/proc/self/exe";
    buf[n] = '\0';
    return buf;
}

pid_t spawn(std::vector<std::string> args, int report_fd, int output_fd) {
    return spawn_in(std::move(args), environment_with({"QT_QPA_PLATFORM=offscreen"}), report_fd, output_fd);
}

pid_t spawn_in(std::vector<std::string> args, std::vector<std::string> env, int report_fd, int output_fd) {
    std::vector<char*> argv = c_strings(args), envp = c_strings(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The output first: it may itself be on descriptor 3.
    if (output_fd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, output_fd, 1);
        posix_spawn_file_actions_adddup2(&actions, output_fd, 2);
    }
    if (report_fd >= 0) posix_spawn_file_actions_adddup2(&actions, report_fd, 3);
    pid_t pid = -1;
    // argv[0] is taken as a path, with no search through PATH, so `args` must not be empty.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The result is the raw wait status, not the exit code: on Linux, exit code 2 comes back as 512.
int wait_for(pid_t pid, std::chrono::milliseconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            // Reaps the killed child, which would otherwise remain as a zombie.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status;
}

std::string describe_status(int status) {
    if (status == -1) return "did not end and was killed";
    if (WIFEXITED(status)) return "exited with code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("died of signal ") + strsignal(WTERMSIG(status));
    return "ended oddly";
}

void show_output(FILE* output) {
    if (!output) return;
    std::fflush(output);
    // The child wrote through a duplicate of this descriptor and so moved the shared file position
    // to the end.
    std::rewind(output);
    char line[512];
    while (std::fgets(line, sizeof line, output)) std::fprintf(stderr, "  | %s", line);
}

bool start_reporting(Child& child, const std::vector<std::string>& args) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    child.pid = spawn(args, fds[1], child.output_fd());
    // While this copy of the write end stayed open, read_reports would never see the end of the
    // pipe.
    close(fds[1]);
    child.reports = fds[0];
    return child.pid >= 0;
}

std::string read_reports(const Child& child, const std::function<bool(const std::string&)>& enough) {
    std::string got;
    for (;;) {
        pollfd p{child.reports, POLLIN, 0};
        // The 30 s start afresh with each chunk, so they limit silence, not the whole run.
        if (poll(&p, 1, 30000) <= 0) break;
        char buf[256];
        ssize_t n = read(child.reports, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
        // A report may arrive split over several reads, hence the whole text so far is passed.
        if (enough && enough(got)) break;
    }
    return got;
}

}  // namespace bench
