// The recorder's outputs: raw words, PNG through libpng, YUV4MPEG2, and animated GIF through
// giflib, with the one loop that scales a frame for all of them.
#include "frame_writers.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <bit>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace
{

constexpr std::uint32_t GIF_MAX_DELAY = 65535;

// The PNG rows are written straight from arrays of these.
static_assert(sizeof(Rgb8) == 3);

// For 8-bit input the BT.601 sums that reach this stay between 16 and 240, so the clamp only
// guards the narrowing to a byte.
std::uint8_t ClampByte(int value)
{
    return static_cast<std::uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// The one scaling loop: every row of the frame is made once in `row`, each pixel as `scale`
// copies of valueOf(x, y), and handed to writeRow(row) `scale` times. `row` holds
// FRAME_WIDTH * scale values. Stops at the first write that fails.
template <typename Value, typename ValueOf, typename WriteRow>
bool WriteScaledRows(int scale, Value* row, ValueOf valueOf, WriteRow writeRow)
{
    // With `scale` 2 a row a, b becomes a, a, b, b and is handed over twice. valueOf runs once for
    // each pixel, left to right and top to bottom. The buffer is reused for the next row, so
    // writeRow must finish with it before it returns.
    for (int y = 0; y < FRAME_HEIGHT; ++y)
    {
        Value* out = row;
        for (int x = 0; x < FRAME_WIDTH; ++x)
        {
            const Value value = valueOf(x, y);
            for (int copy = 0; copy < scale; ++copy)
                *out++ = value;
        }
        for (int copy = 0; copy < scale; ++copy)
            if (!writeRow(row))
                return false;
    }
    return true;
}

// libpng reports errors by longjmp; the writer's state lives in this plain record so that
// nothing with a destructor is skipped by the jump.
struct PngTarget
{
    OutputFile* file;
    std::string* error;
    // Tells PngError that `error` already holds the file's own reason, which must not be
    // overwritten by libpng's text.
    bool writeFailed;
};

// Called by libpng whenever it has bytes to store. libpng takes no result from this callback, so a
// failed write has to be turned into png_error, which does not return: it goes through PngError
// back to the setjmp in EncodePng.
void PngWrite(png_structp png, png_bytep data, png_size_t size)
{
    auto* target = static_cast<PngTarget*>(png_get_io_ptr(png));
    if (!target->file->Write(data, size, *target->error))
    {
        target->writeFailed = true;
        png_error(png, "write failed");
    }
}

// Empty but needed: given a null flush function, libpng would use its default one, which treats
// the I/O pointer as a FILE*, while here it points to a PngTarget.
void PngFlush(png_structp) {}

// libpng requires that an error handler does not return, hence the jump at the end. The temporary
// strings that build the message are destroyed at the end of their statement, before the jump, so
// none of them is leaked.
void PngError(png_structp png, png_const_charp message)
{
    auto* target = static_cast<PngTarget*>(png_get_error_ptr(png));
    if (!target->writeFailed)
        *target->error = target->file->Name() + ": libpng: " + message;
    png_longjmp(png, 1);
}

// Replaces libpng's default handler, which would print warnings to stderr.
void PngWarning(png_structp, png_const_charp) {}

// The part that may be left by longjmp: only plain values and pointers live here.
bool EncodePng(PngTarget* target, const FrameView* frame, int scale, Rgb8* row)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, target, PngError, PngWarning);
    if (png == nullptr)
    {
        *target->error = target->file->Name() + ": libpng cannot start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // A libpng error in any call below lands here as a second, nonzero return of setjmp. `png` and
    // `info` are both set before it and not changed until they are destroyed, so their values are
    // still defined after the jump. `*target->error` has been filled by then, by PngWrite or
    // PngError.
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
    // The result needs no check: the row writer returns true every time, because a libpng failure
    // leaves through longjmp instead of a return value.
    WriteScaledRows(
        scale, row, [frame](int x, int y) { return WidenPixel565(frame->At(x, y)); },
        [png](Rgb8* line) {
            png_write_row(png, reinterpret_cast<png_bytep>(line));
            return true;
        });
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Owns the row buffer outside the function that longjmp returns to, so the vector is freed
// normally whether encoding succeeds or fails. The file must already be open; committing it is
// left to the caller.
bool WritePng(OutputFile& file, const FrameView& frame, int scale, std::string& error)
{
    std::vector<Rgb8> row(static_cast<std::size_t>(FRAME_WIDTH * scale));
    PngTarget target{&file, &error, false};
    return EncodePng(&target, &frame, scale, row.data());
}

// An output written to one file, which Commit renames into place.
class FileOutput : public FrameOutput
{
  public:
    explicit FileOutput(const std::string& target) : path(target) {}

    bool Begin(std::string& error) override { return file.Open(path, error); }
    bool Finish(std::uint32_t, std::string&) override { return true; }
    bool Commit(std::string& error) override { return file.Commit(error); }
    void Abort() override { file.Abort(); }

  protected:
    OutputFile file;

  private:
    std::string path;
};

class RawOutput final : public FileOutput
{
  public:
    explicit RawOutput(const std::string& target) : FileOutput(target) {}

    // Packs the rows without the gap that `pitch` may leave between them, then writes the whole
    // frame in one call.
    bool AddFrame(const FrameView& frame, std::uint32_t, std::string& error) override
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
            // The other byte order: the low byte goes first, so the word 0xF800 is stored as 00
            // F8.
            for (std::size_t x = 0; x < FRAME_WIDTH; ++x)
            {
                out[2 * x] = static_cast<std::uint8_t>(row[x] & 0xFF);
                out[2 * x + 1] = static_cast<std::uint8_t>(row[x] >> 8);
            }
        }
        return file.Write(bytes.data(), bytes.size(), error);
    }

  private:
    std::array<std::uint8_t, RAW_FRAME_BYTES> bytes{};
};

