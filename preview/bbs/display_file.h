// A text display file of the board (WHO.BBS and the like) on the 80x25
// screen of an ANSI terminal: the board's @XY@ colours, @CLS@ and @PAUSE@,
// every other byte as a code page 437 character.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "preview/fonts/cell_font.h"
#include "preview/raster/page_image.h"
#include "preview/skipped/skip_tally.h"

namespace voxmere::preview {

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;
inline constexpr int kTextScreenWidth = kTextColumns * kCellWidth;  // 640
inline constexpr int kTextScreenHeight = kTextRows * kCellHeight;   // 400

// The longest code between two @ that the board is taken to know.
inline constexpr size_t kLongestBoardCode = 20;

// One character cell: its byte and colour, the background in the high
// nibble (0-7) and the foreground in the low one (0-15).
struct TextCell {
  uint8_t byte = ' ';
  uint8_t colour = 0x07;
  bool operator==(const TextCell&) const = default;
};

class DisplayFile {
 public:
  DisplayFile(const CellFont& font, PageImageSink& pages);
  DisplayFile(const DisplayFile&) = delete;
  DisplayFile& operator=(const DisplayFile&) = delete;

  // The next bytes as the board sends them:
  // - @XY@ (X 0-7, Y 0-9 or A-F) sets the colour, @CLS@ clears the screen
  //   with it and moves to the top, @PAUSE@ ends a page;
  // - any other code of letters, digits, _ and : between two @ is shown as
  //   its characters and counted;
  // - CR goes to the row's start, LF a row down; past the last row the
  //   screen scrolls up, and a character in the last column moves on to
  //   the next row's start, as on a DOS screen;
  // - the DOS end-of-file byte 0x1A ends the file; every other byte is a
  //   code page 437 glyph.
  // False once the page sink stopped the drawing or the file has ended.
  bool feed(std::string_view bytes);
  // The input ended: the screen then is the last page, unless no character
  // was drawn and no screen cleared after the last pause.
  void finish();

  int pages() const { return pages_; }
  // The drawing stopped before a page after pages() that no one wanted.
  bool pagesLeftOut() const { return pagesLeftOut_; }
  // What was left out, as SkipTally::summary() words it.
  std::string skipped() const;
  const TextCell& cell(int column, int row) const { return cells_[row * kTextColumns + column]; }

 private:
  void byte(uint8_t b);
  void code(std::string_view name);
  void text(std::string_view characters);
  void put(uint8_t b);
  void lineFeed();
  void clear();
  void pause();
  // A cell changes after a page ended: false, and the drawing stops, when
  // no page from the next on is wanted.
  bool pageGoesOn();
  PageImage render();

  const CellFont& font_;
  PageImageSink& sink_;
  std::array<TextCell, kTextColumns * kTextRows> cells_{};
  std::vector<uint8_t> pixels_;
  std::array<Rgb, 16> colours_{};
  std::string pendingCode_;  // from an @ on, while it may become a code
  SkipTally tally_;
  long fallbacks_ = 0;
  int column_ = 0, row_ = 0;
  uint8_t colour_ = 0x07;
  int pages_ = 0;
  bool changedSincePage_ = false;
  bool stopped_ = false;
  bool pagesLeftOut_ = false;
};

}  // namespace voxmere::preview
