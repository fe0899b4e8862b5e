// Font faces: the style of the font database applied to a font, reaching the face the user picked; a
// family's regular style.
#include "FontFace.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QPainterPath>
#include <QRawFont>
#include <QtEndian>

#include <fontconfig/fontconfig.h>

namespace {

// The face's OS/2 table: the width class (5 is normal) at byte 6, the selection flags at byte 62,
// of which bit 0 marks an italic face and bit 9 an oblique one.
const int kWidthClassAt = 6;
const int kSelectionAt = 62;
const quint16 kNormalWidth = 5;
const quint16 kItalicOrOblique = 0x0001 | 0x0200;

// A face with outlines has one among its first glyphs: .notdef is a box in nearly every font, and the
// glyphs after it are the first characters.
const quint32 kProbedGlyphs = 32;

struct FaceShape {
    bool upright;
    bool normalWidth;
};

FaceShape shapeOf(const QFontDatabase &db, const QString &family, const QString &style)
{
    const QByteArray os2 = QRawFont::fromFont(db.font(family, style, 12)).fontTable("OS/2");
    if (os2.size() < kSelectionAt + 2) // no table to read: what the database says
        return {!db.italic(family, style), true};
    const quint16 width = qFromBigEndian<quint16>(os2.constData() + kWidthClassAt);
    const quint16 selection = qFromBigEndian<quint16>(os2.constData() + kSelectionAt);
    return {(selection & kItalicOrOblique) == 0 && !db.italic(family, style), width == kNormalWidth};
}

// What fontconfig says of the faces of one family.
struct FamilyFaces {
    bool plainOutlines = false;  // a face with outlines that is no colour face
    bool colourOutlines = false; // a colour face with outlines
};

// Every family name of every face fontconfig knows (the application's fonts included), each with
// its faces' outline and colour flags: one list query, no face loaded.
QHash<QString, FamilyFaces> facesByFamily()
{
    QHash<QString, FamilyFaces> families;
    FcPattern *any = FcPatternCreate();
    FcObjectSet *asked = FcObjectSetBuild(FC_FAMILY, FC_OUTLINE, FC_COLOR, nullptr);
    FcFontSet *faces = (any && asked) ? FcFontList(nullptr, any, asked) : nullptr;
    for (int f = 0; faces && f < faces->nfont; ++f) {
        const FcPattern *face = faces->fonts[f];
        FcBool outline = FcFalse, colour = FcFalse;
        FcPatternGetBool(face, FC_OUTLINE, 0, &outline);
        FcPatternGetBool(face, FC_COLOR, 0, &colour); // absent: not a colour face
        // A face is named by every family it gives (its typographic family and its own).
        FcChar8 *name = nullptr;
        for (int k = 0; FcPatternGetString(face, FC_FAMILY, k, &name) == FcResultMatch; ++k) {
            FamilyFaces &entry = families[QString::fromUtf8(reinterpret_cast<const char *>(name))];
            if (outline && colour)
                entry.colourOutlines = true;
            else if (outline)
                entry.plainOutlines = true;
        }
    }
    if (faces)
        FcFontSetDestroy(faces);
    if (asked)
        FcObjectSetDestroy(asked);
    if (any)
        FcPatternDestroy(any);
    return families;
}

// What fontconfig says of the face a request for a family it does not list resolves to: the
// toolkit's generic families (Sans Serif, Serif, Monospace) are such names, which fontconfig's
// aliases turn into a face of some other family.
FamilyFaces matchedFace(const QString &family)
{
    FamilyFaces faces;
    FcPattern *request = FcPatternCreate();
    if (!request)
        return faces;
    FcPatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.toUtf8().constData()));
    FcConfigSubstitute(nullptr, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    FcResult result = FcResultNoMatch;
    FcPattern *face = FcFontMatch(nullptr, request, &result);
    if (face) {
        FcBool outline = FcFalse, colour = FcFalse;
        FcPatternGetBool(face, FC_OUTLINE, 0, &outline);
        FcPatternGetBool(face, FC_COLOR, 0, &colour);
        faces.plainOutlines = outline && !colour;
        faces.colourOutlines = outline && colour;
        FcPatternDestroy(face);
    }
    FcPatternDestroy(request);
    return faces;
}

} // namespace

