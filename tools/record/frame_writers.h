// The recorder's frame writers: raw words, PNG, YUV4MPEG2 and animated GIF, each streaming one
// frame at a time into an OutputFile, and the colour conversions they share.
#pragma once

#include "output_file.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct GifFileType;
struct ColorMapObject;

constexpr int FRAME_WIDTH = 320;
constexpr int FRAME_HEIGHT = 240;
constexpr std::size_t RAW_FRAME_BYTES = FRAME_WIDTH * FRAME_HEIGHT * 2;

// One shown frame: FRAME_WIDTH x FRAME_HEIGHT words of 5-6-5, `pitch` words from row to row.
struct FrameView
{
    const std::uint16_t* pixels;
    int pitch;

    std::uint16_t At(int x, int y) const
    {
        return pixels[static_cast<std::ptrdiff_t>(y) * pitch + x];
    }
};

struct Rgb8
{
    std::uint8_t r, g, b;
};

// 5-6-5 to 8 bits a channel by bit replication, so that 0 stays 0 and full scale becomes 255:
// r8 = r5 << 3 | r5 >> 2, g8 = g6 << 2 | g6 >> 4, b8 = b5 << 3 | b5 >> 2.
Rgb8 ExpandPixel(std::uint16_t word);

struct Yuv8
{
    std::uint8_t y, u, v;
};

// BT.601 limited range from 8-bit RGB, in integers with round-half-up and a floor shift:
//   Y = 16  + ((  66 R + 129 G +  25 B + 128) >> 8)
//   U = 128 + (( -38 R -  74 G + 112 B + 128) >> 8)
//   V = 128 + (( 112 R -  94 G -  18 B + 128) >> 8)
// The chroma weights sum to 0, so every grey gets U = V = 128 exactly; black is Y 16, white 235.
Yuv8 Bt601FromRgb(Rgb8 rgb);

// The raw form: every word little-endian, rows without padding.
class RawWriter
{
  public:
    bool AddFrame(OutputFile& file, const FrameView& frame, std::string& error);

  private:
    std::array<std::uint8_t, RAW_FRAME_BYTES> bytes{};
};

// Writes one frame as an 8-bit RGB PNG, each pixel a `scale` x `scale` block.
bool WritePng(OutputFile& file, const FrameView& frame, int scale, std::string& error);

// YUV4MPEG2, 4:4:4: a header, then per frame "FRAME" and the full Y, U and V planes.
class Y4mWriter
{
  public:
    Y4mWriter();
    bool Begin(OutputFile& file, int scale, std::uint64_t rateNum, std::uint64_t rateDen,
               std::string& error);
    bool AddFrame(OutputFile& file, const FrameView& frame, std::string& error);

  private:
    std::vector<Yuv8> table; // by 5-6-5 word
    std::vector<std::uint8_t> row;
    int scale = 1;
};

// When the frames of an animated GIF are shown. GIF delays are whole hundredths of a second,
// and players show a delay under 2 as something much longer, so a frame that comes less than
// 2 cs after the start of the pending group joins that group; the group keeps its start and
// shows the last image that joined it. Each delay is measured on the clock's absolute
// hundredths, so the remainders carry and the delays add up to the run's length.
class GifTimeline
{
  public:
    // A frame arrives at `ms` after the start. Returns true when the pending image must be
    // written now, with `delay`; the new frame is pending from then on either way.
    bool Arrive(std::uint64_t ms, std::uint32_t& delay);
    // The run ends at `ms`: the delay of the last pending image, at least 2.
    std::uint32_t Finish(std::uint64_t ms) const;

  private:
    bool pending = false;
    std::uint64_t groupStart = 0; // in hundredths
};

// An animated GIF written as it goes, holding one pending frame. Each image has its own exact
// colour table built from the frame's colours (at most 256; frames with more are refused), and
// the file loops forever.
class GifWriter
{
  public:
    GifWriter();
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    bool Begin(OutputFile& file, int scale, std::string& error);
    // `ms`: the frame's clock reading after the start.
    bool AddFrame(const FrameView& frame, std::uint64_t ms, std::uint32_t number,
                  std::string& error);
    // `endMs`: when the last frame stops being shown.
    bool Finish(std::uint64_t endMs, std::string& error);
    // Frees giflib's state; what it writes then goes to a file that is being thrown away.
    void Abort();

    // giflib's output callback: appends to the file, or returns 0 once a write has failed.
    int WriteBytes(const unsigned char* data, int size);

  private:
    bool WritePending(std::uint32_t delay, std::string& error);
    bool GifFailed(std::string& error, int code);

    OutputFile* file = nullptr;
    GifFileType* gif = nullptr;
    int scale = 1;
    GifTimeline timeline;
    bool pending = false;
    std::vector<std::uint8_t> pendingIndices; // FRAME_WIDTH x FRAME_HEIGHT
    std::vector<std::uint16_t> pendingColours;
    // Colour lookup for the frame being indexed: stamp[word] == currentStamp marks a colour seen.
    std::vector<std::uint32_t> stamp;
    std::vector<std::uint8_t> indexOf;
    std::uint32_t currentStamp = 0;
    std::array<ColorMapObject*, 9> maps{}; // by bits per pixel, 1 to 8
    std::vector<std::uint8_t> line;
    std::string writeError;
};
