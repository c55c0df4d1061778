// Outputs that appear whole or not at all: a temporary file beside the target, then a rename;
// and numbered file names.
#include "output_file.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::string Reason(int error)
{
    return std::strerror(error);
}

std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

// The permissions a newly created file gets: 0666 less the umask. umask can only be read by
// setting it, so it is set back at once; the recorder has one thread.
mode_t NewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

} // namespace

OutputFile::~OutputFile()
{
    Abort();
}

// Returns false so that a caller can return its result directly. The message names whatever
// `target` holds at that moment: the path as given until Open succeeds on a temporary file, the
// resolved path after that.
bool OutputFile::Fail(std::string& error, const char* what)
{
    // Building the message allocates memory, which may change errno, so it is read first.
    const int saved = errno;
    error = target + ": " + what + Reason(saved);
    return false;
}

bool OutputFile::Open(const std::string& path, std::string& error)
{
    target = path;
    if (path == "-")
    {
        target = "standard output";
        isStandardOutput = true;
        stream = stdout;
        return true;
    }

    std::string destination = path;
    struct stat info
    {
    };
    // lstat looks at the link itself, where stat would follow it.
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
    {
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved) != nullptr)
            destination = resolved;
    }
    // Refills `info` from the resolved file; its mode is also what the temporary file is given
    // below.
    const bool exists = stat(destination.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode))
    {
        if (S_ISDIR(info.st_mode))
        {
            error = path + ": is a folder";
            return false;
        }
        // `temporary` stays empty on this path, which tells Commit to skip the sync and rename and
        // Abort that there is nothing to remove.
        stream = std::fopen(destination.c_str(), "wb");
        if (stream == nullptr)
            return Fail(error, "cannot open: ");
        return true;
    }

    // The folder keeps its slash: "out/a.gif" gives the pattern "out/.a.gif.tmp-XXXXXX", and
    // "a.gif" gives ".a.gif.tmp-XXXXXX" in the working directory. Sharing the target's folder
    // matters because rename cannot cross file systems.
    const std::size_t slash = destination.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : destination.substr(0, slash + 1);
    const std::string base =
        slash == std::string::npos ? destination : destination.substr(slash + 1);
    std::string pattern = folder + "." + base + ".tmp-XXXXXX";
    // mkstemp overwrites the X's in place, so `pattern` holds the real name afterwards.
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0)
        return Fail(error, "cannot create a file there: ");
    // Recorded before the next step that can fail, so that Abort can remove the file.
    temporary = pattern;
    // mkstemp makes the file private; give it what the target has, or what a new file gets.
    fchmod(descriptor, exists ? (info.st_mode & 07777) : NewFileMode());
    stream = fdopen(descriptor, "wb");
    if (stream == nullptr)
    {
        // close and Abort may both change errno. The descriptor is closed by hand because no
        // stream owns it yet.
        const int saved = errno;
        close(descriptor);
        Abort();
        errno = saved;
        return Fail(error, "cannot open: ");
    }
    // Keep the resolved target, so that a rename replaces the file a link names, not the link.
    target = destination;
    return true;
}

bool OutputFile::Write(const void* data, std::size_t size, std::string& error)
{
    if (size == 0)
        return true;
    // stdio buffers these bytes, so a full disk may show up only at the flush in Commit.
    if (std::fwrite(data, 1, size, stream) != size)
        return Fail(error, "cannot write: ");
    return true;
}

bool OutputFile::Commit(std::string& error)
{
    if (stream == nullptr)
        return true;
    if (std::fflush(stream) != 0)
        return Fail(error, "cannot write: ");
    if (isStandardOutput)
    {
        stream = nullptr;
        return true;
    }
    // Synced before the rename, so that after a crash the target's name does not stand for data
    // that never reached the disk.
    if (!temporary.empty() && fsync(fileno(stream)) != 0)
        return Fail(error, "cannot write: ");
    // fclose releases the stream even when it fails, so the member is cleared first and a later
    // Abort cannot close it twice. `temporary` is still set then, so Abort removes the file.
    std::FILE* closing = stream;
    stream = nullptr;
    if (std::fclose(closing) != 0)
        return Fail(error, "cannot write: ");
    if (temporary.empty())
        return true;
    if (std::rename(temporary.c_str(), target.c_str()) != 0)
        return Fail(error, "cannot replace: ");
    temporary.clear();
    return true;
}

void OutputFile::Abort()
{
    if (stream != nullptr && !isStandardOutput)
        std::fclose(stream);
    stream = nullptr;
    if (!temporary.empty())
    {
        unlink(temporary.c_str());
        temporary.clear();
    }
}

bool ParseNumberedName(const std::string& name, NumberedName& pattern, std::string& error)
{
    pattern = NumberedName{};
    int conversions = 0;
    // Literal text goes to the prefix until the conversion is found, then to the suffix:
    // "f%05d.png" gives "f", zero padding, width 5 and ".png".
    std::string* part = &pattern.prefix;
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        if (name[i] != '%')
        {
            part->push_back(name[i]);
            continue;
        }
        std::size_t j = i + 1;
        if (j < name.size() && name[j] == '%')
        {
            part->push_back('%');
            i = j;
            continue;
        }
        bool leftAlign = false;
        bool zeroPad = false;
        // Leading zeros are taken as flags here, so in "%05d" the width starts at the 5.
        while (j < name.size() && (name[j] == '-' || name[j] == '0'))
        {
            leftAlign = leftAlign || name[j] == '-';
            zeroPad = zeroPad || name[j] == '0';
            ++j;
        }
        int width = 0;
        int widthDigits = 0;
        while (j < name.size() && std::isdigit(static_cast<unsigned char>(name[j])))
        {
            width = width * 10 + (name[j] - '0');
            ++widthDigits;
            ++j;
        }
        if (j >= name.size() || name[j] != 'd' || widthDigits > 2)
        {
            error = "-o: " + Quoted(name) +
                    ": a numbered name takes one %d (like %05d) and %% for a percent sign";
            return false;
        }
        if (++conversions > 1)
        {
            error = "-o: " + Quoted(name) + ": a numbered name takes only one %d";
            return false;
        }
        pattern.leftAlign = leftAlign;
        // "-" overrides "0", as in printf: zeros added on the right would change the number.
        pattern.zeroPad = zeroPad && !leftAlign;
        pattern.width = width;
        part = &pattern.suffix;
        i = j;
    }
    if (conversions == 0)
    {
        error = "-o: " + Quoted(name) + ": a name with % needs one %d";
        return false;
    }
    return true;
}

std::string FormatNumberedName(const NumberedName& pattern, std::uint32_t number)
{
    std::string digits = std::to_string(number);
    const std::size_t width = static_cast<std::size_t>(pattern.width);
    // The width is a minimum, so longer numbers are never cut. With width 5, 42 becomes "00042"
    // zero-padded, "42   " left-aligned and "   42" otherwise.
    if (digits.size() < width)
    {
        const std::size_t fill = width - digits.size();
        if (pattern.leftAlign)
            digits.append(fill, ' ');
        else
            digits.insert(0, fill, pattern.zeroPad ? '0' : ' ');
    }
    return pattern.prefix + digits + pattern.suffix;
}
