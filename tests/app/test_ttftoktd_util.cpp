// The size check: the extent of a path list's outlines (its lines and the extremes of its curves, not
// their control points; a blank, a path without outline, adds nothing) against the curves sampled
// finely, the double rounding of millimetres, ties to the even digit, and the limits of the cutting
// area in both units, on laid-out text too.
#include "GlyphLayout.h"
#include "TTFtoKTD_Util.h"

#include "TestPaths.h"

#include <QtTest>

#include <clocale>

Q_DECLARE_METATYPE(QList<QPainterPath>)

namespace {

const double kPointsPerMm = 72.0 / 25.4;



// A curve whose control points reach far beyond the outline it draws (its tight box is 10 x 75).
QPainterPath arch()
{
    QPainterPath path;
    path.moveTo(100, 50);
    path.cubicTo(100, -50, 110, -50, 110, 50);
    return path;
}

// A curve out to the right and back whose control points lie at x = controlX; the curve itself
// reaches only 0.75 * controlX.
QPainterPath reach(double controlX)
{
    QPainterPath path;
    path.moveTo(0, 0);
    path.cubicTo(controlX, 0, controlX, 10, 0, 10);
    return path;
}

// The box of the paths' outlines found another way: 5,000 points along each path that has an outline
// (more than a blank's single move-to), spread over its length by QPainterPath itself.
QRectF sampledBox(const QList<QPainterPath> &paths)
{
    double left = 1e18, right = -1e18, top = 1e18, bottom = -1e18;
    for (const QPainterPath &path : paths) {
        if (path.elementCount() < 2)
            continue;
        for (int step = 0; step <= 5000; ++step) {
            const QPointF p = path.pointAtPercent(step / 5000.0);
            left = qMin(left, p.x());
            right = qMax(right, p.x());
            top = qMin(top, p.y());
            bottom = qMax(bottom, p.y());
        }
    }
    return left > right ? QRectF() : QRectF(QPointF(left, top), QPointF(right, bottom));
}

} // namespace

class TestTTFtoKTD_Util : public QObject
{
    Q_OBJECT

private slots:
    void itemSize();
    void curvesAsSampled_data();
    void curvesAsSampled();
    void blanksAddNothing_data();
    void blanksAddNothing();
    void laidOutTextWithBlanks_data();
    void laidOutTextWithBlanks();
    void checkValues();
    void roundingIgnoresTheLocale();
};

