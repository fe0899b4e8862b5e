// Glyph layout: the typed text as outline paths, one path per character (a surrogate pair is one; one
// path for the whole text when it runs right to left), in points with y growing downwards.
//
// The text is laid out once, as one string (LineShaping: HarfBuzz over the face the toolkit chose, read
// from the font's own file, at the font's design positions; GlyphFace: its outlines, never hinted), and
// every character is drawn exactly where that layout puts it: kerning, letter spacing, marks on their
// letters, vowel signs on their consonants and letters of the other direction are as in the whole
// text, although each character becomes a path of its own.
// No character that belongs to a cluster is shaped alone. The glyphs of a cluster (a letter with its
// marks, a consonant with its vowel signs, a surrogate pair, a ligature of a joining script, a
// syllable of conjoining jamo) all go to the path of its first character, and its other characters get
// the blank path. Letters of the Latin, Greek and Cyrillic scripts that are cut one by one form no
// optional ligature (fi, ffi): each is drawn where the font places it without the ligature, so that
// neighbours reach into each other no further than they do unligated. A ligature of such letters that
// the font forms by another rule (a required ligature) is not cut as one piece either: each of its letters, which
// alone has the shape it has in the ligature, is drawn alone, ending where it ends when the text up to
// it is laid out as one string. The one piece of a right-to-left text keeps the font's ligatures. A
// soft hyphen is cut as nothing, wherever it stands. A contour that encloses nothing (the one-point
// anchors of DejaVu Sans) is left out. The top of the highest outline of the whole text lies at y = 0.
//
// One point is one path unit whatever the screen says: the text is laid out in a font whose pixel size
// is its point size, as on a 72-dpi device, and the letter spacing is added in points after every
// cluster, exactly as given (a font keeps it only to 1/64 pt). A character the font lacks (and a lone
// surrogate half) gets the path of a blank, a single move-to at the origin, instead of the font's
// missing-glyph box; nor does that box enter the whole text's path (right to left) or its box (the
// baseline and height).
#pragma once

#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QString>

// Whether code unit i of text is half of a surrogate pair without its other half: the shaper draws
// the replacement character for it, which is cut as nothing, as a blank is; the text field drops it.
bool isLoneSurrogate(const QString &text, int i);

// The font as it lays text out on a 72-dpi device: its point size (a whole number here; a fraction is
// rounded) becomes its pixel size, its size in path units; everything else, the letter spacing
// included, stays as it is.
QFont fontAt72Dpi(const QFont &font);

// The outlines of text in font (laid out at 72 dpi here), with spacing points after every cluster
// (the value typed; the font's own letter spacing is not read). rightToLeft gives one path for the
// whole text. Writes the overall height and width in points: for left to right, width is the right
// edge of the last character's path (of its cluster's path, for a character drawn with the cluster's
// first) plus the left edge of the first's, height the tallest box (the whole text's included); for
// right to left, the whole text's right edge and box height.
QList<QPainterPath> layoutGlyphPaths(const QFont &font, double spacing, const QString &text, bool rightToLeft,
                                     double &height, double &width);

// The x at which character i of text is added, with spacing points after every cluster: where the
// text laid out as one string puts the first glyph drawn for it (0 for the first character of a
// left-to-right text, and for a character drawn with its cluster's first or without a glyph); for a
// letter of a ligature, where it is added alone. font must already be laid out at 72 dpi (fontAt72Dpi).
double glyphPosition(const QFont &font, double spacing, const QString &text, int i);