class PngOutput final : public FileOutput
{
  public:
    PngOutput(const std::string& target, int scaleFactor, std::optional<std::uint32_t> framePass)
        : FileOutput(target), scale(scaleFactor), pass(framePass),
          kept(static_cast<std::size_t>(FRAME_WIDTH * FRAME_HEIGHT))
    {
    }

    bool AddFrame(const FrameView& frame, std::uint32_t shownPass, std::string&) override
    {
        // With a chosen pass, other frames are skipped and still count as success. Without one,
        // each frame overwrites the last, so Finish finds the final frame in `kept`.
        if (pass && *pass != shownPass)
            return true;
        // The pixels are copied because encoding waits until Finish, after the call that lent the
        // view has ended. The copy has no row gaps, which is why Finish gives FRAME_WIDTH as its
        // pitch.
        for (int y = 0; y < FRAME_HEIGHT; ++y)
            for (int x = 0; x < FRAME_WIDTH; ++x)
                kept[static_cast<std::size_t>(y) * FRAME_WIDTH + static_cast<std::size_t>(x)] =
                    frame.At(x, y);
        haveKept = true;
        return true;
    }

    bool Finish(std::uint32_t, std::string& error) override
    {
        if (!haveKept)
        {
            error = file.Name() + ": no frame was shown";
            return false;
        }
        return WritePng(file, FrameView{kept.data(), FRAME_WIDTH}, scale, error);
    }

  private:
    int scale;
    std::optional<std::uint32_t> pass;
    std::vector<std::uint16_t> kept;
    bool haveKept = false;
};

// Uses one OutputFile again and again, a full open, encode and commit for each frame. Files of
// earlier passes are therefore already in place when a later frame fails, and Abort only drops the
// one in progress.
class NumberedPngOutput final : public FrameOutput
{
  public:
    NumberedPngOutput(const NumberedName& names, int scaleFactor)
        : pattern(names), scale(scaleFactor)
    {
    }

    bool Begin(std::string&) override { return true; }

    bool AddFrame(const FrameView& frame, std::uint32_t pass, std::string& error) override
    {
        // The chain stops at the first step that fails, so an incomplete PNG is never committed;
        // its temporary file waits for Abort.
        return file.Open(FormatNumberedName(pattern, pass), error) &&
               WritePng(file, frame, scale, error) && file.Commit(error);
    }

    bool Finish(std::uint32_t, std::string&) override { return true; }
    bool Commit(std::string&) override { return true; }
    void Abort() override { file.Abort(); }

  private:
    NumberedName pattern;
    int scale;
    OutputFile file;
};

