// Font faces: turning a style name of the font database into the font that lays text out in that face,
// finding a family's regular style, and telling a family that draws outlines from one that does not.
//
// The database describes a style by a weight and an italic flag, and most styles are reached by those
// two alone. Some are not (Oblique, Condensed, Condensed Bold Oblique: the italic flag is false for an
// oblique face and the width is not expressed at all; Thin, whose weight lies outside the font's range;
// the named instances of a variable font, which share one file), and a font built from weight and
// italic would silently resolve to another face of the family. For those the style name itself is set
// on the font, which makes the match go by name; where weight and italic do reach the face, no name is
// set. The toolkit's generic families (Sans Serif, Serif, Monospace) have no faces of their own: their
// styles Normal, Italic and Oblique are slants, which the font takes as its style.
#pragma once

#include <QString>
#include <QStringList>

class QFont;
class QFontDatabase;

// The family and the foundry of a family name as the toolkit lists it: "Family [Foundry]" for a family
// that several foundries make; else the name itself and no foundry.
struct FamilyName {
    QString family;
    QString foundry;
};
FamilyName splitFamilyName(const QString &listed);

// Whether the two fonts resolve to the same face of the platform's font system (the same named
// instance of a variable font).
bool sameFace(const QFont &a, const QFont &b);

// Gives font the face of face: its family, style name, weight and slant (normal, italic or oblique).
// Size and style strategy stay font's own.
void takeFace(QFont &font, const QFont &face);

// Sets font to the given style of its family: the database's weight when it lies in 1..99, else normal;
// italic exactly when the database says so; and the style name when weight and italic alone resolve to
// another face than the database's own font for that style. A style that the database keeps without a
// name (those of a generic family) sets its slant instead. A style the family lacks gets normal
// weight, upright, and no style name.
void applyFontStyle(QFont &font, const QFontDatabase &db, const QString &style);

// The index in styles (the family's styles in the database's order) of its regular style: the first
// that is upright (neither italic nor oblique), of normal weight and of normal width; else the first
// upright one of normal weight (a family that is condensed throughout); else 0. Weight is the
// database's; slant and width are read from the face the style reaches (its OS/2 table; a face
// without one counts as of normal width, upright when the database says so).
int regularStyleIndex(const QFontDatabase &db, const QString &family, const QStringList &styles);

// Whether the family's face draws glyphs as outlines. A colour emoji font holds bitmaps only, and a
// bitmap font no outline at all: neither has anything to cut. Loads the face: slow for many families.
bool hasOutlines(const QString &family);

// The families of the list whose faces draw outlines, in the list's order. fontconfig answers for
// every face it knows in one query, without loading any: a family is kept when one of its faces has
// outlines and is no colour face, and left out when none has outlines. A name the toolkit made up
// for a family of several foundries, "Family [Foundry]", is looked up as Family; a name fontconfig
// does not list at all (the toolkit's generic Sans Serif, Serif and Monospace) is answered for the
// face fontconfig matches to it. A family whose only faces with outlines are colour faces (a colour
// font may hold empty outlines beside its pictures) is probed alone as hasOutlines does.
QStringList familiesWithOutlines(const QStringList &families);
