// Glyph layout on the fixed test font set: one path per UTF-16 code unit, each placed where it sits in
// the text laid out as one string (checked against Qt's own text layout with design metrics and
// against the whole text's outlines, marks and ligatures included), letter spacing in points, blanks
// and missing characters as the single move-to, right to left as one path, the outlines of ordinary
// text exactly as recorded, and outlines in points whatever the screen's resolution (this file also
// runs under QT_FONT_DPI=144).
#include "GlyphLayout.h"
#include "MainWindow.h"

#include "ui_MainWindow.h"

#include "TestPaths.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRawFont>
#include <QScreen>
#include <QTextLayout>
#include <QtTest>

#include <memory>

namespace {

const double kTolerance = 1e-3;


QRectF aloneBox(const QFont &font72, QChar unit)
{
    QPainterPath path;
    path.addText(0, 0, font72, QString(unit));
    return path.boundingRect();
}

bool isSingleMoveToAtOrigin(const QPainterPath &path)
{
    return path.elementCount() == 1 && path.elementAt(0).isMoveTo() && path.elementAt(0).x == 0
        && path.elementAt(0).y == 0;
}

// Pen positions of the glyphs of text laid out by QTextLayout (design metrics, one line), one per
// code unit for the texts used here.
QVector<QPointF> penPositions(const QFont &font72, const QString &text)
{
    QTextLayout layout(text, font72);
    QTextOption option;
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QVector<QPointF> positions;
    for (const QGlyphRun &run : layout.glyphRuns())
        positions += run.positions();
    return positions;
}

// Whether spaced is plain with the outline of code unit k moved right by k times spacing (as QFont keeps
// it) and nothing else, consecutive letters moving apart by the amount asked for within QFont's 1/64 pt.
// Writes the first difference to failure.
bool movedApartBySpacing(const QList<QPainterPath> &plain, const QList<QPainterPath> &spaced, const QFont &font,
                         double asked, QString &failure)
{
    if (plain.size() != spaced.size()) {
        failure = QStringLiteral("%1 paths, %2 without spacing").arg(spaced.size()).arg(plain.size());
        return false;
    }
    const double kept = font.letterSpacing();
    if (qAbs(kept - asked) >= 1.0 / 64) {
        failure = QStringLiteral("spacing %1 kept for %2").arg(kept).arg(asked);
        return false;
    }
    for (int k = 0; k < plain.size(); ++k) {
        const QPainterPath &a = plain[k], &b = spaced[k];
        const bool blank = isSingleMoveToAtOrigin(a);
        if (blank != isSingleMoveToAtOrigin(b) || a.elementCount() != b.elementCount()) {
            failure = QStringLiteral("code unit %1 changed its outline").arg(k);
            return false;
        }
        if (blank)
            continue;
        for (int e = 0; e < a.elementCount(); ++e) {
            const double dx = b.elementAt(e).x - a.elementAt(e).x;
            if (a.elementAt(e).type != b.elementAt(e).type || b.elementAt(e).y != a.elementAt(e).y
                || qAbs(dx - k * kept) > 1e-6) {
                failure = QStringLiteral("code unit %1, element %2 moved by %3, not %4").arg(k).arg(e).arg(dx).arg(k * kept);
                return false;
            }
        }
    }
    return true;
}

// A path as one line of text: a letter per element (M move-to, L line-to, C curve-to, D curve data)
// and its coordinates, written so that they read back as the same doubles.
QString pathLine(const QPainterPath &path)
{
    static const char kTypes[] = {'M', 'L', 'C', 'D'};
    QStringList words;
    for (int e = 0; e < path.elementCount(); ++e) {
        const QPainterPath::Element element = path.elementAt(e);
        words << QString(QLatin1Char(kTypes[element.type])) << QString::number(element.x, 'g', 17)
              << QString::number(element.y, 'g', 17);
    }
    return words.join(QLatin1Char(' '));
}

// A recorded layout: the width and height, then one line per path.
struct RecordedLayout {
    QString extent;
    QStringList paths;
};

QString extentLine(double width, double height)
{
    return QString::number(width, 'g', 17) + QLatin1Char(' ') + QString::number(height, 'g', 17);
}

const char kRecordedOutlines[] = TEST_FIXTURE_DIR "/glyph_layout_outlines.txt";

QMap<QString, RecordedLayout> readRecordedOutlines()
{
    QMap<QString, RecordedLayout> recorded;
    QFile file(QString::fromLatin1(kRecordedOutlines));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return recorded;
    QString current;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).chopped(1);
        if (line.startsWith(QLatin1String("case ")))
            current = line.mid(5);
        else if (line.startsWith(QLatin1String("extent ")))
            recorded[current].extent = line.mid(7);
        else if (line.startsWith(QLatin1String("path ")))
            recorded[current].paths << line.mid(5);
    }
    return recorded;
}

} // namespace

