// Paths and fonts of the application tests.
#include "TestPaths.h"

// The last line-to repeats the start, so the contour returns to its first point without
// closeSubpath; boxPath(0, 0, 10, 20) spans 10 by 20 points.
QPainterPath boxPath(double x0, double y0, double x1, double y1)
{
    QPainterPath path;
    path.moveTo(x0, y0);
    path.lineTo(x1, y0);
    path.lineTo(x1, y1);
    path.lineTo(x0, y1);
    path.lineTo(x0, y0);
    return path;
}

QPainterPath blankPath()
{
    QPainterPath path;
    path.moveTo(0, 0);
    return path;
}

QFont testFont(const char *family, int pointSize)
{
    QFont font(QString::fromLatin1(family));
    font.setPointSize(pointSize);
    // NoFontMerging keeps characters the family lacks from being drawn with another font that has
    // them.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

const char kLohitDevanagariFile[] = "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf";
const char kNotoColorEmojiFile[] = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
const char kGuseulFile[] = "/usr/share/fonts/truetype/alee/Guseul.ttf";
const char kBandalFile[] = "/usr/share/fonts/truetype/alee/Bandal.ttf";
