// The recorder's frame writers: raw words, PNG through libpng, YUV4MPEG2 and animated GIF
// through giflib.
#include "frame_writers.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstring>

namespace
{

constexpr std::uint32_t GIF_MAX_DELAY = 65535;

std::uint8_t Expand5(unsigned value)
{
    return static_cast<std::uint8_t>(value << 3 | value >> 2);
}

std::uint8_t Expand6(unsigned value)
{
    return static_cast<std::uint8_t>(value << 2 | value >> 4);
}

std::uint8_t ClampByte(int value)
{
    return static_cast<std::uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// libpng reports errors by longjmp; the writer's state lives in this plain record so that
// nothing with a destructor is skipped by the jump.
struct PngTarget
{
    OutputFile* file;
    std::string* error;
    bool writeFailed;
};

void PngWrite(png_structp png, png_bytep data, png_size_t size)
{
    auto* target = static_cast<PngTarget*>(png_get_io_ptr(png));
    if (!target->file->Write(data, size, *target->error))
    {
        target->writeFailed = true;
        png_error(png, "write failed");
    }
}

void PngFlush(png_structp) {}

void PngError(png_structp png, png_const_charp message)
{
    auto* target = static_cast<PngTarget*>(png_get_error_ptr(png));
    if (!target->writeFailed)
        *target->error = target->file->Name() + ": libpng: " + message;
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// The part that may be left by longjmp: only plain values and pointers live here.
bool EncodePng(PngTarget* target, const FrameView* frame, int scale, std::uint8_t* row)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, target, PngError, PngWarning);
    if (png == nullptr)
    {
        *target->error = target->file->Name() + ": libpng cannot start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0)
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, target, PngWrite, PngFlush);
    // Static is noise: the fastest deflate level loses little, and no row filter beats the
    // adaptive choice among all five, which only adds work. In a scaled image every row is
    // repeated, and the "up" filter turns the repeats into zeros. Measured against the defaults:
    // about 7 times faster and a third smaller at scale 1, 4 times faster at scale 4.
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, scale == 1 ? PNG_FILTER_NONE : PNG_FILTER_UP);
    const auto width = static_cast<png_uint_32>(FRAME_WIDTH * scale);
    const auto height = static_cast<png_uint_32>(FRAME_HEIGHT * scale);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < FRAME_HEIGHT; ++y)
    {
        std::uint8_t* out = row;
        for (int x = 0; x < FRAME_WIDTH; ++x)
        {
            const Rgb8 rgb = ExpandPixel(frame->At(x, y));
            for (int copy = 0; copy < scale; ++copy)
            {
                *out++ = rgb.r;
                *out++ = rgb.g;
                *out++ = rgb.b;
            }
        }
        for (int copy = 0; copy < scale; ++copy)
            png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

int GifOutput(GifFileType* gif, const GifByteType* data, int size)
{
    return static_cast<GifWriter*>(gif->UserData)->WriteBytes(data, size);
}

} // namespace

Rgb8 ExpandPixel(std::uint16_t word)
{
    return Rgb8{Expand5(word >> 11), Expand6((word >> 5) & 0x3F), Expand5(word & 0x1F)};
}

Yuv8 Bt601FromRgb(Rgb8 rgb)
{
    const int r = rgb.r;
    const int g = rgb.g;
    const int b = rgb.b;
    // >> on a negative int is a floor division by 256 (arithmetic shift, defined since C++20).
    return Yuv8{ClampByte(16 + ((66 * r + 129 * g + 25 * b + 128) >> 8)),
                ClampByte(128 + ((-38 * r - 74 * g + 112 * b + 128) >> 8)),
                ClampByte(128 + ((112 * r - 94 * g - 18 * b + 128) >> 8))};
}

bool RawWriter::AddFrame(OutputFile& file, const FrameView& frame, std::string& error)
{
    std::uint8_t* out = bytes.data();
    constexpr std::size_t ROW_BYTES = static_cast<std::size_t>(FRAME_WIDTH) * 2;
    for (int y = 0; y < FRAME_HEIGHT; ++y, out += ROW_BYTES)
    {
        const std::uint16_t* row = &frame.pixels[static_cast<std::ptrdiff_t>(y) * frame.pitch];
        // The words are already little-endian in memory on such machines: one copy a row.
        if constexpr (std::endian::native == std::endian::little)
        {
            std::memcpy(out, row, ROW_BYTES);
            continue;
        }
        for (int x = 0; x < FRAME_WIDTH; ++x)
        {
            out[2 * x] = static_cast<std::uint8_t>(row[x] & 0xFF);
            out[2 * x + 1] = static_cast<std::uint8_t>(row[x] >> 8);
        }
    }
    return file.Write(bytes.data(), bytes.size(), error);
}

