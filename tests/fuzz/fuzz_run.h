// Turns an arbitrary byte string into a whole headless run of the program and checks, after
// every shown frame, the invariants that no input may break. Shared by the libFuzzer target
// and by the suite that replays the corpus in the ordinary builds.
#pragma once

#include "platform/headless/headless.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A run decoded from bytes. Layout, little endian, missing bytes read as 0:
//   bytes 0-3  calendar seconds (the seed)      bytes 4-7  clock start
//   byte 8     options: bit 0 a refused lock from the pass in byte 9 on; bits 1-2 pick the
//              unused words per surface row (0, 1, 7, 64); bit 3 the two body counters start
//              from the 8 bytes after byte 9 (black, then white)
//   byte 9     the first pass whose lock is refused
//   then one record per pass, at most MAX_FUZZ_PASSES; record k is read before pass k:
//     a byte b: b & 7 picks the delta before the pass (0, 16, 17 ms, a byte of ms, two bytes of
//     ms, four bytes of ms, a byte of seconds, two bytes of minutes); (b >> 3) & 7 key-downs
//     follow, each a byte c: c & 0x80 a full 32-bit code in the next 4 bytes, else c % 8 picks
//     F1-F5, Escape, the code c itself or F1 + (c >> 3) % 16. b >> 6 posts each of them 1, 16,
//     256 or 4096 times, enough to fill the message queue; at most MAX_FUZZ_KEYS in all.
struct FuzzCase
{
    HeadlessScript script; // no sink
    bool setCounters = false;
    std::uint32_t blackStart = 0;
    std::uint32_t whiteStart = 0;
    std::vector<std::uint32_t> deltas; // deltas[k]: before pass k; deltas[0] is unused
};

constexpr std::uint32_t MAX_FUZZ_PASSES = 200;
constexpr std::size_t MAX_FUZZ_KEYS = 20000;

FuzzCase DecodeFuzzCase(const std::uint8_t* data, std::size_t size);

// Runs the decoded case from the program's load-time state and returns the first broken
// invariant, or an empty string.
std::string RunFuzzCase(const FuzzCase& fuzzCase);