class TestGlyphLayout : public QObject
{
    Q_OBJECT

private slots:
    void layoutTable();
    void ordinaryTextAsRecorded();
    void spacingMovesTheLettersApart();
    void charactersTogetherAreTheWholeText();
    void kernedPairEndsWhereItEndsInThePair();
    void missingGlyphBoxesLeftOut();
    void pointsWhateverTheScreen();
    void windowLaysOutItsText();
};

void TestGlyphLayout::layoutTable()
{
    struct Case {
        const char *behaviour;
        QFont font;
        QString text;
        bool rightToLeft;
        const char *blanks;    // one letter per code unit: b for a blank path, x for an outline
    };
    const Case cases[] = {
        {"a single character sits at 0", testFont("DejaVu Sans"), "A", false, "x"},
        {"a kerned pair", testFont("DejaVu Sans"), "AV", false, "xx"},
        {"kerning in a serif face", testFont("Liberation Serif"), "To.", false, "xxx"},
        {"a blank between letters", testFont("DejaVu Sans"), "A B", false, "xbx"},
        {"a trailing blank: the width is the first left edge", testFont("Liberation Sans"), "AB ", false, "xxb"},
        {"a leading blank: the first left edge is 0", testFont("DejaVu Sans"), " A", false, "bx"},
        {"a first glyph left of its origin, then a blank", testFont("DejaVu Sans"), "j ", false, "xb"},
        {"letter spacing carries over", testFont("DejaVu Sans", 72, 10), "AVB", false, "xxx"},
        {"a small size", testFont("DejaVu Serif", 36), "Wave", false, "xxxx"},
        {"a missing character is a blank", testFont("DejaVu Sans"), QString::fromUtf8("A\u4e00B"), false, "xbx"},
        {"an empty text", testFont("DejaVu Sans"), "", false, ""},
        {"right to left: one path", testFont("DejaVu Sans"), "AB C", true, "x"},
    };

    for (const Case &c : cases) {
        const QFont font72 = fontAt72Dpi(c.font);
        double height = -1, width = -1;
        const QList<QPainterPath> paths = layoutGlyphPaths(c.font, c.text, c.rightToLeft, height, width);
        QVERIFY2(paths.size() == int(qstrlen(c.blanks)), c.behaviour);

        QPainterPath whole;
        whole.addText(0, 0, font72, c.text);
        const QRectF box = whole.boundingRect();
        if (c.rightToLeft) {
            QPainterPath expected;
            expected.addText(0, -box.y(), font72, c.text);
            QVERIFY2(paths[0] == expected, c.behaviour);
            QVERIFY2(qAbs(width - (box.x() + box.width())) < kTolerance, c.behaviour);
            QVERIFY2(qAbs(height - box.height()) < kTolerance, c.behaviour);
            continue;
        }
        if (c.text.isEmpty()) {
            QVERIFY2(width == 0 && height == 0, c.behaviour);
            continue;
        }

        const QVector<QPointF> pens = penPositions(font72, c.text);
        double top = 1e9, bottom = -1e9;
        double lastRight = 0, firstLeft = 0;
        for (int i = 0; i < paths.size(); ++i) {
            const QString what = QStringLiteral("%1: character %2").arg(c.behaviour).arg(i);
            const bool blank = c.blanks[i] == 'b';
            QVERIFY2(isSingleMoveToAtOrigin(paths[i]) == blank, qPrintable(what));
            const QRectF r = paths[i].boundingRect();
            lastRight = blank ? 0 : r.right();
            if (i == 0)
                firstLeft = blank ? 0 : r.x();
            if (blank)
                continue;
            top = qMin(top, r.top());
            bottom = qMax(bottom, r.bottom());
            // The outline is the character's own, moved to its pen position in the whole text.
            const QRectF alone = aloneBox(font72, c.text[i]);
            QVERIFY2(qAbs(r.x() - (pens[i].x() + alone.x())) < kTolerance, qPrintable(what));
            QVERIFY2(qAbs(r.width() - alone.width()) < kTolerance, qPrintable(what));
        }
        // The top of the highest outline is at y = 0, and the height is the span of the outlines: a
        // character the font lacks adds no missing-glyph box to either.
        QVERIFY2(qAbs(top) < kTolerance, c.behaviour);
        QVERIFY2(qAbs(height - (bottom - top)) < kTolerance, c.behaviour);
        QVERIFY2(qAbs(width - (lastRight + firstLeft)) < kTolerance,
                 qPrintable(QStringLiteral("%1: width %2").arg(c.behaviour).arg(width)));
    }
}