void TestTTFtoKTD_Util::itemSize()
{
    struct Case {
        const char *behaviour;
        QList<QPainterPath> paths;
        bool inch;
        double width, height;
    };
    const Case cases[] = {
        {"an empty list gives 0 x 0", {}, false, 0, 0},
        {"one box in millimetres", {boxPath(10, 20, 10 + 72, 20 + 36)}, false, 25.4, 12.7},
        {"one box in inches", {boxPath(10, 20, 10 + 72, 20 + 36)}, true, 1.0, 0.5},
        {"the box spans several paths", {boxPath(0, 0, 36, 36), boxPath(72, 10, 144, 72)}, true, 2.0, 1.0},
        {"a blank adds nothing", {boxPath(72, 72, 144, 144), blankPath()}, true, 1.0, 1.0},
        {"an empty first path adds nothing", {QPainterPath(), boxPath(72, 72, 144, 144)}, true, 1.0, 1.0},
        {"a first path sets the box, the origin is not in it", {boxPath(72, 72, 144, 144)}, true, 1.0, 1.0},
        // Its control points are 100 pt above its ends, the curve itself reaches 75 pt.
        {"a curve's extremes, not its control points", {arch()}, true, 0.14, 1.04},
        // 45.25 pt is 15.96 mm and 0.63 in; 120 pt is 42.33 mm and 1.67 in.
        {"twice rounded millimetres", {boxPath(0, 0, 120, 45.25)}, false, 42.3, 16.0},
        {"inches with two decimals", {boxPath(0, 0, 120, 45.25)}, true, 1.67, 0.63},
        // 296.049 mm: 296.05 first, then 296.1 (once would give 296.0).
        {"296.049 mm becomes 296.1", {boxPath(0, 0, 296.049 * kPointsPerMm, 10)}, false, 296.1, 3.5},
        {"603.04 mm becomes 603.0", {boxPath(0, 0, 10, 603.04 * kPointsPerMm)}, false, 3.5, 603.0},
        {"603.06 mm becomes 603.1", {boxPath(0, 0, 10, 603.06 * kPointsPerMm)}, false, 3.5, 603.1},
    };
    TTFtoKTD_Util util;
    for (const Case &c : cases) {
        const QPair<double, double> size = util.GetItemSize(c.paths, c.inch);
        QVERIFY2(size.first == c.width && size.second == c.height,
                 qPrintable(QStringLiteral("%1: %2 x %3").arg(c.behaviour).arg(size.first).arg(size.second)));
    }

    struct Fit {
        const char *behaviour;
        QList<QPainterPath> paths;
        bool inch;
        bool fits;
    };
    const Fit fits[] = {
        {"an empty list fits", {}, false, true},
        {"a height rounding to 603.0 fits", {boxPath(0, 0, 10, 603.04 * kPointsPerMm)}, false, true},
        {"a height rounding to 603.1 does not", {boxPath(0, 0, 10, 603.06 * kPointsPerMm)}, false, false},
        {"296.049 mm rounds up and fails", {boxPath(0, 0, 296.049 * kPointsPerMm, 10)}, false, false},
        {"296.04 mm fits", {boxPath(0, 0, 296.04 * kPointsPerMm, 10)}, false, true},
        {"11.65 in fits", {boxPath(0, 0, 11.65 * 72, 10)}, true, true},
        {"11.66 in does not", {boxPath(0, 0, 11.66 * 72, 10)}, true, false},
        {"control points beyond the area do not make it too large", {reach(300 * kPointsPerMm)}, false, true},
        {"a curve beyond the area does", {reach(400 * kPointsPerMm)}, false, false},
    };
    for (const Fit &f : fits)
        QVERIFY2(util.CheckItemSize(f.paths, f.inch) == f.fits, f.behaviour);
    // The outline itself of that curve is only three quarters as wide.
    QVERIFY(reach(300 * kPointsPerMm).boundingRect().width() < 226 * kPointsPerMm);
    QVERIFY(reach(400 * kPointsPerMm).boundingRect().width() > 299 * kPointsPerMm);
}

// The size is that of the outlines as drawn: curves whose control points lie beyond them (across,
// above, beyond the ends of a straight run, around an inflection), a font's quadratic curves, an
// ellipse, and glyphs of DejaVu Serif whose control points reach 0.03 to 0.045 em beyond their curves,
// each as sampling the curves finely finds it, to the rounding of either unit.
void TestTTFtoKTD_Util::curvesAsSampled_data()
{
    QTest::addColumn<QList<QPainterPath>>("paths");
    QPainterPath straight;
    straight.moveTo(0, 0);
    straight.cubicTo(-50, 0, 150, 0, 100, 0);
    QPainterPath inflection;
    inflection.moveTo(0, 0);
    inflection.cubicTo(100, -80, -40, 120, 60, 40);
    QPainterPath quadratic;
    quadratic.moveTo(0, 0);
    quadratic.quadTo(40, -90, 80, 0);
    quadratic.quadTo(120, 90, 200, 10);
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(10, 20, 300, 140));
    double height = 0, width = 0;
    QTest::newRow("an arch") << QList<QPainterPath>{arch()};
    QTest::newRow("out to the right and back") << QList<QPainterPath>{reach(200)};
    QTest::newRow("controls beyond the ends of a straight run") << QList<QPainterPath>{straight, blankPath()};
    QTest::newRow("an inflection") << QList<QPainterPath>{inflection};
    QTest::newRow("quadratic curves") << QList<QPainterPath>{blankPath(), quadratic};
    QTest::newRow("an ellipse") << QList<QPainterPath>{ellipse};
    QTest::newRow("DejaVu Serif U+2D14 twice, 480 pt")
        << layoutGlyphPaths(testFont("DejaVu Serif", 480), 0, QString::fromUtf8("\u2D14\u2D14"), false, height, width);
    QTest::newRow("DejaVu Serif's kappa symbol, 400 pt")
        << layoutGlyphPaths(testFont("DejaVu Serif", 400), 0, QString::fromUtf8("x\u03F0x"), false, height, width);
}

