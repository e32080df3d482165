#pragma once

#include <string>
#include <vector>

// What a run of the built `pellumbra` gave: its exit code (128 + the signal
// when a signal ended it), everything it wrote, and the most memory it held
// at once (0 where not measured).
struct HostResult {
    int exitCode;
    std::string out;
    std::string err;
    long peakMemoryKB;
};

// Runs the built host with these arguments, standard input closed.
HostResult RunHost(const std::vector<std::string>& arguments);

// The same with every file the host writes limited to `bytes`, as on a full
// disk: a write beyond the limit fails with "File too large".
HostResult RunHostWithFileSizeLimit(const std::vector<std::string>& arguments, long bytes);

// Runs the built host as RunHost does, but ends it with SIGKILL (exit code
// 137) if it is still running after `seconds`: for a run that would wait for
// ever if the host went wrong.
HostResult RunHostWithin(const std::vector<std::string>& arguments, int seconds);

// Whether RunHostAsAnyUser can be run: always but for root without the
// capability to give up its privileges.
bool CanRunHostAsAnyUser();

// Runs the built host as RunHost does, without the privileges that let root
// read and write files whatever their permissions, so that permissions bind
// it as they bind any other user.
HostResult RunHostAsAnyUser(const std::vector<std::string>& arguments);

// The same limit as under `ulimit -f` in a shell: SIGXFSZ keeps its default
// action, which ends a program that does not ignore it at the write that
// passes the limit.
HostResult RunHostUnderUlimit(const std::vector<std::string>& arguments, long bytes);

// The same with standard output written to the file at `path` (/dev/full:
// every write fails with "No space left on device").
HostResult RunHostWithStandardOutput(const std::vector<std::string>& arguments, const std::string& path);

// Runs the built host with standard error on a terminal, so that it shows
// its progress bar; once `cue` has appeared there (or the run has ended),
// sends SIGINT, as Ctrl-C does, and waits for the end (as RunHostSignalled).
// `sawCue` tells whether the cue came before the signal.
HostResult RunHostInterrupted(const std::vector<std::string>& arguments, const std::string& cue, bool& sawCue);

// One signal of a run: sent once `cue` has appeared on the terminal since
// the step before (an empty cue comes at once), and only after the signal
// before it has been taken.
struct SignalStep {
    std::string cue;
    int signal;
};

// Runs the built host with standard error on a terminal and the settings
// of `environment` ("NAME=VALUE") added to its environment, sends the
// signals of `steps` in turn, and waits for its end. `cuesSeen` counts the
// cues that came. A host still running long after its last signal is killed
// (exit code 137), so that one that ignores signals fails a test instead of
// hanging it.
HostResult RunHostSignalled(const std::vector<std::string>& arguments, const std::vector<SignalStep>& steps,
                            const std::vector<std::string>& environment, int& cuesSeen);

// Runs the built host on a terminal with the signals of `ignored` ignored
// from the start, as nohup (SIGHUP) and a shell's background jobs (SIGINT)
// start a program; once `cue` has appeared, tells which of them the host
// still ignores, and kills it.
std::vector<int> SignalsStillIgnored(const std::vector<std::string>& arguments, const std::vector<int>& ignored,
                                     const std::string& cue);

// The arguments that point the host at the built plug-in folder.
std::vector<std::string> WithPlugins(std::vector<std::string> arguments);

// A fresh folder for one test's files, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();

    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path; }
    std::string File(const std::string& name) const { return path + "/" + name; }
    // The names in the folder, sorted, hidden ones included.
    std::vector<std::string> Entries() const;

private:
    std::string path;
};
