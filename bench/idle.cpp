// The real program's CPU time while it waits: started as it is installed,
// left to settle, then read from /proc.
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "benchmarks.h"
#include "children.h"

namespace bench {

namespace {

// The fields of /proc/<pid>/stat from the third (the state) on; the
// command name before them may hold blanks.
std::vector<std::string> stat_fields(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> f;
    size_t close_paren = all.rfind(')');
    if (close_paren == std::string::npos) return f;
    std::istringstream fields(all.substr(close_paren + 1));
    for (std::string s; fields >> s;) f.push_back(s);
    return f;
}

// The n-th field (counted from 1, as proc(5) does) as a number, -1 when
// unreadable.
long long stat_field(const std::vector<std::string>& f, size_t n) {
    return n >= 3 && n - 3 < f.size() ? std::atoll(f[n - 3].c_str()) : -1;
}

// User plus system time of the whole process, in clock ticks.
long long cpu_ticks(pid_t pid) {
    std::vector<std::string> f = stat_fields(pid);
    long long utime = stat_field(f, 14), stime = stat_field(f, 15);
    return utime < 0 || stime < 0 ? -1 : utime + stime;
}

// Time on the CPU of all the process's threads, in nanoseconds, as the
// scheduler counts it: finer than clock ticks.
long long sched_ns(pid_t pid) {
    std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(dir.c_str());
    if (!d) return -1;
    long long sum = 0;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream in(dir + "/" + e->d_name + "/schedstat");
        long long ns = 0;
        if (!(in >> ns)) {
            sum = -1;  // not offered by this kernel
            break;
        }
        sum += ns;
    }
    closedir(d);
    return sum;
}

}  // namespace

IdleResult bench_idle(const Options& opt) {
    IdleResult res;
    if (access(opt.demo_path.c_str(), X_OK) != 0) {
        fail("no program to start at " + opt.demo_path);
        return res;
    }
    Child child;
    pid_t pid = child.pid = spawn({opt.demo_path}, -1, child.output_fd());
    if (pid < 0) {
        fail("cannot start " + opt.demo_path);
        return res;
    }

    std::this_thread::sleep_for(std::chrono::seconds(1));
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != 0) {
        fail("the program ended on its own during start-up; it " + describe_status(status));
        show_output(child.output);
        return res;
    }
    long long ticks0 = cpu_ticks(pid), sched0 = sched_ns(pid);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    long long ticks1 = cpu_ticks(pid), sched1 = sched_ns(pid);
    res.threads = static_cast<int>(stat_field(stat_fields(pid), 20));
    if (ticks0 < 0 || ticks1 < 0) {
        fail("cannot read the program's CPU time");
    } else {
        res.measured = true;
        res.cpu_ms = static_cast<double>(ticks1 - ticks0) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
        if (sched0 >= 0 && sched1 >= 0) res.sched_ms = static_cast<double>(sched1 - sched0) / 1e6;
    }

    kill(pid, SIGTERM);
    status = wait_for(pid, std::chrono::seconds(10));
    if (status != 0) {
        fail("after SIGTERM the program " + describe_status(status));
        show_output(child.output);
    }
    return res;
}

}  // namespace bench