bool WritePng(OutputFile& file, const FrameView& frame, int scale, std::string& error)
{
    std::vector<std::uint8_t> row(static_cast<std::size_t>(FRAME_WIDTH * scale * 3));
    PngTarget target{&file, &error, false};
    return EncodePng(&target, &frame, scale, row.data());
}

Y4mWriter::Y4mWriter() : table(65536)
{
    for (std::size_t word = 0; word < table.size(); ++word)
        table[word] = Bt601FromRgb(ExpandPixel(static_cast<std::uint16_t>(word)));
}

bool Y4mWriter::Begin(OutputFile& file, int scaleFactor, std::uint64_t rateNum,
                      std::uint64_t rateDen, std::string& error)
{
    scale = scaleFactor;
    row.resize(static_cast<std::size_t>(FRAME_WIDTH * scale));
    const std::string header = "YUV4MPEG2 W" + std::to_string(FRAME_WIDTH * scale) + " H" +
                               std::to_string(FRAME_HEIGHT * scale) + " F" +
                               std::to_string(rateNum) + ":" + std::to_string(rateDen) +
                               " Ip A1:1 C444\n";
    return file.Write(header.data(), header.size(), error);
}

bool Y4mWriter::AddFrame(OutputFile& file, const FrameView& frame, std::string& error)
{
    static constexpr char FRAME_MARK[] = "FRAME\n";
    if (!file.Write(FRAME_MARK, sizeof FRAME_MARK - 1, error))
        return false;
    // The planes follow one another, so each is made in its own sweep over the frame.
    for (std::uint8_t Yuv8::*plane : {&Yuv8::y, &Yuv8::u, &Yuv8::v})
        for (int y = 0; y < FRAME_HEIGHT; ++y)
        {
            std::uint8_t* out = row.data();
            for (int x = 0; x < FRAME_WIDTH; ++x)
            {
                const std::uint8_t value = table[frame.At(x, y)].*plane;
                for (int copy = 0; copy < scale; ++copy)
                    *out++ = value;
            }
            for (int copy = 0; copy < scale; ++copy)
                if (!file.Write(row.data(), row.size(), error))
                    return false;
        }
    return true;
}

bool GifTimeline::Arrive(std::uint64_t ms, std::uint32_t& delay)
{
    const std::uint64_t hundredths = ms / 10;
    if (!pending)
    {
        pending = true;
        groupStart = hundredths;
        return false;
    }
    if (hundredths - groupStart < 2)
        return false;
    delay =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(hundredths - groupStart, UINT32_MAX));
    groupStart = hundredths;
    return true;
}

std::uint32_t GifTimeline::Finish(std::uint64_t ms) const
{
    const std::uint64_t hundredths = ms / 10;
    const std::uint64_t delay = hundredths > groupStart ? hundredths - groupStart : 0;
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(delay, 2, UINT32_MAX));
}

GifWriter::GifWriter()
    : pendingIndices(static_cast<std::size_t>(FRAME_WIDTH * FRAME_HEIGHT)), stamp(65536),
      indexOf(65536)
{
    pendingColours.reserve(256);
    for (int bits = 1; bits <= 8; ++bits)
        maps[static_cast<std::size_t>(bits)] = GifMakeMapObject(1 << bits, nullptr);
}

GifWriter::~GifWriter()
{
    Abort();
    for (ColorMapObject* map : maps)
        if (map != nullptr)
            GifFreeMapObject(map);
}

int GifWriter::WriteBytes(const unsigned char* data, int size)
{
    if (size <= 0 || !writeError.empty())
        return 0;
    if (!file->Write(data, static_cast<std::size_t>(size), writeError))
        return 0;
    return size;
}

bool GifWriter::GifFailed(std::string& error, int code)
{
    if (!writeError.empty())
        error = writeError;
    else
        error = file->Name() + ": giflib: " + GifErrorString(code);
    return false;
}