// Ordinary text (kerned pairs, blanks, several faces and sizes, characters the font lacks, right to
// left) keeps exactly the outlines, width and height recorded in tests/fixtures, element by element.
// To record them anew (only for an intended change of output), run this test with
// GLYPH_LAYOUT_OUTLINES_UPDATE=1 and commit the file.
void TestGlyphLayout::ordinaryTextAsRecorded()
{
    struct Case {
        const char *behaviour;
        QFont font;
        QString text;
        bool rightToLeft;
    };
    const Case cases[] = {
        {"a kerned pair", testFont("DejaVu Sans"), "AV", false},
        {"a period kerned under T", testFont("DejaVu Sans"), "T.", false},
        {"a period kerned under Y", testFont("DejaVu Sans"), "Y.", false},
        {"a period after r", testFont("DejaVu Sans"), "r.", false},
        {"kerned pairs in a serif face", testFont("Liberation Serif", 120), "To. T. Y. r. AV", false},
        {"two words in a serif face", testFont("Liberation Serif", 120), "Hello World", false},
        {"the fifty characters of the benchmark", testFont("DejaVu Sans"),
         "The quick brown fox jumps over the lazy dog 123456", false},
        {"blanks leading, between and trailing", testFont("Liberation Sans", 36), " AB j  x ", false},
        {"a single blank", testFont("DejaVu Sans"), " ", false},
        {"the largest size", testFont("DejaVu Serif", 999), "Wa", false},
        {"a fixed-pitch face", testFont("Liberation Mono", 48), "Hello, World!", false},
        {"a missing character between letters", testFont("DejaVu Sans"), QString::fromUtf8("AV\u4e00B"), false},
        {"a missing character first", testFont("Liberation Serif"), QString::fromUtf8("\u4e00To."), false},
        {"a missing character outside the BMP last", testFont("DejaVu Sans"), QString::fromUcs4(U"Wa\U00020000"),
         false},
        {"only missing characters", testFont("DejaVu Sans"), QString::fromUtf8("\u4e00\u4e01"), false},
        {"a lone surrogate half between letters", testFont("DejaVu Sans"), QString("AV") + QChar(0xD800) + "B", false},
        {"a lone low surrogate half first", testFont("Liberation Serif"), QChar(0xDC00) + QString("To."), false},
        {"ligatures cut letter by letter", testFont("DejaVu Sans"), "office fluffy fit", false},
        {"ligatures in a serif face", testFont("DejaVu Serif", 120), "affine flow", false},
        {"right to left", testFont("DejaVu Sans"), "AB C", true},
        {"right to left with ligatures", testFont("DejaVu Sans"), "office", true},
        {"right to left with a missing character", testFont("DejaVu Sans"), QString::fromUtf8("AV\u4e00B"), true},
    };

    QMap<QString, RecordedLayout> now;
    for (const Case &c : cases) {
        double height = -1, width = -1;
        RecordedLayout &laid = now[QString::fromLatin1(c.behaviour)];
        for (const QPainterPath &path : layoutGlyphPaths(c.font, c.text, c.rightToLeft, height, width))
            laid.paths << pathLine(path);
        laid.extent = extentLine(width, height);
    }

    if (qEnvironmentVariableIsSet("GLYPH_LAYOUT_OUTLINES_UPDATE")) {
        QFile file(QString::fromLatin1(kRecordedOutlines));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
        QByteArray text = "# Outlines of ordinary text from the glyph layout, one case after another: its name, the\n"
                          "# width and height, and one line per path (M move-to, L line-to, C curve-to, D curve data,\n"
                          "# each with x and y). Written by tests/app/test_glyphlayout (ordinaryTextAsRecorded).\n";
        for (const Case &c : cases) {
            const RecordedLayout &laid = now[QString::fromLatin1(c.behaviour)];
            text += "case " + QByteArray(c.behaviour) + "\nextent " + laid.extent.toUtf8() + '\n';
            for (const QString &path : laid.paths)
                text += "path " + path.toUtf8() + '\n';
        }
        QVERIFY(file.write(text) == text.size());
        QSKIP("recorded the outlines anew");
    }

    const QMap<QString, RecordedLayout> recorded = readRecordedOutlines();
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.behaviour);
        QVERIFY2(recorded.contains(name), qPrintable(QStringLiteral("%1: not recorded").arg(name)));
        const RecordedLayout &was = recorded[name];
        const RecordedLayout &is = now[name];
        QVERIFY2(is.extent == was.extent,
                 qPrintable(QStringLiteral("%1: width and height %2, recorded %3").arg(name, is.extent, was.extent)));
        QVERIFY2(is.paths.size() == was.paths.size(), qPrintable(name));
        for (int i = 0; i < is.paths.size(); ++i) {
            const QStringList isWords = is.paths[i].split(QLatin1Char(' '));
            const QStringList wasWords = was.paths[i].split(QLatin1Char(' '));
            QVERIFY2(isWords.size() == wasWords.size(),
                     qPrintable(QStringLiteral("%1: path %2 has %3 elements, recorded %4")
                                    .arg(name).arg(i).arg(isWords.size() / 3).arg(wasWords.size() / 3)));
            for (int w = 0; w < isWords.size(); ++w)
                QVERIFY2(isWords[w] == wasWords[w],
                         qPrintable(QStringLiteral("%1: path %2, element %3: %4, recorded %5")
                                        .arg(name).arg(i).arg(w / 3).arg(isWords[w], wasWords[w])));
        }
    }
}

