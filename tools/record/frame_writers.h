// The recorder's outputs behind one interface: raw words, PNG (one frame or one file a frame),
// animated GIF and YUV4MPEG2 video, each streaming one frame at a time into its files; and the
// colour conversions and the GIF timing they rely on.
#pragma once

#include "clock_schedule.h"
#include "output_file.h"

#include "platform/backend.h"
#include "platform/present_core.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// FRAME_WIDTH and FRAME_HEIGHT are the backends' frame size.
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

// One output of a run (--raw or -o). The recorder calls Begin once before the run, AddFrame for
// every shown frame in order, and at the end either Finish on every output and then Commit on
// every output, or Abort. Finish writes what the output still holds (the single PNG, the GIF's
// last image and its end); Commit makes the files appear. Finishing them all before committing
// any means that an output failing at its end leaves none of the others behind. Every call but
// Abort fills `error` ("NAME: reason") and returns false on failure.
class FrameOutput
{
  public:
    virtual ~FrameOutput() = default;
    virtual bool Begin(std::string& error) = 0;
    virtual bool AddFrame(const FrameView& frame, std::uint32_t pass, std::string& error) = 0;
    // `lastPass`: the pass of the last frame added.
    virtual bool Finish(std::uint32_t lastPass, std::string& error) = 0;
    virtual bool Commit(std::string& error) = 0;
    // Removes what is not committed yet. Safe at any time, and twice.
    virtual void Abort() = 0;
};

// Every frame as FRAME_WIDTH x FRAME_HEIGHT little-endian words, rows without padding.
std::unique_ptr<FrameOutput> MakeRawOutput(const std::string& path);

// One 8-bit RGB PNG of the frame shown at `pass`, or of the last frame shown; each pixel a
// `scale` x `scale` block.
std::unique_ptr<FrameOutput> MakePngOutput(const std::string& path, int scale,
                                           std::optional<std::uint32_t> pass);

// One such PNG for every frame, named by its pass, each renamed into place when complete.
std::unique_ptr<FrameOutput> MakeNumberedPngOutput(const NumberedName& pattern, int scale);

// An animated GIF timed by `clock` (GifTimeline), looping forever. Each image has its own exact
// colour table built from the frame's colours (at most 256; frames with more are refused).
std::unique_ptr<FrameOutput> MakeGifOutput(const std::string& path, int scale,
                                           const ClockSchedule& clock);

// YUV4MPEG2, 4:4:4, at rateNum / rateDen frames a second: a header, then per frame "FRAME" and
// the full Y, U and V planes.
std::unique_ptr<FrameOutput> MakeY4mOutput(const std::string& path, int scale,
                                           std::uint64_t rateNum, std::uint64_t rateDen);
