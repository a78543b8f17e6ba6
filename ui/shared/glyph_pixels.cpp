#include "glyph_pixels.h"

#include <algorithm>
#include <cmath>

namespace velmora::ui {
namespace {

struct Point {
  double x;
  double y;
};

// The strokes, on an 18 x 18 grid, 3 units wide with round ends.
constexpr Point kCheck[] = {{3, 9.5}, {7, 14}, {15, 4}};
constexpr Point kCross[][2] = {{{4, 4}, {14, 14}}, {{14, 4}, {4, 14}}};
constexpr double kGrid = 18;
constexpr double kHalfWidth = 1.5;

double DistanceToSegment(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double Distance(Glyph glyph, Point p) {
  double best = 1e9;
  if (glyph == Glyph::kOk) {
    for (int k = 0; k + 1 < 3; ++k) best = std::min(best, DistanceToSegment(p, kCheck[k], kCheck[k + 1]));
  } else {
    for (const auto& stroke : kCross) best = std::min(best, DistanceToSegment(p, stroke[0], stroke[1]));
  }
  return best;
}

}  // namespace

std::vector<std::uint32_t> GlyphPixels(Glyph glyph, int size, bool greyed) {
  // Green and red as the stock glyphs have them; the disabled form is the
  // shape in the grey of disabled text.
  const std::uint32_t r = greyed ? 160 : glyph == Glyph::kOk ? 0 : 200;
  const std::uint32_t g = greyed ? 160 : glyph == Glyph::kOk ? 128 : 0;
  const std::uint32_t b = greyed ? 160 : 0;
  const double unit = kGrid / size;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size, 0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const Point centre{(x + 0.5) * unit, (y + 0.5) * unit};
      // Coverage falls off over one pixel across the stroke's edge.
      const double cover = std::clamp((kHalfWidth - Distance(glyph, centre)) / unit + 0.5, 0.0, 1.0);
      const auto alpha = static_cast<std::uint32_t>(std::lround(cover * 255));
      pixels[static_cast<std::size_t>(y) * size + x] =
          alpha << 24 | (r * alpha / 255) << 16 | (g * alpha / 255) << 8 | (b * alpha / 255);
    }
  }
  return pixels;
}

}  // namespace velmora::ui