class Y4mOutput final : public FileOutput
{
  public:
    Y4mOutput(const std::string& target, int scaleFactor, std::uint64_t num, std::uint64_t den)
        : FileOutput(target), scale(scaleFactor), rateNum(num), rateDen(den), table(65536),
          row(static_cast<std::size_t>(FRAME_WIDTH * scaleFactor))
    {
        // Converts every possible 16-bit word once, so AddFrame needs only a lookup for each pixel
        // and plane, and no word can fall outside the table.
        for (std::size_t word = 0; word < table.size(); ++word)
            table[word] = Bt601FromRgb(WidenPixel565(static_cast<std::uint16_t>(word)));
    }

    bool Begin(std::string& error) override
    {
        const std::string header = "YUV4MPEG2 W" + std::to_string(FRAME_WIDTH * scale) + " H" +
                                   std::to_string(FRAME_HEIGHT * scale) + " F" +
                                   std::to_string(rateNum) + ":" + std::to_string(rateDen) +
                                   " Ip A1:1 C444\n";
        return FileOutput::Begin(error) && file.Write(header.data(), header.size(), error);
    }

    bool AddFrame(const FrameView& frame, std::uint32_t, std::string& error) override
    {
        static constexpr char FRAME_MARK[] = "FRAME\n";
        // The size leaves out the terminating NUL, which must not reach the stream.
        if (!file.Write(FRAME_MARK, sizeof FRAME_MARK - 1, error))
            return false;
        // The planes follow one another, so each is made in its own sweep over the frame.
        for (std::uint8_t Yuv8::*plane : {&Yuv8::y, &Yuv8::u, &Yuv8::v})
            if (!WriteScaledRows(
                    scale, row.data(),
                    [this, &frame, plane](int x, int y) { return table[frame.At(x, y)].*plane; },
                    [this, &error](const std::uint8_t* line) {
                        // One byte a sample, so the row's size is exactly one scaled line of the
                        // plane. C444 in the header means U and V have as many samples as Y.
                        return file.Write(line, row.size(), error);
                    }))
                return false;
        return true;
    }

  private:
    int scale;
    std::uint64_t rateNum;
    std::uint64_t rateDen;
    std::vector<Yuv8> table; // by 5-6-5 word
    std::vector<std::uint8_t> row;
};

// Runs one image behind its input: AddFrame indexes a frame into the pending buffers, and it is
// written only when a later frame, or Finish, settles how long it is shown. giflib's bytes come
// back through Output into `file`.
class GifOutput final : public FileOutput
{
  public:
    GifOutput(const std::string& target, int scaleFactor, const ClockSchedule& schedule)
        : FileOutput(target), scale(scaleFactor), clock(schedule),
          pendingIndices(static_cast<std::size_t>(FRAME_WIDTH * FRAME_HEIGHT)), stamp(65536),
          indexOf(65536), line(static_cast<std::size_t>(FRAME_WIDTH * scaleFactor))
    {
        pendingColours.reserve(256);
        // One colour map for each table size from 2 to 256 entries, made once and refilled by
        // WritePending for every image.
        for (int bits = 1; bits <= 8; ++bits)
            maps[static_cast<std::size_t>(bits)] = GifMakeMapObject(1 << bits, nullptr);
    }

    // giflib keeps a pointer to this object for its callback, and the maps are owned through raw
    // pointers, so a copy would share both.
    GifOutput(const GifOutput&) = delete;
    GifOutput& operator=(const GifOutput&) = delete;

    ~GifOutput() override
    {
        // Closing the GIF makes giflib call Output, which uses `file` and `writeError`. Both are
        // still alive in this body, but not once the members are being destroyed.
        GifOutput::Abort();
        for (ColorMapObject* map : maps)
            if (map != nullptr)
                GifFreeMapObject(map);
    }