// Absolute letter spacing puts its amount in points after every character: each outline is the one
// without spacing moved right by the spacing once for every character before it, in the layout itself
// and through the window's spin box in millimetres and in inches.
void TestGlyphLayout::spacingMovesTheLettersApart()
{
    struct Case {
        const char *behaviour;
        const char *family;
        int pointSize;
        QString text;
        double spacing; // points
    };
    const Case cases[] = {
        {"10 pt between kerned capitals", "DejaVu Sans", 72, "AVB", 10},
        {"2 mm in a serif face, across a blank", "Liberation Serif", 120, "Hello World", 2 * 72 / 25.4},
        {"20 mm", "Liberation Serif", 120, "Hello World", 20 * 72 / 25.4},
        {"0.20 inch at a small size", "DejaVu Sans", 36, "To.", 0.2 * 72},
        {"a negative spacing brings the letters closer", "DejaVu Serif", 72, "Wave", -3.5},
        {"across a missing character", "DejaVu Sans", 72, QString::fromUtf8("A\u4e00V"), 10},
    };
    for (const Case &c : cases) {
        double height = 0, width = 0;
        const QList<QPainterPath> plain = layoutGlyphPaths(testFont(c.family, c.pointSize), c.text, false, height, width);
        const QFont font = testFont(c.family, c.pointSize, c.spacing);
        const QList<QPainterPath> spaced = layoutGlyphPaths(font, c.text, false, height, width);
        QString failure;
        QVERIFY2(movedApartBySpacing(plain, spaced, font, c.spacing, failure),
                 qPrintable(QStringLiteral("%1: %2").arg(c.behaviour, failure)));
    }

    struct WindowCase {
        const char *behaviour;
        const char *localeName;
        double value;
        double points;
    };
    const WindowCase windowCases[] = {
        {"2 mm in the spin box", "en_GB", 2, 2 * 72 / 25.4},
        {"20 mm in the spin box", "en_GB", 20, 20 * 72 / 25.4},
        {"0.20 inch in the spin box", "en_US", 0.2, 0.2 * 72},
    };
    for (const WindowCase &c : windowCases) {
        auto w = std::make_unique<MainWindow>(QString::fromLatin1(c.localeName), false, nullptr);
        w->ui->textEdit->setText("Hello World");
        double height = 0, width = 0;
        const QList<QPainterPath> plain = w->makePathData(height, width);
        w->ui->dsbLetterSpace->setValue(c.value);
        const QList<QPainterPath> spaced = w->makePathData(height, width);
        QString failure;
        QVERIFY2(movedApartBySpacing(plain, spaced, w->curFont, c.points, failure),
                 qPrintable(QStringLiteral("%1: %2").arg(c.behaviour, failure)));
    }
}

