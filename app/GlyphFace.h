// Glyph faces: the face that a font names, opened from its own file by FreeType, for the shaping of
// the line (HarfBuzz over that FreeType face) and for the outlines that are cut.
//
// A font names a face by its family and style: the style name where it has one (the named instance of
// a variable font among them), else its weight and slant; a generic family of the toolkit (Sans
// Serif, Serif, Monospace) names the face that fontconfig answers for it at that slant and weight.
// The face cut is the one the toolkit draws the font in wherever that is such a face (one that
// fontconfig lists under the family and style) and FreeType reads it as the toolkit does (the same
// units per em, glyph count and header table); else it is the face that fontconfig names, where the
// file still holds it; else there is none, and nothing of another family is cut in its place. The
// toolkit's face (its file and the face in that file) is read through the toolkit's private font
// engine, only in the Qt that the private header belongs to.
//
// FreeType reads every format a desktop has, Type 1 included (with the kerning of the metrics file
// beside it, name.afm, or where it has none, of the one beside another copy of the same face that
// fontconfig lists, once when the face is opened), and opens a named instance at its coordinates on
// every axis. HarfBuzz shapes over the face's tables as FreeType reads them, in the same instance; a
// face without tables (Type 1) is shaped through FreeType itself. No table of the toolkit's is needed.
// Outlines come from the font's own data without hinting: loaded at one pixel per font unit and scaled
// to the font's pixel size as the toolkit scales its own (to 1/64 pixel), so a glyph the font leaves
// unhinted comes out exactly as the toolkit draws it.
//
// A face holds the bytes of its file as they were when it was opened: a file written over or cut
// short later never reaches FreeType or HarfBuzz through a mapping. A few faces stay open for later
// layouts (the latest used), with their outlines cached per size; one is handed out again only while
// its file is unchanged (the same file, size and time: a file replaced by rename is another one), or
// gone.
#pragma once

#include <QPainterPath>

#include <hb.h>

#include <memory>

class QFont;

class GlyphFace
{
public:
    // The face that font names, at the font's pixel size (its size in path units). Not valid when
    // there is none that FreeType reads as outlines (a bitmap font, a font from memory, a file that
    // cannot be read or no longer holds the face).
    static GlyphFace of(const QFont &font);

    bool isValid() const { return face != nullptr; }
    int pixelSize() const { return size; }

    // The face as HarfBuzz shapes with it (variation coordinates and a Type 1 face's kerning
    // included). Its places are in 1/64 font unit.
    hb_font_t *shaper() const;
    // The pixel size over the face's units per em.
    double pixelsPerFontUnit() const;

    // The outline of glyph at the pixel size, unhinted, its origin at (0, 0) on the baseline, y growing
    // downwards; every contour returns to its start, except a broken one (a run of control points that
    // no segment of the font's format ends), which is left open where it breaks. Empty when the glyph
    // has none (a blank) or the face is not valid.
    QPainterPath outline(quint32 glyph) const;

    struct OpenFace;

private:
    std::shared_ptr<OpenFace> face;
    int size = 0;
};