FamilyName splitFamilyName(const QString &listed)
{
    const int bracket = listed.lastIndexOf(QLatin1String(" ["));
    if (bracket <= 0 || !listed.endsWith(QLatin1Char(']')))
        return {listed, QString()};
    return {listed.left(bracket), listed.mid(bracket + 2, listed.size() - bracket - 3)};
}

bool sameFace(const QFont &a, const QFont &b)
{
    const QRawFont rawA = QRawFont::fromFont(a);
    const QRawFont rawB = QRawFont::fromFont(b);
    if (!rawA.isValid() || !rawB.isValid())
        return rawA.isValid() == rawB.isValid();
    // The header and naming tables of a face file tell it from every other face.
    const QByteArray headA = rawA.fontTable("head");
    const QByteArray nameA = rawA.fontTable("name");
    if (headA.isEmpty() && nameA.isEmpty()) // not an sfnt face: compare what the face says of itself
        return rawA.familyName() == rawB.familyName() && rawA.styleName() == rawB.styleName()
            && rawA.weight() == rawB.weight() && rawA.style() == rawB.style();
    // The named instances of a variable font share its tables: their style names tell them apart.
    return headA == rawB.fontTable("head") && nameA == rawB.fontTable("name")
        && rawA.styleName() == rawB.styleName();
}

void takeFace(QFont &font, const QFont &face)
{
    font.setFamily(face.family());
    font.setStyleName(face.styleName());
    font.setWeight(face.weight());
    font.setStyle(face.style());
}

void applyFontStyle(QFont &font, const QFontDatabase &db, const QString &style)
{
    const QString family = font.family();
    const int weight = db.weight(family, style);
    font.setWeight(weight >= 1 && weight <= 99 ? weight : QFont::Normal);
    font.setItalic(db.italic(family, style));
    font.setStyleName(QString());
    if (weight < 0) // the family has no such style: there is no face to reach
        return;
    const int pointSize = font.pointSize() > 0 ? font.pointSize() : 12;
    const QFont face = db.font(family, style, pointSize);
    // A generic family's style names no face: it is the slant that fontconfig finds a face for.
    if (face.styleName().isEmpty())
        font.setStyle(face.style());
    else if (!sameFace(font, face))
        font.setStyleName(style);
}

int regularStyleIndex(const QFontDatabase &db, const QString &family, const QStringList &styles)
{
    int anyWidth = -1;
    for (int i = 0; i < styles.size(); ++i) {
        if (db.weight(family, styles[i]) != QFont::Normal)
            continue;
        const FaceShape shape = shapeOf(db, family, styles[i]);
        if (!shape.upright)
            continue;
        if (shape.normalWidth)
            return i;
        if (anyWidth < 0)
            anyWidth = i;
    }
    return anyWidth < 0 ? 0 : anyWidth;
}

bool hasOutlines(const QString &family)
{
    QFont font(family, 12);
    font.setStyleStrategy(QFont::NoFontMerging);
    const QRawFont raw = QRawFont::fromFont(font);
    for (quint32 glyph = 0; glyph < kProbedGlyphs; ++glyph)
        if (!raw.pathForGlyph(glyph).isEmpty())
            return true;
    return false;
}

QStringList familiesWithOutlines(const QStringList &families)
{
    const QHash<QString, FamilyFaces> known = facesByFamily();
    QStringList kept;
    for (const QString &family : families) {
        auto entry = known.constFind(family);
        if (entry == known.constEnd())
            entry = known.constFind(splitFamilyName(family).family); // as fontconfig names it
        const FamilyFaces faces = entry != known.constEnd() ? *entry : matchedFace(family);
        // Colour faces only: whether their outlines draw anything, the face itself must say.
        if (faces.plainOutlines || (faces.colourOutlines && hasOutlines(family)))
            kept.append(family);
    }
    return kept;
}
