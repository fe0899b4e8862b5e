// Font faces: the style of the font database applied to a font, reaching the face the user picked.
#include "FontFace.h"

#include <QFont>
#include <QFontDatabase>
#include <QRawFont>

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
    return headA == rawB.fontTable("head") && nameA == rawB.fontTable("name");
}

void takeFace(QFont &font, const QFont &face)
{
    font.setFamily(face.family());
    font.setStyleName(face.styleName());
    font.setWeight(face.weight());
    font.setItalic(face.style() != QFont::StyleNormal);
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
    if (!sameFace(font, db.font(family, style, pointSize)))
        font.setStyleName(style);
}
