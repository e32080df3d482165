#include "HostProcess.h"

#include <fcntl.h>
#include <linux/securebits.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

constexpr auto kCueTimeout = std::chrono::seconds(300);
// How long a host may go on after its last signal before it is taken for
// one that ignores signals and killed.
constexpr auto kEndTimeout = std::chrono::seconds(120);

// The program name, arguments and environment of a host run, made before
// the fork: a child of a process with threads may only make async-signal-safe
// calls until it execs.
class HostInvocation {
public:
    HostInvocation(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
        : arguments(arguments), environment(environment)
    {
        argv.push_back(const_cast<char*>(PELLUMBRA_HOST_PATH));
        for (const std::string& argument : this->arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        // The settings added come first, so that they win over the same
        // names in the test's own environment.
        for (const std::string& setting : this->environment) {
            envp.push_back(const_cast<char*>(setting.c_str()));
        }
        for (char** setting = environ; *setting != nullptr; ++setting) {
            envp.push_back(*setting);
        }
        envp.push_back(nullptr);
    }

    // In the child: runs the host with standard input closed.
    [[noreturn]] void Exec() const
    {
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        execve(PELLUMBRA_HOST_PATH, argv.data(), envp.data());
        _exit(127);
    }

private:
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::vector<char*> argv;
    std::vector<char*> envp;
};

int ExitCodeOf(int status)
{
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// Reads what is ready on the descriptor into `text`; false at its end.
bool Drain(int descriptor, std::string& text)
{
    char buffer[4096];
    const ssize_t count = read(descriptor, buffer, sizeof buffer);
    if (count > 0) {
        text.append(buffer, static_cast<size_t>(count));
        return true;
    }
    return false;
}

// With the signal ignored, the write that passes the limit fails instead of
// raising SIGXFSZ, whose default action would end the host.
void LimitFileSize(rlim_t bytes, bool ignoreSignal)
{
    if (bytes == RLIM_INFINITY) {
        return;
    }
    if (ignoreSignal) {
        signal(SIGXFSZ, SIG_IGN);
    }
    const rlimit limit = {bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

// How a run's process is set up: the limit on the files it writes, and where
// its standard output goes (empty: a pipe that the run reads).
struct RunSetup {
    rlim_t fileSizeLimit = RLIM_INFINITY;
    bool fileSizeSignalIgnored = true;
    std::string standardOutput;
    // After this the run is killed (exit code 137); 0: never.
    std::chrono::seconds timeout{0};
    bool asAnyUser = false;
};

// Root keeps its user ID but gets no capabilities from the programs it
// runs, which takes from it the power to pass file permissions. Needs
// CAP_SETPCAP; for any other user there is nothing to give up.
bool GiveUpRootPrivileges()
{
    return geteuid() != 0 || prctl(PR_SET_SECUREBITS, SECBIT_NOROOT | SECBIT_NOROOT_LOCKED) == 0;
}

// The time left until `deadline` for poll (-1: no deadline), at least 0.
int PollTimeout(std::chrono::steady_clock::time_point deadline, bool hasDeadline)
{
    if (!hasDeadline) {
        return -1;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

void SendStandardOutputTo(const char* path)
{
    const int file = open(path, O_WRONLY);
    dup2(file, STDOUT_FILENO);
}

HostResult RunHostSetUp(const std::vector<std::string>& arguments, const RunSetup& setup)
{
    const HostInvocation invocation(arguments, {});
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        close(outPipe[0]);
        close(errPipe[0]);
        if (!setup.standardOutput.empty()) {
            SendStandardOutputTo(setup.standardOutput.c_str());
        }
        LimitFileSize(setup.fileSizeLimit, setup.fileSizeSignalIgnored);
        if (setup.asAnyUser && !GiveUpRootPrivileges()) {
            _exit(127);
        }
        invocation.Exec();
    }
    close(outPipe[1]);
    close(errPipe[1]);
    HostResult result{-1, "", "", 0};
    pollfd streams[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* texts[2] = {&result.out, &result.err};
    const bool hasDeadline = setup.timeout.count() > 0;
    const auto deadline = std::chrono::steady_clock::now() + setup.timeout;
    bool killed = false;
    int open = 2;
    while (open > 0) {
        if (poll(streams, 2, killed ? -1 : PollTimeout(deadline, hasDeadline)) == 0) {
            kill(child, SIGKILL);
            killed = true;
        }
        for (int s = 0; s < 2; ++s) {
            if (streams[s].fd >= 0 && streams[s].revents != 0 && !Drain(streams[s].fd, *texts[s])) {
                close(streams[s].fd);
                streams[s].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    rusage usage = {};
    wait4(child, &status, 0, &usage);
    result.exitCode = ExitCodeOf(status);
    result.peakMemoryKB = usage.ru_maxrss;
    return result;
}

// A host run on a pseudo-terminal: everything it writes on standard error,
// as a user sees it, is read from the terminal's master side.
class TerminalRun {
public:
    // `ignored`: signals the host starts with ignored, as nohup and a
    // shell's background jobs start their programs.
    TerminalRun(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                const std::vector<int>& ignored = {})
    {
        const HostInvocation invocation(arguments, environment);
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
            throw std::runtime_error("no pseudo-terminal");
        }
        const std::string terminal = ptsname(master);
        child = fork();
        if (child == 0) {
            setsid();
            const int slave = open(terminal.c_str(), O_RDWR);
            const int nothing = open("/dev/null", O_WRONLY);
            dup2(nothing, STDOUT_FILENO);
            dup2(slave, STDERR_FILENO);
            close(master);
            for (const int signal : ignored) {
                ::signal(signal, SIG_IGN);
            }
            invocation.Exec();
        }
        stream = {master, POLLIN, 0};
    }

    ~TerminalRun() { close(master); }

    TerminalRun(const TerminalRun&) = delete;
    TerminalRun& operator=(const TerminalRun&) = delete;

    // Reads the terminal until `cue` has appeared since the last cue, the
    // host has ended or the time is up; whether the cue came. An empty cue
    // comes at once.
    bool AwaitCue(const std::string& cue)
    {
        const auto deadline = std::chrono::steady_clock::now() + kCueTimeout;
        for (;;) {
            const size_t found = text.find(cue, cueEnd);
            if (found != std::string::npos) {
                cueEnd = found + cue.size();
                return true;
            }
            if (stream.fd < 0 || std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            ReadFor(100);
        }
    }

    // Sends the signal and waits until the host has taken it: a signal sent
    // while the same one is still pending would be merged with it.
    void Send(int signal)
    {
        kill(child, signal);
        const auto deadline = std::chrono::steady_clock::now() + kCueTimeout;
        while (IsPending(signal) && std::chrono::steady_clock::now() < deadline) {
            usleep(1000);
        }
    }

    // Waits for the end of the host, reading the terminal meanwhile; kills a
    // host that is still running when the time is up.
    HostResult AwaitEnd()
    {
        const auto deadline = std::chrono::steady_clock::now() + kEndTimeout;
        int status = 0;
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                break;
            }
            ReadFor(100);
        }
        while (ReadFor(0)) {
        }
        return {ExitCodeOf(status), "", text, 0};
    }

    // Whether the host ignores the signal.
    bool Ignores(int signal) const { return ((StatusMask("SigIgn:") >> (signal - 1)) & 1) != 0; }

    // Ends the host at once.
    void Kill()
    {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }

private:
    // Reads what comes within `milliseconds`; whether anything came. Once
    // the terminal has no writer left, it only waits.
    bool ReadFor(int milliseconds)
    {
        if (poll(&stream, 1, milliseconds) <= 0 || stream.fd < 0) {
            return false;
        }
        if (!Drain(master, text)) {
            stream.fd = -1;
            return false;
        }
        return true;
    }

    // A signal mask of the host's status ("SigIgn:", "ShdPnd:", ...).
    unsigned long long StatusMask(const std::string& label) const
    {
        std::ifstream status("/proc/" + std::to_string(child) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind(label, 0) == 0) {
                return std::stoull(line.substr(label.size()), nullptr, 16);
            }
        }
        return 0;
    }

    // Whether the signal waits to be taken by any of the host's threads. A
    // host that the signal ended keeps it pending while it is not reaped.
    bool IsPending(int signal) const
    {
        std::ifstream status("/proc/" + std::to_string(child) + "/status");
        for (std::string line; std::getline(status, line);) {
            std::istringstream words(line);
            std::string label;
            char state = ' ';
            if (words >> label >> state && label == "State:" && (state == 'Z' || state == 'X')) {
                return false;
            }
        }
        return ((StatusMask("ShdPnd:") >> (signal - 1)) & 1) != 0;
    }

    int master = -1;
    pid_t child = -1;
    pollfd stream = {-1, POLLIN, 0};
    std::string text;
    size_t cueEnd = 0;
};

}  // namespace

HostResult RunHost(const std::vector<std::string>& arguments)
{
    return RunHostSetUp(arguments, RunSetup());
}

HostResult RunHostWithFileSizeLimit(const std::vector<std::string>& arguments, long bytes)
{
    RunSetup setup;
    setup.fileSizeLimit = static_cast<rlim_t>(bytes);
    return RunHostSetUp(arguments, setup);
}

HostResult RunHostUnderUlimit(const std::vector<std::string>& arguments, long bytes)
{
    RunSetup setup;
    setup.fileSizeLimit = static_cast<rlim_t>(bytes);
    setup.fileSizeSignalIgnored = false;
    return RunHostSetUp(arguments, setup);
}

HostResult RunHostWithStandardOutput(const std::vector<std::string>& arguments, const std::string& path)
{
    RunSetup setup;
    setup.standardOutput = path;
    return RunHostSetUp(arguments, setup);
}

HostResult RunHostWithin(const std::vector<std::string>& arguments, int seconds)
{
    RunSetup setup;
    setup.timeout = std::chrono::seconds(seconds);
    return RunHostSetUp(arguments, setup);
}

bool CanRunHostAsAnyUser()
{
    const pid_t child = fork();
    if (child == 0) {
        _exit(GiveUpRootPrivileges() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

HostResult RunHostAsAnyUser(const std::vector<std::string>& arguments)
{
    RunSetup setup;
    setup.asAnyUser = true;
    return RunHostSetUp(arguments, setup);
}

HostResult RunHostInterrupted(const std::vector<std::string>& arguments, const std::string& cue, bool& sawCue)
{
    int cuesSeen = 0;
    const HostResult result = RunHostSignalled(arguments, {{cue, SIGINT}}, {}, cuesSeen);
    sawCue = cuesSeen == 1;
    return result;
}

std::vector<int> SignalsStillIgnored(const std::vector<std::string>& arguments, const std::vector<int>& ignored,
                                     const std::string& cue)
{
    TerminalRun run(arguments, {}, ignored);
    std::vector<int> still;
    if (run.AwaitCue(cue)) {
        std::copy_if(ignored.begin(), ignored.end(), std::back_inserter(still), [&](int signal) { return run.Ignores(signal); });
    }
    run.Kill();
    return still;
}

HostResult RunHostSignalled(const std::vector<std::string>& arguments, const std::vector<SignalStep>& steps,
                            const std::vector<std::string>& environment, int& cuesSeen)
{
    TerminalRun run(arguments, environment);
    cuesSeen = 0;
    for (const SignalStep& step : steps) {
        cuesSeen += run.AwaitCue(step.cue) ? 1 : 0;
        run.Send(step.signal);
    }
    return run.AwaitEnd();
}

std::vector<std::string> WithPlugins(std::vector<std::string> arguments)
{
    arguments.push_back("--plugins");
    arguments.push_back(PELLUMBRA_PLUGIN_DIR);
    return arguments;
}

ScratchFolder::ScratchFolder()
{
    char pattern[] = "/tmp/pellumbra-host-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::vector<std::string> ScratchFolder::Entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}
