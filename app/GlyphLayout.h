// Glyph layout: the typed text as outline paths, one path per UTF-16 code unit (one path for the whole
// text when it runs right to left), in points with y growing downwards.
//
// Every character is placed so that its outline ends exactly where it ends when the text up to it is
// laid out as one string: kerning, letter spacing and the preceding advances carry over although each
// character becomes a path of its own. The top of the highest outline of the whole text lies at y = 0.
//
// One point is one path unit whatever the screen says: the text is laid out in a font whose pixel size
// is its point size, as on a 72-dpi device, and the absolute letter spacing is added in points. A
// character the font lacks (and a lone surrogate half) gets the path of a blank, a single move-to at
// the origin, instead of the font's missing-glyph box; nor does that box enter the whole text's path
// (right to left), its box (the baseline and height) or a prefix.
#pragma once

#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QString>

// The font as it lays text out on a 72-dpi device: its point size (a whole number here; a fraction is
// rounded) becomes its pixel size, its size in path units; everything else, the letter spacing
// included, stays as it is.
QFont fontAt72Dpi(const QFont &font);

// The outlines of text in font (laid out at 72 dpi here). rightToLeft gives one path for the whole text.
// Writes the overall height and width in points: for left to right, width is the right edge of the
// last character's path plus the left edge of the first's, height the tallest box (the whole text's
// included); for right to left, the whole text's right edge and box height.
QList<QPainterPath> layoutGlyphPaths(const QFont &font, const QString &text, bool rightToLeft,
                                     double &height, double &width);

// The x at which code unit i of text is added so that its outline ends where it ends in the prefix
// text[0..i] laid out as one string; prevRight is the right edge of the previous character's path.
// 0 for i = 0. font must already be laid out at 72 dpi (fontAt72Dpi).
double glyphPosition(const QFont &font, const QString &text, int i, double prevRight, double baseline);
