// Numbered text-file channels: lines in, lines out, through 512-byte buffers.
#pragma once

#include <initializer_list>

#include "runtime/text.h"

namespace voxmere {

enum class FileMode { kInput, kAppend };

inline constexpr size_t kChannelBufferSize = 512;

// Opens `name` (letter case not significant; a created file gets the
// upper-case name) on channel 1..255. Failures are run-time errors.
void openFile(const Text& name, int channel, FileMode mode);

// The next line without its terminator: a CR ends it (unless it directly
// follows an LF gathered into the line) and one LF after that CR is
// consumed; NUL bytes are dropped; the first 0x1A ends the data.
Text readLine(int channel);
// The same, into `line` (its storage is reused).
void readLineInto(int channel, Text& line);
bool atEndOfFile(int channel);

// The text's bytes, then CR LF.
void writeLine(int channel, const Text& text);

// Writes out and closes the listed channels; an empty list closes all.
void closeFiles(std::initializer_list<int> channels = {});

// Forgets every channel without closing anything (tests start afresh).
void resetFileChannels();

}  // namespace voxmere