// Every character sits exactly where the text laid out as one string puts it, marks, ligatures and
// letters of another direction included: the outlines of all paths, in order, are the outlines of the
// whole text (QPainterPath::addText) element by element. A cluster (a letter with its marks, a
// ligature, a surrogate pair) is drawn on the path of its first code unit, where the whole text has
// one glyph for it, and a mark with a glyph of its own keeps that glyph on its own path.
void TestGlyphLayout::charactersTogetherAreTheWholeText()
{
    struct Case {
        const char *behaviour;
        QFont font;
        QString text;
        const char *outlines; // one letter per code unit: x for an outline, b for the blank path
    };
    const Case cases[] = {
        {"W with a combining acute", testFont("DejaVu Sans"), QString::fromUtf8("W\u0301"), "xb"},
        {"o with a combining diaeresis", testFont("DejaVu Sans"), QString::fromUtf8("o\u0308"), "xb"},
        {"e with a combining acute", testFont("DejaVu Sans"), QString::fromUtf8("e\u0301"), "xb"},
        {"marks among letters and a blank", testFont("DejaVu Sans"), QString::fromUtf8("Ke\u0301 W\u0301o\u0308"),
         "xxbbxbxb"},
        {"marks with letter spacing", testFont("DejaVu Sans", 72, 10), QString::fromUtf8("Ke\u0301W\u0301o\u0308"),
         "xxbxbxb"},
        {"a mark with a glyph of its own", testFont("DejaVu Sans"), QString::fromUtf8("q\u0301x"), "xxx"},
        {"a mark that begins the text", testFont("DejaVu Sans"), QString::fromUtf8("\u0301a"), "xx"},
        {"a character outside the BMP that the font has", testFont("DejaVu Sans"), QString::fromUcs4(U"A\U0001F600B"),
         "xxbx"},
        {"right-to-left letters in a left-to-right text", testFont("DejaVu Sans"), QString::fromUtf8("A\u05D0\u05D1B"),
         "xxxx"},
        {"kerned pairs", testFont("Liberation Serif", 120), "To. AV", "xxxbxx"},
    };
    for (const Case &c : cases) {
        double height = -1, width = -1;
        const QList<QPainterPath> paths = layoutGlyphPaths(c.font, c.text, false, height, width);
        QVERIFY2(paths.size() == int(qstrlen(c.outlines)), c.behaviour);

        const QFont font72 = fontAt72Dpi(c.font);
        QPainterPath whole;
        whole.addText(0, 0, font72, c.text);
        const QRectF box = whole.boundingRect();
        QPainterPath expected;
        expected.addText(0, -box.y(), font72, c.text);

        // One path after the other, as the whole text adds one glyph after the other (a glyph's path
        // may end with a lone move-to, which the next glyph's first move-to replaces).
        QPainterPath all;
        for (int i = 0; i < paths.size(); ++i) {
            QVERIFY2(isSingleMoveToAtOrigin(paths[i]) == (c.outlines[i] == 'b'),
                     qPrintable(QStringLiteral("%1: code unit %2").arg(c.behaviour).arg(i)));
            if (c.outlines[i] == 'x')
                all.addPath(paths[i]);
        }
        QVERIFY2(all.elementCount() == expected.elementCount(),
                 qPrintable(QStringLiteral("%1: %2 elements, the whole text %3")
                                .arg(c.behaviour).arg(all.elementCount()).arg(expected.elementCount())));
        for (int e = 0; e < all.elementCount(); ++e) {
            const QPainterPath::Element a = all.elementAt(e), b = expected.elementAt(e);
            QVERIFY2(a.type == b.type && qAbs(a.x - b.x) < 1e-9 && qAbs(a.y - b.y) < 1e-9,
                     qPrintable(QStringLiteral("%1: element %2 at %3,%4, in the whole text %5,%6")
                                    .arg(c.behaviour).arg(e).arg(a.x).arg(a.y).arg(b.x).arg(b.y)));
        }
        // The text ends where the whole text ends; the height is the whole text's.
        QVERIFY2(qAbs(width - (box.right() + paths[0].boundingRect().x())) < kTolerance,
                 qPrintable(QStringLiteral("%1: width %2").arg(c.behaviour).arg(width)));
        QVERIFY2(qAbs(height - box.height()) < kTolerance, c.behaviour);
    }
}