bool GifWriter::Begin(OutputFile& output, int scaleFactor, std::string& error)
{
    file = &output;
    scale = scaleFactor;
    line.resize(static_cast<std::size_t>(FRAME_WIDTH * scale));
    int code = 0;
    gif = EGifOpen(this, GifOutput, &code);
    if (gif == nullptr)
        return GifFailed(error, code);
    EGifSetGifVersion(gif, true);
    // No global colour table: every image brings its own, so none has to be known in advance.
    if (EGifPutScreenDesc(gif, FRAME_WIDTH * scale, FRAME_HEIGHT * scale, 8, 0, nullptr) != GIF_OK)
        return GifFailed(error, gif->Error);
    static const GifByteType NETSCAPE[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType LOOP_FOREVER[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif, sizeof NETSCAPE, NETSCAPE) != GIF_OK ||
        EGifPutExtensionBlock(gif, sizeof LOOP_FOREVER, LOOP_FOREVER) != GIF_OK ||
        EGifPutExtensionTrailer(gif) != GIF_OK)
        return GifFailed(error, gif->Error);
    return true;
}

bool GifWriter::AddFrame(const FrameView& frame, std::uint64_t ms, std::uint32_t number,
                         std::string& error)
{
    std::uint32_t delay = 0;
    if (timeline.Arrive(ms, delay) && !WritePending(delay, error))
        return false;

    if (++currentStamp == 0)
    {
        std::fill(stamp.begin(), stamp.end(), 0);
        currentStamp = 1;
    }
    pendingColours.clear();
    std::uint8_t* out = pendingIndices.data();
    for (int y = 0; y < FRAME_HEIGHT; ++y)
        for (int x = 0; x < FRAME_WIDTH; ++x)
        {
            const std::uint16_t word = frame.At(x, y);
            if (stamp[word] != currentStamp)
            {
                if (pendingColours.size() == 256)
                {
                    error = file->Name() + ": frame " + std::to_string(number) +
                            " has more than 256 colours, more than a GIF image can hold";
                    return false;
                }
                stamp[word] = currentStamp;
                indexOf[word] = static_cast<std::uint8_t>(pendingColours.size());
                pendingColours.push_back(word);
            }
            *out++ = indexOf[word];
        }
    pending = true;
    return true;
}

bool GifWriter::WritePending(std::uint32_t delay, std::string& error)
{
    int bits = 1;
    while ((std::size_t{1} << bits) < pendingColours.size())
        ++bits;
    ColorMapObject* map = maps[static_cast<std::size_t>(bits)];
    for (int i = 0; i < map->ColorCount; ++i)
    {
        const std::size_t index = static_cast<std::size_t>(i);
        const Rgb8 rgb =
            index < pendingColours.size() ? ExpandPixel(pendingColours[index]) : Rgb8{0, 0, 0};
        map->Colors[i] = GifColorType{rgb.r, rgb.g, rgb.b};
    }
    // A delay past the field's 16 bits shows the same image again for the rest.
    while (true)
    {
        const std::uint32_t part = std::min(delay, GIF_MAX_DELAY);
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.UserInputFlag = false;
        control.DelayTime = static_cast<int>(part);
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK ||
            EGifPutImageDesc(gif, 0, 0, FRAME_WIDTH * scale, FRAME_HEIGHT * scale, false, map) !=
                GIF_OK)
            return GifFailed(error, gif->Error);
        for (int y = 0; y < FRAME_HEIGHT; ++y)
        {
            const std::uint8_t* in = pendingIndices.data() + y * FRAME_WIDTH;
            std::uint8_t* out = line.data();
            for (int x = 0; x < FRAME_WIDTH; ++x)
                for (int copy = 0; copy < scale; ++copy)
                    *out++ = in[x];
            for (int copy = 0; copy < scale; ++copy)
                if (EGifPutLine(gif, line.data(), FRAME_WIDTH * scale) != GIF_OK)
                    return GifFailed(error, gif->Error);
        }
        delay -= part;
        if (delay == 0)
            break;
    }
    return true;
}

bool GifWriter::Finish(std::uint64_t endMs, std::string& error)
{
    if (pending && !WritePending(timeline.Finish(endMs), error))
        return false;
    int code = 0;
    GifFileType* closing = gif;
    gif = nullptr;
    if (EGifCloseFile(closing, &code) != GIF_OK)
    {
        if (!writeError.empty())
            error = writeError;
        else
            error = file->Name() + ": giflib: " + GifErrorString(code);
        return false;
    }
    return true;
}

void GifWriter::Abort()
{
    if (gif == nullptr)
        return;
    // Closing writes the trailer; the file is being thrown away, so a failure does not matter.
    int code = 0;
    EGifCloseFile(gif, &code);
    gif = nullptr;
}
