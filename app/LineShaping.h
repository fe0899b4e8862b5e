// Line shaping: a text laid out on one line as HarfBuzz shapes it over the face the toolkit chose
// (GlyphFace: the font's own file, a variable font's instance with its variation coordinates), at the
// font's design positions, with no hinting whatever the desktop asks for.
//
// The text is cut into runs of one direction (the Unicode bidirectional algorithm, from ICU, the
// paragraph taking the direction of its first strong letter) and one script (a character of no
// script of its own takes its neighbours'), and every run is shaped with the whole text as its
// context, so that letters join across runs as they do inside them. The runs follow in visual order,
// left to right. Places are the font's units scaled to the font's pixel size in doubles: nothing is
// rounded, so a glyph sits exactly where hb-shape puts it for the font file. Letter spacing goes after
// every cluster (a letter with its marks, a ligature, a syllable), never between a mark and its
// letter; a cluster of only invisible format characters (a soft hyphen, a joiner), which the shaper
// hides, takes none. Where the spacing is not 0, letters of the Latin, Greek and Cyrillic scripts form
// no optional ligature (fi, ffl), as the toolkit's own layout and CSS do: each keeps its own advance
// and takes its spacing. Nor do they where the letters are cut apart, one piece each: each then sits
// where the font puts it without the ligature, so that letters cut one by one reach into each other
// no further than they do unligated (the letters of a ligature, each drawn alone at the ligature's
// extent, collide: the f of "fi" in DejaVu Serif runs 3.4 pt into the i, 1.7 pt unligated).
#pragma once

#include "GlyphFace.h"

#include <QPointF>
#include <QString>
#include <QVector>

// One glyph of the line.
struct ShapedGlyph {
    quint32 glyph;  // its index in the font; 0 is the font's missing-glyph box
    int cluster;    // the first code unit of the cluster it draws
    QPointF place;  // where its outline's origin goes: baseline at y = 0, y growing downwards
};

struct ShapedLine {
    QVector<ShapedGlyph> glyphs;     // in visual order, left to right
    QVector<bool> clusterStart;      // per code unit: whether a cluster begins there
};

// text shaped on one line in face, with spacing (in pixels, points here) after every cluster;
// lettersApart where its letters are cut one by one (not as the one piece of the whole line).
ShapedLine shapeLine(const GlyphFace &face, const QString &text, double spacing, bool lettersApart);

// Whether letters of script (as HarfBuzz reads a character's script) keep, drawn alone, the shape
// they have in an optional ligature: Latin, Greek and Cyrillic. A spacing that is not 0, or cutting
// the letters apart, turns their optional ligatures off; the layout cuts any other ligature of them
// letter by letter.
bool lettersStandAlone(hb_script_t script);

// One past the last code unit of the cluster that begins at first: the next cluster's first code
// unit, or the end of the text.
int clusterEnd(const QVector<bool> &clusterStart, int first);