void TestGlyphLayout::kernedPairEndsWhereItEndsInThePair()
{
    const QFont font = testFont("DejaVu Sans");
    const QFont font72 = fontAt72Dpi(font);
    double height = 0, width = 0;
    const QList<QPainterPath> paths = layoutGlyphPaths(font, "AV", false, height, width);
    QCOMPARE(paths.size(), 2);

    QPainterPath pair;
    pair.addText(0, 0, font72, "AV");
    QCOMPARE(paths[1].boundingRect().right(), pair.boundingRect().right());

    // Kerning moved the V: it ends before the full advance of A plus V alone.
    const QRawFont raw = QRawFont::fromFont(font72);
    const QVector<QPointF> advances = raw.advancesForGlyphIndexes(raw.glyphIndexesForString("A"));
    const double unkernedRight = advances[0].x() + aloneBox(font72, 'V').right();
    QVERIFY(paths[1].boundingRect().right() < unkernedRight - 1);
    // The whole width: the V's right edge plus the A's left edge.
    QCOMPARE(width, pair.boundingRect().right() + paths[0].boundingRect().x());
}

// The right-to-left path and the whole text's box are laid out as one string: a character the font
// lacks must not bring FreeType's missing-glyph box into them. For Latin letters (laid out left to
// right inside the right-to-left field) the path holds, in order, exactly the outlines that the left-
// to-right layout gives each letter on its own, placed through its own checks above.
void TestGlyphLayout::missingGlyphBoxesLeftOut()
{
    struct Case {
        const char *behaviour;
        QFont font;
        QString text;
    };
    const Case cases[] = {
        {"a missing character between letters", testFont("DejaVu Sans"), QString::fromUtf8("AV\u4e00B")},
        {"a missing character first, in a serif face", testFont("Liberation Serif"), QString::fromUtf8("\u4e00To.")},
        {"a missing character outside the BMP last", testFont("DejaVu Sans"), QString::fromUcs4(U"Wa\U00020000")},
        {"letter spacing across a missing character", testFont("DejaVu Sans", 72, 10), QString::fromUtf8("A\u4e00V")},
        {"only missing characters", testFont("DejaVu Sans"), QString::fromUtf8("\u4e00\u4e01")},
    };
    for (const Case &c : cases) {
        double rtlHeight = -1, rtlWidth = -1, height = -1, width = -1;
        const QList<QPainterPath> rtl = layoutGlyphPaths(c.font, c.text, true, rtlHeight, rtlWidth);
        const QList<QPainterPath> ltr = layoutGlyphPaths(c.font, c.text, false, height, width);
        QVERIFY2(rtl.size() == 1, c.behaviour);

        QPainterPath letters;
        for (const QPainterPath &path : ltr)
            if (!isSingleMoveToAtOrigin(path))
                letters.addPath(path);
        if (letters.elementCount() == 0) {
            QVERIFY2(isSingleMoveToAtOrigin(rtl[0]), c.behaviour);
            QVERIFY2(rtlHeight == 0 && rtlWidth == 0 && height == 0 && width == 0, c.behaviour);
            continue;
        }
        QVERIFY2(rtl[0].elementCount() == letters.elementCount(),
                 qPrintable(QStringLiteral("%1: %2 elements, the letters have %3")
                                .arg(c.behaviour).arg(rtl[0].elementCount()).arg(letters.elementCount())));
        for (int e = 0; e < letters.elementCount(); ++e) {
            const QPainterPath::Element a = rtl[0].elementAt(e), b = letters.elementAt(e);
            QVERIFY2(a.type == b.type && qAbs(a.x - b.x) < kTolerance && qAbs(a.y - b.y) < kTolerance,
                     qPrintable(QStringLiteral("%1: element %2").arg(c.behaviour).arg(e)));
        }
        // The same box: the top outline at y = 0, the height that of the letters alone.
        const QRectF box = letters.boundingRect();
        QVERIFY2(qAbs(box.top()) < kTolerance, c.behaviour);
        QVERIFY2(qAbs(rtlHeight - box.height()) < kTolerance && qAbs(height - box.height()) < kTolerance, c.behaviour);
        QVERIFY2(qAbs(rtlWidth - box.right()) < kTolerance, c.behaviour);
    }
}

