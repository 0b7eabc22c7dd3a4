#include "preview/fonts/bgi_font.h"

#include <cstdint>

namespace voxmere::preview {
namespace {

constexpr std::string_view kSignature = "PK\x08\x08";
constexpr char kDescriptionEnd = 0x1A;
constexpr size_t kStrokeHeaderSize = 16;
constexpr size_t kMostStrokesAGlyph = 4096;

int word(std::string_view bytes, size_t at) {
  return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
}

// Seven bits, two's complement.
int8_t coordinate(char byte) {
  int value = static_cast<uint8_t>(byte) & 0x7F;
  return static_cast<int8_t>(value >= 0x40 ? value - 0x80 : value);
}

}  // namespace

std::optional<StrokeFont> readBgiFont(std::string_view bytes, std::string& error) {
  auto refuse = [&error](std::string reason) {
    error = std::move(reason);
    return std::nullopt;
  };
  if (bytes.size() > kLargestBgiFont) return refuse("larger than any BGI stroked font");
  if (!bytes.starts_with(kSignature)) return refuse("no BGI stroked font signature (PK 8 8)");
  size_t end = bytes.find(kDescriptionEnd, kSignature.size());
  if (end == std::string_view::npos || end + 3 > bytes.size()) {
    return refuse("cut short in its description");
  }
  size_t header = static_cast<size_t>(word(bytes, end + 1));
  if (header + kStrokeHeaderSize > bytes.size()) return refuse("its header reaches past the end");
  if (bytes[header] != '+') return refuse("no stroke header ('+') where the header says");
  size_t count = static_cast<size_t>(word(bytes, header + 1));
  size_t first = static_cast<uint8_t>(bytes[header + 4]);
  size_t strokes = header + static_cast<size_t>(word(bytes, header + 5));
  if (count == 0) return refuse("no characters");
  if (first + count > 256) {
    return refuse(std::to_string(count) + " characters from " + std::to_string(first) +
                  ": past character 255");
  }
  size_t offsets = header + kStrokeHeaderSize;
  size_t widths = offsets + 2 * count;
  if (widths + count > bytes.size()) return refuse("its tables reach past the end");
  if (strokes > bytes.size()) return refuse("its strokes start past the end");

  StrokeFontBuilder font(StrokeFont::Origin::kBgi);
  font.setHeight(static_cast<int8_t>(bytes[header + 8]) - static_cast<int8_t>(bytes[header + 10]));
  for (size_t i = 0; i < count; ++i) {
    size_t at = strokes + static_cast<size_t>(word(bytes, offsets + 2 * i));
    StrokeGlyph glyph;
    glyph.advance = static_cast<uint8_t>(bytes[widths + i]);
    bool ended = false;
    // A stroke starts where the pen was moved last (the glyph's origin at
    // first); moves alone draw nothing.
    StrokePoint pen{0, 0};
    bool drawing = false;
    for (size_t step = 0; step < kMostStrokesAGlyph && at + 2 <= bytes.size(); ++step, at += 2) {
      bool op1 = bytes[at] & 0x80, op2 = bytes[at + 1] & 0x80;
      if (!op1 && !op2) {
        ended = true;
        break;
      }
      if (!op1) continue;  // a scan: nothing to draw
      StrokePoint point{coordinate(bytes[at]), static_cast<int8_t>(-coordinate(bytes[at + 1]))};
      if (!op2) {
        drawing = false;
      } else {
        if (!drawing) {
          if (!glyph.points.empty()) glyph.points.push_back(kPenUp);
          glyph.points.push_back(pen);
          drawing = true;
        }
        glyph.points.push_back(point);
      }
      pen = point;
    }
    if (!ended) {
      return refuse("character " + std::to_string(first + i) + " has no end before " +
                    (at + 2 > bytes.size() ? "the file's end" : "its 4096th stroke"));
    }
    font.add(static_cast<unsigned char>(first + i), std::move(glyph));
  }
  return font.finish();
}

}  // namespace voxmere::preview
