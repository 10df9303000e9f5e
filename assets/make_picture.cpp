// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Build & run by hand (not part of the normal build): g++ -std=c++20 -O2 -fPIC make_picture.cpp -o
// make_picture $(pkg-config --cflags --libs Qt6Gui) && ./make_picture picture.jpg

// Paints a lakeside landscape procedurally so the project ships a photo-like
// picture it made itself. All randomness comes from an integer hash with a
// fixed seed, never from std:: distributions (whose output differs between
// standard libraries), so the same JPEG comes out on every machine.

#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int kSize = 500;
constexpr std::uint32_t kSeed = 0x5EED2024u;

std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t salt) {
  std::uint32_t h = kSeed ^ salt;
  h ^= x * 0x8DA6B343u;
  h = (h ^ (h >> 15)) * 0x2C1B3C6Du;
  h ^= y * 0xD8163841u;
  h = (h ^ (h >> 12)) * 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

double hash01(int x, int y, std::uint32_t salt) {
  return hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), salt) / 4294967295.0;
}

double smooth(double t) { return t * t * (3.0 - 2.0 * t); }

double valueNoise(double x, double y, std::uint32_t salt) {
  const int xi = static_cast<int>(std::floor(x));
  const int yi = static_cast<int>(std::floor(y));
  const double tx = smooth(x - xi);
  const double ty = smooth(y - yi);
  const double a = hash01(xi, yi, salt);
  const double b = hash01(xi + 1, yi, salt);
  const double c = hash01(xi, yi + 1, salt);
  const double d = hash01(xi + 1, yi + 1, salt);
  return std::lerp(std::lerp(a, b, tx), std::lerp(c, d, tx), ty);
}

// Several octaves give the soft, self-similar edges real clouds and ridges have.
double fbm(double x, double y, int octaves, std::uint32_t salt) {
  double sum = 0.0, amp = 0.5, norm = 0.0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * valueNoise(x, y, salt + static_cast<std::uint32_t>(i) * 101u);
    norm += amp;
    amp *= 0.5;
    x *= 2.03;
    y *= 2.03;
  }
  return sum / norm;
}

struct Rgb {
  double r, g, b;
};

Rgb mix(const Rgb& a, const Rgb& b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {std::lerp(a.r, b.r, t), std::lerp(a.g, b.g, t), std::lerp(a.b, b.b, t)};
}

constexpr double kHorizon = 268.0;
constexpr double kShore = 352.0;    // where the far hills meet the lake
constexpr double kBankTop = 452.0;  // foreground grass starts here

Rgb sky(double x, double y) {
  const Rgb zenith{52, 104, 178};
  const Rgb mid{112, 164, 218};
  const Rgb haze{222, 226, 228};
  const double t = std::clamp(y / kHorizon, 0.0, 1.0);
  Rgb c = t < 0.6 ? mix(zenith, mid, t / 0.6) : mix(mid, haze, (t - 0.6) / 0.4);

  // A low sun off to the right warms the haze the way late afternoon light does.
  const double dx = (x - 390.0) / 500.0, dy = (y - 250.0) / 300.0;
  const double glow = std::exp(-(dx * dx + dy * dy) * 9.0);
  c = mix(c, Rgb{255, 236, 200}, glow * 0.55);

  // Clouds are thresholded noise stretched sideways; they thin out towards the
  // horizon and keep some wisps along the very top so a thin crop still varies.
  // High cirrus streaks; faint, but they keep the top of the sky from being flat.
  const double cirrus = fbm(x / 90.0, y / 8.0, 5, 17u);
  const double streaks =
      std::clamp((cirrus - 0.5) * 2.2, 0.0, 1.0) * (1.0 - std::clamp(y / 140.0, 0.0, 1.0));
  c = mix(c, Rgb{206, 220, 238}, streaks * 0.45);

  const double n = fbm(x / 150.0, y / 55.0, 6, 11u);
  const double band = 0.85 - 0.35 * std::clamp((y - 150.0) / 110.0, 0.0, 1.0);
  const double cover = std::clamp((n - 0.47) * 3.2, 0.0, 1.0) * band;
  if (cover > 0.0) {
    // Undersides are darker; the lit side faces the sun.
    const double shade = fbm(x / 60.0 + 7.0, y / 25.0, 4, 23u);
    Rgb lit = mix(Rgb{246, 246, 244}, Rgb{255, 244, 226}, glow * 1.4);
    Rgb cloud = mix(lit, Rgb{168, 178, 196}, std::clamp((shade - 0.35) * 1.3, 0.0, 0.7));
    c = mix(c, cloud, smooth(cover));
  }
  return c;
}