    bool Begin(std::string& error) override
    {
        if (!FileOutput::Begin(error))
            return false;
        int code = 0;
        // `this` becomes the handle's UserData, from which Output finds its way back to the
        // object.
        gif = EGifOpen(this, GifOutput::Output, &code);
        if (gif == nullptr)
            return GifFailed(error, code);
        // Extension blocks, used below for looping and for each image's delay, belong to the 89a
        // version of the format.
        EGifSetGifVersion(gif, true);
        // No global colour table: every image brings its own, so none has to be known in
        // advance.
        if (EGifPutScreenDesc(gif, FRAME_WIDTH * scale, FRAME_HEIGHT * scale, 8, 0, nullptr) !=
            GIF_OK)
            return GifFailed(error, gif->Error);
        static const GifByteType NETSCAPE[] = {'N', 'E', 'T', 'S', 'C', 'A',
                                               'P', 'E', '2', '.', '0'};
        static const GifByteType LOOP_FOREVER[] = {1, 0, 0};
        if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
            EGifPutExtensionBlock(gif, sizeof NETSCAPE, NETSCAPE) != GIF_OK ||
            EGifPutExtensionBlock(gif, sizeof LOOP_FOREVER, LOOP_FOREVER) != GIF_OK ||
            EGifPutExtensionTrailer(gif) != GIF_OK)
            return GifFailed(error, gif->Error);
        return true;
    }

    bool AddFrame(const FrameView& frame, std::uint32_t pass, std::string& error) override
    {
        std::uint32_t delay = 0;
        // The old image must go out before the loop below overwrites its indices and colours. When
        // Arrive returns false there is nothing to write yet, or the new frame simply replaces the
        // pending one within its group.
        if (timeline.Arrive(ElapsedAtPass(clock, pass), delay) && !WritePending(delay, error))
            return false;

        // Raising the stamp forgets all colours of the previous frame without clearing 65536
        // entries. When the counter wraps to 0, stamps left from long ago could match again, so
        // they are cleared once and counting restarts at 1, since 0 marks a word never seen.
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
                    // Checked before adding, so 256 colours pass and the 257th is refused; the
                    // index below therefore always fits in a byte. This also refuses a frame that
                    // a later one in its group would have replaced.
                    if (pendingColours.size() == 256)
                    {
                        error = file.Name() + ": frame " + std::to_string(pass) +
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

    bool Finish(std::uint32_t lastPass, std::string& error) override
    {
        // The run ends where the pass after the last would read the clock, so the last image gets
        // its full step. With a fixed step of 40 ms and `lastPass` 9, the image came at 360 ms and
        // the end is 400 ms: a delay of 40 - 36 = 4 hundredths.
        const std::uint64_t endMs = ElapsedAtPass(clock, std::uint64_t{lastPass} + 1);
        if (pending && !WritePending(timeline.Finish(endMs), error))
            return false;
        int code = 0;
        GifFileType* closing = gif;
        // Cleared before closing, so that an Abort after a failed close does not hand the same
        // handle to giflib again.
        gif = nullptr;
        if (EGifCloseFile(closing, &code) != GIF_OK)
            return GifFailed(error, code);
        return true;
    }

    void Abort() override
    {
        // The handle is closed before the file is dropped, because closing still writes through
        // Output.
        if (gif != nullptr)
        {
            // Closing writes the trailer; the file is being thrown away, so a failure does not
            // matter.
            int code = 0;
            EGifCloseFile(gif, &code);
            gif = nullptr;
        }
        FileOutput::Abort();
    }

  private:
    // giflib's output callback: appends to the file, or returns 0 once a write has failed.
    static int Output(GifFileType* handle, const GifByteType* data, int size)
    {
        auto* self = static_cast<GifOutput*>(handle->UserData);
        // Returning fewer bytes than asked tells giflib that the write failed. Once `writeError`
        // is set, later calls fail at once, which keeps the first reason.
        if (size <= 0 || !self->writeError.empty())
            return 0;
        if (!self->file.Write(data, static_cast<std::size_t>(size), self->writeError))
            return 0;
        return size;
    }

    // The reason giflib failed: the file's own write error when there was one.
    bool GifFailed(std::string& error, int code)
    {
        if (!writeError.empty())
            error = writeError;
        else
            error = file.Name() + ": giflib: " + GifErrorString(code);
        return false;
    }

    bool WritePending(std::uint32_t delay, std::string& error)
    {
        // The smallest table that holds the colours, with at least 2 entries: 5 colours take 3
        // bits and 8 entries, 256 colours take 8 bits.
        int bits = 1;
        while ((std::size_t{1} << bits) < pendingColours.size())
            ++bits;
        ColorMapObject* map = maps[static_cast<std::size_t>(bits)];
        // The map still holds the colours of an earlier image of the same size, so all its entries
        // are set; those past the frame's own colours become black and no pixel refers to them.
        for (int i = 0; i < map->ColorCount; ++i)
        {
            const std::size_t index = static_cast<std::size_t>(i);
            const Rgb8 rgb = index < pendingColours.size() ? WidenPixel565(pendingColours[index])
                                                           : Rgb8{0, 0, 0};
            map->Colors[i] = GifColorType{rgb.r, rgb.g, rgb.b};
        }
        // A delay past the field's 16 bits shows the same image again for the rest.
        while (true)
        {
            // A delay of 100000 is written as two images, with 65535 and then 34465. Each round
            // needs its own control block, image descriptor and full set of lines, because a
            // control block applies only to the image that follows it.
            const std::uint32_t part = std::min(delay, GIF_MAX_DELAY);
            GraphicsControlBlock control{};
            control.DisposalMode = DISPOSAL_UNSPECIFIED;
            control.UserInputFlag = false;
            control.DelayTime = static_cast<int>(part);
            control.TransparentColor = NO_TRANSPARENT_COLOR;
            GifByteType extension[4];
            EGifGCBToExtension(&control, extension);
            if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK ||
                EGifPutImageDesc(gif, 0, 0, FRAME_WIDTH * scale, FRAME_HEIGHT * scale, false,
                                 map) != GIF_OK)
                return GifFailed(error, gif->Error);
            if (!WriteScaledRows(
                    scale, line.data(),
                    [this](int x, int y) {
                        return pendingIndices[static_cast<std::size_t>(y) * FRAME_WIDTH +
                                              static_cast<std::size_t>(x)];
                    },
                    [this](std::uint8_t* row) {
                        return EGifPutLine(gif, row, FRAME_WIDTH * scale) == GIF_OK;
                    }))
                return GifFailed(error, gif->Error);
            delay -= part;
            if (delay == 0)
                break;
        }
        return true;
    }

    int scale;
    ClockSchedule clock;
    // Null before Begin and again after Finish or Abort, so it is non-null just while there is a
    // handle to close.
    GifFileType* gif = nullptr;
    GifTimeline timeline;
    bool pending = false;
    std::vector<std::uint8_t> pendingIndices; // FRAME_WIDTH x FRAME_HEIGHT
    // The 5-6-5 words in order of first appearance; a word's position is its colour index.
    std::vector<std::uint16_t> pendingColours;
    // Colour lookup for the frame being indexed: stamp[word] == currentStamp marks a colour seen.
    std::vector<std::uint32_t> stamp;
    // Meaningful only for words whose stamp equals `currentStamp`; other entries are left over
    // from earlier frames.
    std::vector<std::uint8_t> indexOf;
    std::uint32_t currentStamp = 0;
    std::array<ColorMapObject*, 9> maps{}; // by bits per pixel, 1 to 8
    std::vector<std::uint8_t> line;
    // Empty until a write fails. GifFailed prefers it to giflib's code, which cannot name the
    // cause.
    std::string writeError;
};

} // namespace

