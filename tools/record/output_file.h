// One output of the recorder that appears whole or not at all: written under a temporary name in
// its own folder and renamed over the target only once it is complete.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

class OutputFile
{
  public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Opens the output. "-" is standard output, written directly. A target that exists and is
    // not a regular file (a device such as /dev/null, a pipe) is written directly too, since it
    // cannot be replaced; a symbolic link is followed to the file it names. Everything else is
    // written to a new temporary file beside the target. On failure fills `error` ("NAME:
    // reason") and returns false.
    bool Open(const std::string& path, std::string& error);

    // Appends bytes; false with `error` filled on failure.
    bool Write(const void* data, std::size_t size, std::string& error);

    // Flushes, syncs and closes, then renames the temporary file over the target.
    bool Commit(std::string& error);

    // Closes and removes the temporary file, if any. Safe to call at any time, and twice.
    void Abort();

    bool IsOpen() const { return stream != nullptr; }
    const std::string& Name() const { return target; }

  private:
    bool Fail(std::string& error, const char* what);

    std::string target;
    std::string temporary; // empty: written directly
    std::FILE* stream = nullptr;
    bool isStandardOutput = false;
};
