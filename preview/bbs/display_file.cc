#include "preview/bbs/display_file.h"

#include <algorithm>

#include "preview/raster/palette.h"

namespace voxmere::preview {
namespace {

constexpr uint8_t kEndOfFile = 0x1A;

bool isCodeCharacter(uint8_t b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '_' ||
         b == ':';
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

DisplayFile::DisplayFile(const CellFont& font, PageImageSink& pages)
    : font_(font), sink_(pages), pixels_(kTextScreenWidth * kTextScreenHeight) {
  std::array<uint8_t, 16> palette = defaultPalette();
  for (int i = 0; i < 16; ++i) colours_[i] = egaColour(palette[i]);
}

bool DisplayFile::feed(std::string_view bytes) {
  for (char b : bytes) {
    if (stopped_) break;
    if (static_cast<uint8_t>(b) == kEndOfFile) {
      finish();
      stopped_ = true;
      break;
    }
    byte(static_cast<uint8_t>(b));
  }
  return !stopped_;
}

void DisplayFile::finish() {
  if (stopped_) return;
  text(pendingCode_);
  pendingCode_.clear();
  if (!stopped_ && (pages_ == 0 || changedSincePage_)) pause();
  stopped_ = true;
}

std::string DisplayFile::skipped() const {
  SkipTally all = tally_;
  all.addFallbacks(fallbacks_);
  return all.summary();
}

void DisplayFile::byte(uint8_t b) {
  if (!pendingCode_.empty()) {
    if (b == '@' && pendingCode_.size() > 1) {
      std::string name = pendingCode_.substr(1);
      pendingCode_.clear();
      code(name);
      return;
    }
    if (b != '@' && isCodeCharacter(b) && pendingCode_.size() <= kLongestBoardCode) {
      pendingCode_ += static_cast<char>(b);
      return;
    }
    // Not a code after all: what was held is text.
    text(pendingCode_);
    pendingCode_.clear();
  }
  if (b == '@') {
    pendingCode_ = "@";
    return;
  }
  text(std::string_view(reinterpret_cast<const char*>(&b), 1));
}

void DisplayFile::code(std::string_view name) {
  if (name == "CLS") {
    clear();
  } else if (name == "PAUSE") {
    pause();
  } else if (name.size() == 2 && name[0] >= '0' && name[0] <= '7' && hexDigit(name[1]) >= 0) {
    colour_ = static_cast<uint8_t>((name[0] - '0') << 4 | hexDigit(name[1]));
  } else {
    std::string shown = "@" + std::string(name) + "@";
    tally_.add(shown);
    text(shown);
  }
}

void DisplayFile::text(std::string_view characters) {
  for (char c : characters) {
    if (stopped_) return;
    auto b = static_cast<uint8_t>(c);
    if (b == '\r') {
      column_ = 0;
    } else if (b == '\n') {
      lineFeed();
    } else {
      put(b);
    }
  }
}

bool DisplayFile::pageGoesOn() {
  if (changedSincePage_) return true;
  changedSincePage_ = true;
  if (sink_.wantsPagesFrom(pages_ + 1)) return true;
  stopped_ = true;
  pagesLeftOut_ = true;
  return false;
}

void DisplayFile::put(uint8_t b) {
  if (!pageGoesOn()) return;
  cells_[row_ * kTextColumns + column_] = {b, colour_};
  if (!font_.hasGlyph(b)) ++fallbacks_;
  if (++column_ == kTextColumns) {
    column_ = 0;
    lineFeed();
  }
}

void DisplayFile::lineFeed() {
  if (row_ < kTextRows - 1) {
    ++row_;
    return;
  }
  std::copy(cells_.begin() + kTextColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kTextColumns, cells_.end(), TextCell{' ', colour_});
}

void DisplayFile::clear() {
  if (!pageGoesOn()) return;
  cells_.fill(TextCell{' ', colour_});
  column_ = row_ = 0;
}

void DisplayFile::pause() {
  changedSincePage_ = false;
  ++pages_;
  if (sink_.wantsPage(pages_) && !sink_.pageEnds(render(), pages_)) stopped_ = true;
}

PageImage DisplayFile::render() {
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const TextCell& cell = cells_[row * kTextColumns + column];
      const CellGlyph& glyph = font_.glyph(cell.byte);
      uint8_t foreground = cell.colour & 0x0F, background = cell.colour >> 4;
      for (int y = 0; y < kCellHeight; ++y) {
        uint8_t* out = &pixels_[(row * kCellHeight + y) * kTextScreenWidth + column * kCellWidth];
        for (int x = 0; x < kCellWidth; ++x) {
          out[x] = glyph[y] & (0x80 >> x) ? foreground : background;
        }
      }
    }
  }
  return {kTextScreenWidth, kTextScreenHeight, pixels_.data(), colours_};
}

}  // namespace voxmere::preview
