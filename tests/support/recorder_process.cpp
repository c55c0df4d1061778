// Starting tvstatic-record as a child process and collecting what it did.
#include "support/recorder_process.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Prepares the argument vector before the fork, so the child only opens files, changes folder and
// calls execv. The pointers in argv lead into program and args, which must stay unchanged until
// then.
pid_t StartRecorder(const RecorderCall& call)
{
    std::string program = RECORDER_PATH;
    std::vector<std::string> args = call.args;
    std::vector<char*> argv{program.data()};
    for (std::string& arg : args)
        argv.push_back(arg.data());
    // execv finds the end of the arguments by this null.
    argv.push_back(nullptr);

    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        // The files are opened before chdir, so relative output paths resolve against the test's
        // own folder, where WaitForRecorder later reads them.
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(call.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(call.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 ||
            (!call.folder.empty() && chdir(call.folder.c_str()) != 0))
            _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and stream flushing
        // inherited from the test.
        _exit(127);
    }
    return child;
}

// Reads the files only after the wait, when the child has finished writing. It needs the same call
// that started the child, since the paths come from there.
RecorderOutcome WaitForRecorder(pid_t child, const RecorderCall& call)
{
    RecorderOutcome outcome;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) == child)
    {
        if (WIFEXITED(status))
            outcome.exitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status))
            outcome.signal = WTERMSIG(status);
        outcome.maxResidentKiB = usage.ru_maxrss;
    }
    outcome.out = ReadWholeFile(call.stdoutPath);
    outcome.err = ReadWholeFile(call.stderrPath);
    return outcome;
}

RecorderOutcome RunRecorder(const RecorderCall& call)
{
    return WaitForRecorder(StartRecorder(call), call);
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// mkdtemp overwrites the six X's in place, so pattern then holds the real path: prefix "soak"
// could give /tmp/soak-a1B2c3.
std::string MakeScratchFolder(const std::string& prefix)
{
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error)
        return "";
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    return mkdtemp(pattern.data()) != nullptr ? pattern : "";
}
