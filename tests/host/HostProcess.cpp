#include "HostProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>

namespace {

constexpr auto kCueTimeout = std::chrono::seconds(300);

std::vector<char*> ArgumentVector(const std::vector<std::string>& arguments)
{
    std::vector<char*> vector;
    vector.push_back(const_cast<char*>(PELLUMBRA_HOST_PATH));
    for (const std::string& argument : arguments) {
        vector.push_back(const_cast<char*>(argument.c_str()));
    }
    vector.push_back(nullptr);
    return vector;
}

int ExitCodeOf(int status)
{
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

[[noreturn]] void ExecHost(const std::vector<std::string>& arguments)
{
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, STDIN_FILENO);
    std::vector<char*> argv = ArgumentVector(arguments);
    execv(PELLUMBRA_HOST_PATH, argv.data());
    _exit(127);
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

// The write that passes the limit then fails instead of raising SIGXFSZ,
// whose default action would end the host.
void LimitFileSize(rlim_t bytes)
{
    if (bytes == RLIM_INFINITY) {
        return;
    }
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit = {bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

// How a run's process is set up: the limit on the files it writes, and where
// its standard output goes (empty: a pipe that the run reads).
struct RunSetup {
    rlim_t fileSizeLimit = RLIM_INFINITY;
    std::string standardOutput;
};

void SendStandardOutputTo(const std::string& path)
{
    const int file = open(path.c_str(), O_WRONLY);
    dup2(file, STDOUT_FILENO);
}

HostResult RunHostSetUp(const std::vector<std::string>& arguments, const RunSetup& setup)
{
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
            SendStandardOutputTo(setup.standardOutput);
        }
        LimitFileSize(setup.fileSizeLimit);
        ExecHost(arguments);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    HostResult result{-1, "", "", 0};
    pollfd streams[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* texts[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        poll(streams, 2, -1);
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

HostResult RunHostWithStandardOutput(const std::vector<std::string>& arguments, const std::string& path)
{
    RunSetup setup;
    setup.standardOutput = path;
    return RunHostSetUp(arguments, setup);
}

HostResult RunHostInterrupted(const std::vector<std::string>& arguments, const std::string& cue, bool& sawCue)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        throw std::runtime_error("no pseudo-terminal");
    }
    const std::string terminal = ptsname(master);
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        const int slave = open(terminal.c_str(), O_RDWR);
        const int nothing = open("/dev/null", O_WRONLY);
        dup2(nothing, STDOUT_FILENO);
        dup2(slave, STDERR_FILENO);
        close(master);
        ExecHost(arguments);
    }
    HostResult result{-1, "", "", 0};
    sawCue = false;
    const auto deadline = std::chrono::steady_clock::now() + kCueTimeout;
    pollfd stream = {master, POLLIN, 0};
    while (!sawCue && std::chrono::steady_clock::now() < deadline) {
        if (poll(&stream, 1, 100) > 0 && !Drain(master, result.err)) {
            break;
        }
        sawCue = result.err.find(cue) != std::string::npos;
    }
    kill(child, SIGINT);
    // Reading the terminal fails once the host, its last writer, is gone.
    while (Drain(master, result.err)) {
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(master);
    result.exitCode = ExitCodeOf(status);
    return result;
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
