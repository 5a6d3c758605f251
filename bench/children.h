// Programs the bench starts: copies of itself for the start-up and memory
// runs, and the real program for the idle measurement, all headless; and
// the programs whose start-up is watched on a real X server.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// This program's own path, to start copies of it.
std::string self_path();

// This process's environment with `settings` ("NAME=value") in place of
// any of the same name, and without the variables named in `removed`.
std::vector<std::string> environment_with(const std::vector<std::string>& settings,
                                          const std::vector<std::string>& removed = {});

// Starts a program headless; `report_fd` becomes its descriptor 3 and
// `output_fd` its standard output and error when given.
pid_t spawn(std::vector<std::string> args, int report_fd, int output_fd);
// The same in the environment given.
pid_t spawn_in(std::vector<std::string> args, std::vector<std::string> env, int report_fd, int output_fd);

// Waits for a child for up to `limit`; its exit status, or -1 when it had
// to be killed.
int wait_for(pid_t pid, std::chrono::milliseconds limit);

std::string describe_status(int status);

// Copies what a child wrote to standard output and error, indented.
void show_output(FILE* output);

// A program the bench started: what it writes is kept aside, to be shown
// when it fails, and `reports` reads what it says on its descriptor 3.
struct Child {
    pid_t pid = -1;
    int reports = -1;
    FILE* output = std::tmpfile();

    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (reports >= 0) close(reports);
        if (output) std::fclose(output);
    }
    int output_fd() const { return output ? fileno(output) : -1; }
};

// Starts `args` with a report pipe; false when it could not be started.
bool start_reporting(Child& child, const std::vector<std::string>& args);

// What the child reports, read until it closes the pipe, stays silent for
// 30 s, or `enough` (shown all read so far) says so.
std::string read_reports(const Child& child, const std::function<bool(const std::string&)>& enough = {});

}  // namespace bench