void TestTTFtoKTD_Util::curvesAsSampled()
{
    QFETCH(QList<QPainterPath>, paths);
    const QRectF sampled = sampledBox(paths);
    TTFtoKTD_Util util;
    const QPair<double, double> inches = util.GetItemSize(paths, true);
    QVERIFY2(qAbs(inches.first - sampled.width() / 72) <= 0.005 + 1e-9
                 && qAbs(inches.second - sampled.height() / 72) <= 0.005 + 1e-9,
             qPrintable(QStringLiteral("%1 x %2 in, sampled %3 x %4 in")
                            .arg(inches.first).arg(inches.second).arg(sampled.width() / 72).arg(sampled.height() / 72)));
    // Rounded to hundredths, then to tenths.
    const QPair<double, double> millimetres = util.GetItemSize(paths, false);
    QVERIFY2(qAbs(millimetres.first - sampled.width() / kPointsPerMm) <= 0.055 + 1e-9
                 && qAbs(millimetres.second - sampled.height() / kPointsPerMm) <= 0.055 + 1e-9,
             qPrintable(QStringLiteral("%1 x %2 mm, sampled %3 x %4 mm")
                            .arg(millimetres.first).arg(millimetres.second)
                            .arg(sampled.width() / kPointsPerMm).arg(sampled.height() / kPointsPerMm)));
}

// A path without outline (a blank, a character the font lacks: a single move-to at the origin) adds
// nothing to the box, wherever it stands in the list.
void TestTTFtoKTD_Util::blanksAddNothing_data()
{
    QTest::addColumn<QList<QPainterPath>>("paths");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    const QPainterPath a = boxPath(72, 72, 144, 144), b = boxPath(216, 36, 288, 108);
    QTest::newRow("a leading blank") << QList<QPainterPath>{blankPath(), a} << 1.0 << 1.0;
    QTest::newRow("blanks before, between and after")
        << QList<QPainterPath>{blankPath(), blankPath(), a, blankPath(), b, blankPath()} << 3.0 << 1.5;
    QTest::newRow("blanks only") << QList<QPainterPath>{blankPath(), blankPath()} << 0.0 << 0.0;
    QPainterPath away;
    away.moveTo(500, 500);
    QTest::newRow("a lone move-to away from the outlines") << QList<QPainterPath>{a, away} << 1.0 << 1.0;
    QTest::newRow("an empty path between outlines") << QList<QPainterPath>{a, QPainterPath(), b} << 3.0 << 1.5;
}

void TestTTFtoKTD_Util::blanksAddNothing()
{
    QFETCH(QList<QPainterPath>, paths);
    QFETCH(double, width);
    QFETCH(double, height);
    const QPair<double, double> size = TTFtoKTD_Util().GetItemSize(paths, true);
    QCOMPARE(size.first, width);
    QCOMPARE(size.second, height);
}

// Text with blanks as the layout gives it: the figure is the box of the paths that have outlines
// (QPainterPath's own, its curves' extremes, not the walk under test), and the check admits what that
// box fits.
// "  a  b  " at 400 pt draws about 249.4 mm across; with the blanks' origin it read 347.5 mm and was
// refused.
void TestTTFtoKTD_Util::laidOutTextWithBlanks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("fits");
    QTest::newRow("blanks around and between, 400 pt") << QStringLiteral("  a  b  ") << 400 << true;
    QTest::newRow("a leading blank, 72 pt") << QStringLiteral(" Hi") << 72 << true;
    // DejaVu Sans has no Thai.
    QTest::newRow("a character the font lacks, 72 pt") << QString::fromUtf8("A \u0E01 B") << 72 << true;
    QTest::newRow("too wide with or without blanks, 400 pt") << QStringLiteral(" WWWW ") << 400 << false;
}