double farRidge(double x) { return 214.0 + 70.0 * fbm(x / 190.0, 3.3, 6, 37u); }
// The small high-frequency term is the ragged outline of treetops on the ridge.
double midRidge(double x) {
  return 282.0 + 48.0 * fbm(x / 120.0, 9.1, 6, 53u) + 3.0 * (valueNoise(x / 2.5, 4.0, 59u) - 0.5);
}
double bankEdge(double x) { return kBankTop + 18.0 * fbm(x / 90.0, 1.7, 5, 71u) - 9.0; }

// Land colour for anything above the lake line; used directly and, mirrored,
// for the reflection.
Rgb land(double x, double y, bool& isLand) {
  isLand = true;
  if (y >= midRidge(x)) {
    // Broad light/shadow across the slopes, with individual tree crowns on top.
    const double slope = fbm(x / 70.0, y / 25.0, 4, 61u);
    const double crowns = fbm(x / 3.5, y / 2.8, 3, 67u);
    Rgb forest = mix(Rgb{34, 56, 34}, Rgb{98, 122, 62}, slope * 0.9 + (crowns - 0.5) * 0.9);
    // Haze lifts the colour of distant hills towards the sky.
    const double depth = std::clamp((y - midRidge(x)) / 60.0, 0.0, 1.0);
    Rgb c = mix(Rgb{120, 140, 150}, forest, 0.55 + 0.45 * depth);
    // A pale strip of stones and reeds where the trees stop at the water.
    const double edge = kShore - y;
    if (edge < 4.0) {
      const double stones = valueNoise(x / 3.0, 0.5, 73u);
      c = mix(c, Rgb{150, 146, 126}, (1.0 - edge / 4.0) * (0.3 + 0.5 * stones));
    }
    return c;
  }
  if (y >= farRidge(x)) {
    const double tex = fbm(x / 30.0, y / 14.0, 5, 41u);
    return mix(Rgb{112, 132, 160}, Rgb{140, 156, 176}, tex);
  }
  isLand = false;
  return sky(x, y);
}

Rgb scene(int px, int py) {
  const double x = px, y = py;

  if (y >= bankEdge(x)) {
    // Grass close to the camera: coarse streaks, darker at the bottom.
    const double streak = fbm(x / 3.0, y / 14.0, 4, 83u);
    const double patch = fbm(x / 70.0, y / 30.0, 4, 89u);
    Rgb grass = mix(Rgb{62, 92, 34}, Rgb{128, 150, 60}, streak * 0.7 + patch * 0.5 - 0.1);
    return mix(grass, Rgb{30, 46, 20}, (y - kBankTop) / 80.0);
  }

  if (y >= kShore) {
    // Lake: reflect the land and sky about the shoreline, shifted by ripples
    // that grow with closeness, then darken and tint it like real water.
    const double near = (y - kShore) / (kBankTop - kShore);
    const double ripple = (fbm(x / 40.0, y / 2.5, 4, 97u) - 0.5) * (4.0 + 14.0 * near);
    const double my = 2.0 * kShore - y + ripple * 0.6;
    bool reflLand = false;
    Rgb r = land(x + ripple, std::clamp(my, 0.0, kShore - 1.0), reflLand);
    r = mix(r, Rgb{40, 70, 96}, 0.28 + 0.25 * near);
    // Sparkle where the sun's reflection breaks on the wavelets.
    const double dx = (x - 390.0) / 60.0;
    const double sparkle = std::exp(-dx * dx) * std::pow(fbm(x / 6.0, y / 1.5, 3, 101u), 6.0) * 6.0;
    return mix(r, Rgb{255, 246, 226}, sparkle);
  }

  bool isLand = false;
  return land(x, y, isLand);
}

}  // namespace

int main(int argc, char** argv) {
  // Needed so Qt finds its JPEG plugin.
  QCoreApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("picture.jpg");

  QImage img(kSize, kSize, QImage::Format_RGB32);
  for (int py = 0; py < kSize; ++py) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(py));
    for (int px = 0; px < kSize; ++px) {
      Rgb c = scene(px, py);

      // Lens vignetting and sensor grain are what make it read as a photo.
      const double vx = (px - 250.0) / 250.0, vy = (py - 250.0) / 250.0;
      const double vig = 1.0 - 0.16 * (vx * vx + vy * vy);
      const double grain = (hash01(px, py, 131u) + hash01(px, py, 137u) - 1.0) * 9.0;
      auto channel = [&](double v) {
        return std::clamp(static_cast<int>(std::lround(v * vig + grain)), 0, 255);
      };
      line[px] = qRgb(channel(c.r), channel(c.g), channel(c.b));
    }
  }

  QImageWriter writer(out, "JPG");
  writer.setQuality(80);
  writer.setProgressiveScanWrite(false);
  if (!writer.write(img)) {
    std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(out),
                 qPrintable(writer.errorString()));
    return 1;
  }
  return 0;
}
