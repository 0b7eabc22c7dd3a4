// Arbitrary bytes as a BGI stroked font file: read within its bytes only
// (the sanitizers watch), and either refused with a printable reason or a
// font whose every glyph draws at every size, in both directions, inside
// the screen.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/property.h"
#include "preview/fonts/bgi_font.h"
#include "preview/fonts/text_painter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace voxmere::preview;
  using voxmere::fuzz::checkRefusalReason;
  using voxmere::fuzz::propertyFailed;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string problem;
  std::optional<StrokeFont> font = readBgiFont(bytes, problem);
  if (!font) {
    checkRefusalReason(problem);
    return 0;
  }
  if (font->origin() != StrokeFont::Origin::kBgi) propertyFailed("a BGI font of another origin");
  std::string all;
  for (int byte = 0; byte < 256; ++byte) {
    const StrokeGlyph* glyph = font->glyph(static_cast<unsigned char>(byte));
    if (glyph == nullptr) continue;
    if (glyph->advance < 0 || glyph->advance > 255) propertyFailed("a width past a byte");
    for (const StrokePoint& point : glyph->points) {
      if (point == kPenUp) continue;
      if (point.x < -64 || point.x > 63 || point.y < -63 || point.y > 64) {
        propertyFailed("a point past seven bits");
      }
    }
    all += static_cast<char>(byte);
  }
  Fonts fonts;
  fonts.stroked[0] = std::move(*font);
  TextPainter painter(fonts);
  Canvas canvas;
  for (int size : {1, 4, 10}) {
    for (bool vertical : {false, true}) {
      TextStyle style{1, vertical, size};
      int width = painter.draw(canvas, kScreen, 300, 100, all, style, 15, WriteMode::kXor);
      if (width != painter.width(all, style)) propertyFailed("drawn wider than measured");
    }
  }
  return 0;
}
