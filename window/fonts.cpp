// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QRawFont>
#include <QStringList>

namespace bodymeasures {
namespace {

// Arial Narrow's letters are Arial's at 82 % of their width, and Liberation's faces keep their
// metrics.
constexpr int kNarrowStretch = 82;

// The form hangs a label's text from the face's Windows ascent (usWinAscent), which is also the
// ascent Qt gives a face unless its OS/2 table asks for the shorter typographic one, as Liberation
// Sans Narrow's does from Debian 13 on: the text would rise three rows and lose the top of the i's
// dot above the label. A face with no OS/2 table keeps the ascent Qt gives it.
int WindowsAscentBelowQts(const QFont& font) {
  const QRawFont raw = QRawFont::fromFont(font);
  const QByteArray os2 = raw.fontTable("OS/2");
  constexpr qsizetype kWinAscent = 74;  // a big-endian uint16, in every version of the table
  if (os2.size() < kWinAscent + 2) return 0;
  const int winAscent = (static_cast<unsigned char>(os2[kWinAscent]) << 8) |
                        static_cast<unsigned char>(os2[kWinAscent + 1]);
  return qRound(winAscent * raw.pixelSize() / raw.unitsPerEm()) - QFontMetrics(font).ascent();
}

}  // namespace

// MS Sans Serif would fall to DejaVu Sans, which is too wide for its boxes, so it takes the narrow
// face. Liberation 2 has no narrow face (Debian 13 packs it apart), and fontconfig would give any
// face in its place, a monospace one included: where none is installed the regular face is
// condensed to the narrow one's widths.
// One family a font, chosen here: a missing family in a font's list costs a fontconfig search for
// its alias and for fallbacks each time a font engine is loaded.
QFont FontOf(FontFace face) {
  static const QStringList installed = QFontDatabase::families();
  const auto has = [](const char* family) {
    return installed.contains(family, Qt::CaseInsensitive);
  };
  const auto regular = [&] { return has("Arial") ? "Arial" : "Liberation Sans"; };
  QFont font;
  const auto narrow = [&](const char* wanted) {
    if (has(wanted)) {
      font.setFamily(wanted);
    } else if (has("Liberation Sans Narrow")) {
      font.setFamily("Liberation Sans Narrow");
    } else {
      font.setFamily(regular());
      font.setStretch(kNarrowStretch);
    }
  };
  switch (face) {
    case FontFace::window:
      narrow("Arial Narrow");
      font.setPointSizeF(9.75);
      break;
    case FontFace::arial:
      font.setFamily(regular());
      // Said outright: a font inherits what it leaves unset from its parent's, which may be the
      // condensed face.
      font.setStretch(QFont::Unstretched);
      font.setPointSizeF(9.75);
      break;
    case FontFace::msSansSerif:
      narrow("MS Sans Serif");
      font.setPointSizeF(8.25);
      break;
  }
  font.setWeight(QFont::Normal);
  return font;
}

// Qt's fallbacks included: any face that has the digits will do.
bool FontDrawsText() { return QFontMetrics(FontOf(FontFace::window)).inFont(QChar(u'0')); }

int LabelTops::GapAboveText(FontFace face, const QFont& font) {
  std::optional<int>& gap = gaps_[static_cast<std::size_t>(face)];
  if (!gap) gap = WindowsAscentBelowQts(font);
  return *gap;
}

}  // namespace bodymeasures
