// One output file of the recorder that appears whole or not at all: written under a temporary
// name in its own folder and renamed over the target only once it is complete. And the names of
// numbered files, one per frame.
#pragma once

#include <cstddef>
#include <cstdint>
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

// A file name with one %d-style conversion, split around it. Only the flags "-" and "0" and a
// width are taken; the frame number is formatted here, never by printf on the user's text.
struct NumberedName
{
    std::string prefix;
    std::string suffix;
    bool leftAlign = false;
    bool zeroPad = false;
    int width = 0;
};

// Parses `name` as a numbered name: exactly one %d (with optional "-"/"0" flags and a width of
// at most two digits) and "%%" for a literal percent sign. Fills `error` otherwise, in the words
// of the -o option that gives it.
bool ParseNumberedName(const std::string& name, NumberedName& pattern, std::string& error);
std::string FormatNumberedName(const NumberedName& pattern, std::uint32_t number);