void TestGlyphLayout::pointsWhateverTheScreen()
{
    // The outline of a character alone is the font's glyph at a pixel size equal to its point size,
    // taken from the font file with no resolution involved.
    struct Case {
        const char *behaviour;
        QFont font;
        QChar character;
    };
    const Case cases[] = {
        {"a capital at 72 pt", testFont("DejaVu Sans"), 'A'},
        {"a descender at 36 pt", testFont("Liberation Serif", 36), 'g'},
        {"curves at 999 pt", testFont("Liberation Sans", 999), '@'},
    };
    for (const Case &c : cases) {
        double height = 0, width = 0;
        const QList<QPainterPath> paths = layoutGlyphPaths(c.font, QString(c.character), false, height, width);
        QVERIFY2(paths.size() == 1, c.behaviour);

        QRawFont raw = QRawFont::fromFont(c.font);
        raw.setPixelSize(c.font.pointSize());
        const QPainterPath glyph = raw.pathForGlyph(raw.glyphIndexesForString(QString(c.character)).value(0));
        const QRectF expected = glyph.boundingRect().translated(0, -glyph.boundingRect().y());
        const QRectF actual = paths[0].boundingRect();
        QVERIFY2(qAbs(actual.x() - expected.x()) < kTolerance && qAbs(actual.y() - expected.y()) < kTolerance
                     && qAbs(actual.width() - expected.width()) < kTolerance
                     && qAbs(actual.height() - expected.height()) < kTolerance,
                 qPrintable(QStringLiteral("%1: %2,%3 %4x%5").arg(c.behaviour).arg(actual.x()).arg(actual.y())
                                .arg(actual.width()).arg(actual.height())));
        QVERIFY2(paths[0].elementCount() == glyph.elementCount(), c.behaviour);
    }

    // In the font as given the screen's resolution (100 dpi offscreen, or QT_FONT_DPI) would scale them.
    QPainterPath screen;
    screen.addText(0, 0, testFont("DejaVu Sans"), "A");
    double height = 0, width = 0;
    const QList<QPainterPath> bound = layoutGlyphPaths(testFont("DejaVu Sans"), "A", false, height, width);
    const double ratio = screen.boundingRect().height() / bound[0].boundingRect().height();
    const double dpi = qEnvironmentVariableIsSet("QT_FONT_DPI") ? qEnvironmentVariableIntValue("QT_FONT_DPI")
                                                                 : QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    QVERIFY2(qAbs(ratio - dpi / 72) < 0.01 && dpi != 72, qPrintable(QStringLiteral("%1 at %2 dpi").arg(ratio).arg(dpi)));
}

void TestGlyphLayout::windowLaysOutItsText()
{
    auto w = std::make_unique<MainWindow>(QStringLiteral("en_GB"), false, nullptr);
    QLineEdit *text = w->ui->textEdit;
    text->setText("AV B");
    double height = 0, width = 0;
    const QList<QPainterPath> paths = w->makePathData(height, width);
    double expectedHeight = 0, expectedWidth = 0;
    QCOMPARE(paths, layoutGlyphPaths(w->curFont, "AV B", false, expectedHeight, expectedWidth));
    QCOMPARE(height, expectedHeight);
    QCOMPARE(width, expectedWidth);
    QCOMPARE(paths.size(), 4);

    // CalcPos places the V as the layout did.
    QPainterPath whole;
    whole.addText(0, 0, fontAt72Dpi(w->curFont), "AV B");
    const double baseline = -whole.boundingRect().y();
    const double x = w->CalcPos("AV B", 1, paths[0].boundingRect().right(), baseline);
    QPainterPath v;
    v.addText(x, baseline, fontAt72Dpi(w->curFont), "V");
    QCOMPARE(v, paths[1]);
    QCOMPARE(w->CalcPos("AV B", 0, 12.5, baseline), 0.0);

    // The text field running right to left gives one path.
    text->setLayoutDirection(Qt::RightToLeft);
    QCOMPARE(w->makePathData(height, width).size(), 1);
}

// Not QTEST_MAIN: it would fix fonts at 96 dpi and hide what the screen (or QT_FONT_DPI) says.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestGlyphLayout test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_glyphlayout.moc"