void TestTTFtoKTD_Util::laidOutTextWithBlanks()
{
    QFETCH(QString, text);
    QFETCH(int, pointSize);
    QFETCH(bool, fits);
    double height = 0, width = 0;
    const QList<QPainterPath> paths =
        layoutGlyphPaths(testFont("DejaVu Sans", pointSize), 0, text, false, height, width);
    QRectF drawn;
    for (const QPainterPath &path : paths)
        if (path.elementCount() > 1)
            drawn = drawn.isNull() ? path.boundingRect() : drawn.united(path.boundingRect());
    const double mmPerPoint = 25.4 / 72;
    const QPair<double, double> size = TTFtoKTD_Util().GetItemSize(paths, false);
    QVERIFY2(qAbs(size.first - drawn.width() * mmPerPoint) <= 0.051,
             qPrintable(QStringLiteral("%1 mm shown, %2 mm drawn").arg(size.first).arg(drawn.width() * mmPerPoint)));
    QVERIFY2(qAbs(size.second - drawn.height() * mmPerPoint) <= 0.051,
             qPrintable(QStringLiteral("%1 mm shown, %2 mm drawn").arg(size.second).arg(drawn.height() * mmPerPoint)));
    QCOMPARE(drawn.width() * mmPerPoint <= 296 && drawn.height() * mmPerPoint <= 603, fits);
    QCOMPARE(TTFtoKTD_Util().CheckItemSize(paths, false), fits);
}

void TestTTFtoKTD_Util::checkValues()
{
    struct Case {
        const char *behaviour;
        double width, height;
        bool inch;
        bool fits;
    };
    const Case cases[] = {
        {"the limits themselves fit", 296.0, 603.0, false, true},
        {"0.1 mm too wide", 296.1, 10, false, false},
        {"0.1 mm too high", 10, 603.1, false, false},
        {"11.65 in is 295.91 mm", 11.65, 1, true, true},
        {"11.66 in is 296.164 mm", 11.66, 1, true, false},
        {"23.74 in is 602.996 mm", 1, 23.74, true, true},
        {"23.75 in is 603.25 mm", 1, 23.75, true, false},
        {"millimetres are not inches", 11.66, 1, false, true},
    };
    TTFtoKTD_Util util;
    for (const Case &c : cases)
        QVERIFY2(util.CheckItemSize(c.width, c.height, c.inch) == c.fits, c.behaviour);
}

void TestTTFtoKTD_Util::roundingIgnoresTheLocale()
{
    struct Case {
        const char *behaviour;
        double value;
        int decimals;
        double rounded;
    };
    const Case cases[] = {
        {"an exact tie goes to the even digit", 12.25, 1, 12.2},
        {"an exact tie upwards to the even digit", 12.75, 1, 12.8},
        {"0.125 to two decimals", 0.125, 2, 0.12},
        {"296.05 is a little above the tie", 296.05, 1, 296.1},
        {"603.05 is a little below the tie", 603.05, 1, 603.0},
        {"negative values", -1.26, 1, -1.3},
    };
    // A German locale writes decimal commas; the rounding must not care.
    const QByteArray previous = std::setlocale(LC_ALL, nullptr);
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    for (const Case &c : cases)
        QVERIFY2(roundToDecimals(c.value, c.decimals) == c.rounded, c.behaviour);
    std::setlocale(LC_ALL, previous.constData());
    if (!german)
        QSKIP("de_DE.UTF-8 is not generated: only the C locale was checked");
    // Qt's own formatting sends ties away from zero, which is why it is not used.
    QCOMPARE(QString::number(12.25, 'f', 1), QStringLiteral("12.3"));
}

QTEST_MAIN(TestTTFtoKTD_Util)
#include "test_ttftoktd_util.moc"
