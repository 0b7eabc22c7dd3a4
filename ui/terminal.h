// The one seam between the windows and the terminal they are drawn on.
#pragma once

#include <cstdint>
#include <span>

namespace voxmere {

// The 16 PC text colours.
enum class PcColour : uint8_t {
  kBlack,
  kBlue,
  kGreen,
  kCyan,
  kRed,
  kMagenta,
  kBrown,
  kLightGrey,
  kDarkGrey,
  kLightBlue,
  kLightGreen,
  kLightCyan,
  kLightRed,
  kLightMagenta,
  kYellow,
  kWhite,
};

// The second eight, the bright halves of the first.
inline bool isBright(PcColour colour) { return static_cast<int>(colour) >= 8; }

struct Colours {
  PcColour foreground;
  PcColour background;
  bool operator==(const Colours&) const = default;
};

struct Cell {
  char32_t character;  // Unicode
  Colours colours;
  bool operator==(const Cell&) const = default;
};

enum class InputKind {
  kNothing,  // the wait timed out or a signal came
  kEnter,
  kEscape,
  kMouseClick,
  kOtherKey,
  kClosed,  // end of input or hangup: nothing more will come
};

struct Input {
  InputKind kind = InputKind::kNothing;
  int row = -1;  // of a mouse click
  int column = -1;
};

class Terminal {
 public:
  virtual ~Terminal() = default;

  virtual int rows() const = 0;
  virtual int columns() const = 0;
  // Writes `cells` rightwards from (row, column); cells off the screen are
  // dropped, so a window larger than the screen is clipped.
  virtual void put(int row, int column, std::span<const Cell> cells) = 0;
  // Blanks the whole screen in the terminal's own colours.
  virtual void clear() = 0;
  // Sends every change made since the last flush; returns once sent.
  virtual void flush() = 0;
  // put, then flush: for a few cells of one row (a status line that changes
  // once per log row) a terminal may send them much more cheaply.
  virtual void putAndFlush(int row, int column, std::span<const Cell> cells) {
    put(row, column, cells);
    flush();
  }
  // True once after the terminal changed its size or came back from a stop
  // (Ctrl-Z, then fg); the screen is then blank and everything must be drawn
  // anew.
  virtual bool takeResize() = 0;
  // True while the process runs in the background of the terminal (Ctrl-Z,
  // then bg): until fg nothing is drawn, and the input reads as closed.
  virtual bool inTheBackground() = 0;
  // Mouse clicks are reported only while this is on.
  virtual void setMouseReporting(bool on) = 0;
  // Waits up to `timeoutMs` for one key, click or the end of input.
  virtual Input readInput(int timeoutMs) = 0;
  // Drops keys typed so far.
  virtual void discardTypeAhead() = 0;
  // Leaves the terminal as it was found. Safe to call twice; nothing is
  // drawn afterwards.
  virtual void stop() = 0;
};

}  // namespace voxmere
