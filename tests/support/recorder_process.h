// Running the tvstatic-record binary as a child process, for the suites that test it whole
// (tests/record, tests/soak): its exit, its output and its peak memory.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

// One run of the recorder: its arguments, the folder it runs in ("" for the test's own), and
// the files its standard output and error go to. Its standard input is /dev/null.
struct RecorderCall
{
    std::vector<std::string> args;
    std::string folder;
    std::string stdoutPath = "/dev/null";
    std::string stderrPath = "/dev/null";
};

// How a run ended, and what it wrote to standard output and error.
struct RecorderOutcome
{
    int exitCode = -1; // -1 when a signal ended it
    int signal = 0;
    long maxResidentKiB = -1; // the peak resident memory, as the kernel accounted it
    std::string out;
    std::string err;

    std::string FirstErrorLine() const { return err.substr(0, err.find('\n')); }
};

// Starts the recorder and returns at once with its process id; a child that cannot set up
// its files or folder ends with 126, one that cannot start the binary with 127.
pid_t StartRecorder(const RecorderCall& call);

// Waits for a recorder started with `call` to end, then reads its output files back.
RecorderOutcome WaitForRecorder(pid_t child, const RecorderCall& call);

RecorderOutcome RunRecorder(const RecorderCall& call);

// The whole contents of a file, "" when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// Makes a new, empty folder under TMPDIR (/tmp when that is not set), named from `prefix`,
// and returns its path; "" when it cannot.
std::string MakeScratchFolder(const std::string& prefix);