// Pure red (255, 0, 0) gives Y = 16 + (16958 >> 8) = 82, U = 128 + (-9562 >> 8) = 128 - 38 = 90
// and V = 128 + (28688 >> 8) = 240.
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

// Calls must come in time order, as the unsigned difference would wrap for an earlier time.
// `delay` is set only when the result is true. With frames every 16 ms the hundredths are 0, 1, 3,
// 4, 6: the frame at 1 joins the first group, the one at 3 ends it with a delay of 3, the one at 4
// joins, and the one at 6 again gives 3.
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
    // The comparison keeps the unsigned subtraction from wrapping; an end no later than the
    // group's start counts as 0 and is then raised to 2.
    const std::uint64_t delay = hundredths > groupStart ? hundredths - groupStart : 0;
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(delay, 2, UINT32_MAX));
}

std::unique_ptr<FrameOutput> MakeRawOutput(const std::string& path)
{
    return std::make_unique<RawOutput>(path);
}

std::unique_ptr<FrameOutput> MakePngOutput(const std::string& path, int scale,
                                           std::optional<std::uint32_t> pass)
{
    return std::make_unique<PngOutput>(path, scale, pass);
}

std::unique_ptr<FrameOutput> MakeNumberedPngOutput(const NumberedName& pattern, int scale)
{
    return std::make_unique<NumberedPngOutput>(pattern, scale);
}

// The output keeps its own copy of the schedule, so the caller's need not outlive this call.
std::unique_ptr<FrameOutput> MakeGifOutput(const std::string& path, int scale,
                                           const ClockSchedule& clock)
{
    return std::make_unique<GifOutput>(path, scale, clock);
}

std::unique_ptr<FrameOutput> MakeY4mOutput(const std::string& path, int scale,
                                           std::uint64_t rateNum, std::uint64_t rateDen)
{
    return std::make_unique<Y4mOutput>(path, scale, rateNum, rateDen);
}
