// Glyph layout on the fixed test font set (and Lohit Devanagari and Bandal, loaded by file): one path
// per character, each placed where it sits in the text laid out as one string, checked against
// HarfBuzz's shaping of the font files themselves (the library, and hb-shape's recorded output) rather
// than the toolkit's own layout: marks on their letters, vowel signs, other directions, soft hyphens,
// ligatures of joining scripts and Hangul, slanted faces, Type 1 faces, named instances of a variable
// font, a collection's second face, letter spacing in points between clusters; every glyph of a
// cluster on its first character's path, no contour that encloses nothing, blanks and missing
// characters as the single move-to, right to left as one path, the outlines of ordinary text exactly
// as recorded, and outlines in points whatever the screen's resolution (this file also runs under
// QT_FONT_DPI=144) and whatever hinting fontconfig asks for (and under hintfull). The Type 1 faces are
// kerned whichever copy of their file the toolkit picks (their rows also run with the .pfb copies
// that Debian's font configuration lists). Every named instance of Inter, chosen in the window, is cut
// at its coordinates (also where Inter.var.ttf is the only font), and the generic families' styles in
// the face fontconfig answers (also where the sans-serif family has no oblique face).
#include "GlyphLayout.h"
#include "MainWindow.h"

#include "ui_MainWindow.h"

#include "TestPaths.h"

#include <QFile>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QLineEdit>
#include <QListWidget>
#include <QRawFont>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <QtGui/private/qfontengine_p.h>
#include <QtGui/private/qrawfont_p.h>

#include <hb.h>

#include <algorithm>
#include <memory>

namespace {

// The layout keeps outline points to 1/64 pt, as the toolkit does; the oracle's outlines are exact.
const double kTolerance = 1.0 / 64 + 1e-9;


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

// Whether spaced is plain with the outline of character k moved right by k times spacing, exactly as
// asked, and nothing else. Writes the first difference to failure.
bool movedApartBySpacing(const QList<QPainterPath> &plain, const QList<QPainterPath> &spaced, double kept,
                         QString &failure)
{
    if (plain.size() != spaced.size()) {
        failure = QStringLiteral("%1 paths, %2 without spacing").arg(spaced.size()).arg(plain.size());
        return false;
    }
    for (int k = 0; k < plain.size(); ++k) {
        const QPainterPath &a = plain[k], &b = spaced[k];
        const bool blank = isSingleMoveToAtOrigin(a);
        if (blank != isSingleMoveToAtOrigin(b) || a.elementCount() != b.elementCount()) {
            failure = QStringLiteral("character %1 changed its outline").arg(k);
            return false;
        }
        if (blank)
            continue;
        for (int e = 0; e < a.elementCount(); ++e) {
            const double dx = b.elementAt(e).x - a.elementAt(e).x;
            if (a.elementAt(e).type != b.elementAt(e).type || b.elementAt(e).y != a.elementAt(e).y
                || qAbs(dx - k * kept) > 1e-6) {
                failure = QStringLiteral("character %1, element %2 moved by %3, not %4").arg(k).arg(e).arg(dx).arg(k * kept);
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

// The contours of a path: each begins with a move-to; a lone move-to (a blank's, or one a glyph
// leaves at its end) is none.
QVector<QPainterPath> contoursOf(const QPainterPath &path)
{
    QVector<QPainterPath> contours;
    for (int e = 0; e < path.elementCount(); ++e) {
        const QPainterPath::Element element = path.elementAt(e);
        if (element.isMoveTo()) {
            contours.append(QPainterPath());
            contours.last().moveTo(element.x, element.y);
        } else if (element.isLineTo()) {
            contours.last().lineTo(element.x, element.y);
        } else if (element.isCurveTo()) {
            const QPainterPath::Element c2 = path.elementAt(e + 1), end = path.elementAt(e + 2);
            contours.last().cubicTo(element.x, element.y, c2.x, c2.y, end.x, end.y);
            e += 2;
        }
    }
    QVector<QPainterPath> drawn;
    for (const QPainterPath &contour : contours)
        if (contour.elementCount() > 1)
            drawn.append(contour);
    return drawn;
}

// A contour as the closed cycle of its segments (lines and cubics, each with the points after its
// start), whichever point it starts at; a line of no length is none.
struct Segment {
    bool cubic;
    QPointF c1, c2, end;
};

QVector<Segment> segmentsOf(const QPainterPath &contour)
{
    QVector<Segment> segments;
    const QPointF start(contour.elementAt(0).x, contour.elementAt(0).y);
    QPointF at = start;
    for (int e = 1; e < contour.elementCount(); ++e) {
        const QPainterPath::Element element = contour.elementAt(e);
        if (element.isLineTo()) {
            const QPointF end(element.x, element.y);
            if (end != at)
                segments.append({false, QPointF(), QPointF(), end});
            at = end;
        } else if (element.isCurveTo()) {
            const QPainterPath::Element c2 = contour.elementAt(e + 1), end = contour.elementAt(e + 2);
            segments.append({true, QPointF(element.x, element.y), QPointF(c2.x, c2.y), QPointF(end.x, end.y)});
            at = QPointF(end.x, end.y);
            e += 2;
        }
    }
    if (at != start) // closed by a line
        segments.append({false, QPointF(), QPointF(), start});
    return segments;
}

bool near(const QPointF &a, const QPointF &b, double tolerance)
{
    return qAbs(a.x() - b.x()) <= tolerance && qAbs(a.y() - b.y()) <= tolerance;
}

// Whether two contours draw the same cycle of segments, every point within tolerance, from any start.
bool sameContour(const QPainterPath &a, const QPainterPath &b, double tolerance)
{
    const QVector<Segment> sa = segmentsOf(a), sb = segmentsOf(b);
    if (sa.size() != sb.size())
        return false;
    const int n = sa.size();
    for (int r = 0; r < n; ++r) {
        bool same = true;
        for (int k = 0; same && k < n; ++k) {
            const Segment &x = sa[k], &y = sb[(k + r) % n];
            same = x.cubic == y.cubic && near(x.end, y.end, tolerance)
                && (!x.cubic || (near(x.c1, y.c1, tolerance) && near(x.c2, y.c2, tolerance)));
        }
        if (same)
            return true;
    }
    return n == 0;
}

// The index of the first of contours that draws contour, each point within tolerance; -1 when there is
// none.
int indexOfContour(const QVector<QPainterPath> &contours, const QPainterPath &contour, double tolerance)
{
    for (int k = 0; k < contours.size(); ++k)
        if (sameContour(contours[k], contour, tolerance))
            return k;
    return -1;
}

// The files of the faces the layout cases use: the oracle below reads the font file itself, not the
// tables the toolkit hands out.

// fonts-urw-base35: Ghostscript's URW fonts, each design as a Type 1 file (which the toolkit picks for
// the family) and as an OpenType (CFF) file of the same outlines, metrics and kerning. The oracle reads
// the OpenType file: HarfBuzz reads no Type 1 font.
const char kNimbusRomanOpenTypeFile[] = "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf";
const char kNimbusRomanType1File[] = "/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1";
// fonts-inter-variable: one file with the weights as named instances.
const char kInterFile[] = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
// fonts-tlwg-loma-ttf: Thai and Latin letters, hinted throughout.
const char kLomaFile[] = "/usr/share/fonts/truetype/tlwg/Loma.ttf";
// fonts-wqy-microhei: a collection of two faces, WenQuanYi Micro Hei first and its Mono second, whose
// Latin letters are other glyphs with other outlines and one advance.
const char kMicroHeiFile[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct FaceFile {
    const char *family;
    const char *style;
    const char *file;
    int instance;  // the named instance of a variable font, counted from 0; -1 for none
    int index = 0; // the face in a collection, counted from 0
};
const FaceFile kFaceFiles[] = {
    {"DejaVu Sans", "Book", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", -1},
    {"DejaVu Serif", "Book", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", -1},
    {"DejaVu Serif", "Italic", "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf", -1},
    {"Liberation Serif", "Regular", "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf", -1},
    {"Liberation Sans", "Regular", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", -1},
    {"Liberation Sans", "Italic", "/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf", -1},
    {"Liberation Mono", "Regular", "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf", -1},
    {"Lohit Devanagari", "Regular", kLohitDevanagariFile, -1},
    {"Bandal", "Regular", kBandalFile, -1},
    // The toolkit names the family of the Type 1 files by their foundry.
    {"Nimbus Roman [urw]", "Regular", kNimbusRomanOpenTypeFile, -1},
    {"P052 [urw]", "Italic", "/usr/share/fonts/opentype/urw-base35/P052-Italic.otf", -1},
    {"Inter", "Thin", kInterFile, 0},
    {"Inter", "Regular", kInterFile, -1},
    {"Inter", "Black", kInterFile, 16},
    {"Loma", "Regular", kLomaFile, -1},
    {"WenQuanYi Micro Hei", "Regular", kMicroHeiFile, -1, 0},
    {"WenQuanYi Micro Hei Mono", "Regular", kMicroHeiFile, -1, 1},
};

// The file of a face, with its named instance and its index in a collection; or, for a variable font,
// the coordinates of its axes as hb-shape's --variations takes them ("wght=100,slnt=-10").
struct FaceInFile {
    QString file;
    int instance = -1;
    int index = 0;
    QByteArray variations;
};

FaceInFile fileOfFace(const QFont &font72)
{
    const QRawFont raw = QRawFont::fromFont(font72);
    for (const FaceFile &face : kFaceFiles)
        if (raw.familyName() == QLatin1String(face.family) && raw.styleName() == QLatin1String(face.style))
            return {QString::fromLatin1(face.file), face.instance, face.index, QByteArray()};
    return {};
}

// The file the toolkit's font engine draws font72 with: what the layout opens.
QString toolkitFileOf(const QFont &font72)
{
    const QRawFont raw = QRawFont::fromFont(font72);
    const QFontEngine *engine = raw.isValid() ? QRawFontPrivate::get(raw)->fontEngine : nullptr;
    return engine ? QFile::decodeName(engine->faceId().filename) : QString();
}

// The outline of a glyph as HarfBuzz reads it from the font's own data (no hinting; the variations of
// the font's instance applied), at size points with y down; quadratic segments as the cubics that
// draw them, every contour back at its start.
struct OutlineDrawing {
    QPainterPath path;
    double scale;
    QPointF at(float x, float y) const { return QPointF(x * scale, -y * scale); }
};

hb_draw_funcs_t *outlineDrawFuncs()
{
    static hb_draw_funcs_t *funcs = [] {
        hb_draw_funcs_t *f = hb_draw_funcs_create();
        hb_draw_funcs_set_move_to_func(
            f, [](hb_draw_funcs_t *, void *d, hb_draw_state_t *, float x, float y, void *) {
                auto *o = static_cast<OutlineDrawing *>(d);
                o->path.moveTo(o->at(x, y));
            }, nullptr, nullptr);
        hb_draw_funcs_set_line_to_func(
            f, [](hb_draw_funcs_t *, void *d, hb_draw_state_t *, float x, float y, void *) {
                auto *o = static_cast<OutlineDrawing *>(d);
                o->path.lineTo(o->at(x, y));
            }, nullptr, nullptr);
        hb_draw_funcs_set_quadratic_to_func(
            f, [](hb_draw_funcs_t *, void *d, hb_draw_state_t *st, float cx, float cy, float x, float y, void *) {
                auto *o = static_cast<OutlineDrawing *>(d);
                const QPointF p0 = o->at(st->current_x, st->current_y), q = o->at(cx, cy), p3 = o->at(x, y);
                o->path.cubicTo(p0 + 2.0 / 3 * (q - p0), p3 + 2.0 / 3 * (q - p3), p3);
            }, nullptr, nullptr);
        hb_draw_funcs_set_cubic_to_func(
            f, [](hb_draw_funcs_t *, void *d, hb_draw_state_t *, float c1x, float c1y, float c2x, float c2y,
                  float x, float y, void *) {
                auto *o = static_cast<OutlineDrawing *>(d);
                o->path.cubicTo(o->at(c1x, c1y), o->at(c2x, c2y), o->at(x, y));
            }, nullptr, nullptr);
        hb_draw_funcs_make_immutable(f);
        return f;
    }();
    return funcs;
}

QPainterPath fontOutline(hb_font_t *font, hb_codepoint_t glyph, double scale)
{
    OutlineDrawing drawing{QPainterPath(), scale};
    hb_font_get_glyph_shape(font, glyph, outlineDrawFuncs(), &drawing);
    return drawing.path;
}

// HarfBuzz's font of a face file at its design (font units): the face of a collection, in its named
// instance or at its variations.
hb_font_t *fontOfFile(const FaceInFile &face)
{
    hb_blob_t *blob = hb_blob_create_from_file(QFile::encodeName(face.file).constData());
    hb_face_t *hbFace = hb_face_create(blob, unsigned(face.index));
    hb_font_t *font = hb_font_create(hbFace);
    if (face.instance >= 0)
        hb_font_set_var_named_instance(font, unsigned(face.instance));
    QVector<hb_variation_t> variations;
    for (const QByteArray &axis : face.variations.split(',')) {
        hb_variation_t variation;
        if (!axis.isEmpty() && hb_variation_from_string(axis.constData(), axis.size(), &variation))
            variations.append(variation);
    }
    if (!variations.isEmpty())
        hb_font_set_variations(font, variations.constData(), unsigned(variations.size()));
    hb_face_destroy(hbFace);
    hb_blob_destroy(blob);
    return font;
}

// A contour encloses nothing when all its points (control points included) lie on one line: an
// anchor of one point, or a stroke there and back.
bool enclosesNothing(const QPainterPath &contour)
{
    const QPointF a(contour.elementAt(0).x, contour.elementAt(0).y);
    QPointF far = a;
    for (int e = 1; e < contour.elementCount(); ++e) {
        const QPointF p(contour.elementAt(e).x, contour.elementAt(e).y);
        if (QLineF(a, p).length() > QLineF(a, far).length())
            far = p;
    }
    const double reach = QLineF(a, far).length();
    if (reach < 1e-9)
        return true;
    for (int e = 1; e < contour.elementCount(); ++e) {
        const QPointF p(contour.elementAt(e).x, contour.elementAt(e).y);
        const double cross = (far.x() - a.x()) * (p.y() - a.y()) - (far.y() - a.y()) * (p.x() - a.x());
        if (qAbs(cross) / reach > 1e-6)
            return false;
    }
    return true;
}

// Every subpath of a path, lone move-tos included: what the save road would cut of it.
QVector<QPainterPath> subpathsOf(const QPainterPath &path)
{
    QVector<QPainterPath> subpaths;
    for (int e = 0; e < path.elementCount(); ++e) {
        const QPainterPath::Element element = path.elementAt(e);
        if (element.isMoveTo()) {
            subpaths.append(QPainterPath());
            subpaths.last().moveTo(element.x, element.y);
        } else if (element.isLineTo()) {
            subpaths.last().lineTo(element.x, element.y);
        } else if (element.isCurveTo()) {
            const QPainterPath::Element c2 = path.elementAt(e + 1), end = path.elementAt(e + 2);
            subpaths.last().cubicTo(element.x, element.y, c2.x, c2.y, end.x, end.y);
            e += 2;
        }
    }
    return subpaths;
}

// A stretch of the text in one direction and one script, for the oracle's own reading of the line: a
// strong letter sets the direction, a mark takes its letter's, neutrals between two stretches of one direction take it,
// other neutrals the paragraph's (that of the first strong letter); characters of no script of their
// own take the script before them (the first's, the script after). Enough for the texts here, which
// hold no numbers inside right-to-left text and no embeddings.
struct OracleRun {
    int from;
    int length;
    bool rightToLeft;
    hb_script_t script;
};

QVector<OracleRun> oracleRuns(const QString &text, bool &paragraphRtl)
{
    const QVector<uint> ucs4 = text.toUcs4();
    QVector<int> starts; // code unit index of each code point
    for (int i = 0; i < text.size(); ++i) {
        starts.append(i);
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    const int n = ucs4.size();
    QVector<int> strong(n, 0); // 1 left to right, -1 right to left, 0 neutral
    for (int k = 0; k < n; ++k) {
        const QChar::Direction d = QChar::direction(ucs4[k]);
        strong[k] = d == QChar::DirL ? 1 : (d == QChar::DirR || d == QChar::DirAL) ? -1 : 0;
    }
    int paragraph = 1;
    for (int k = 0; k < n; ++k)
        if (strong[k] != 0) {
            paragraph = strong[k];
            break;
        }
    paragraphRtl = paragraph < 0;
    QVector<int> direction = strong;
    for (int k = 0; k < n; ++k) {
        if (strong[k] != 0)
            continue;
        if (QChar::direction(ucs4[k]) == QChar::DirNSM && k > 0) {
            direction[k] = direction[k - 1]; // a mark goes with its letter
            continue;
        }
        int before = 0, after = 0;
        for (int j = k - 1; j >= 0 && before == 0; --j)
            before = strong[j];
        for (int j = k + 1; j < n && after == 0; ++j)
            after = strong[j];
        direction[k] = before != 0 && before == after ? before : paragraph;
    }
    hb_unicode_funcs_t *unicode = hb_unicode_funcs_get_default();
    QVector<hb_script_t> script(n);
    for (int k = 0; k < n; ++k)
        script[k] = hb_unicode_script(unicode, ucs4[k]);
    auto common = [](hb_script_t s) {
        return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
    };
    hb_script_t last = HB_SCRIPT_COMMON;
    for (int k = 0; k < n; ++k) {
        if (common(script[k]))
            script[k] = last;
        else
            last = script[k];
    }
    for (int k = n - 1; k >= 0; --k) {
        if (common(script[k]))
            script[k] = last;
        else
            last = script[k];
    }
    QVector<OracleRun> runs;
    for (int k = 0; k < n; ++k) {
        if (k == 0 || direction[k] != direction[k - 1] || script[k] != script[k - 1])
            runs.append({starts[k], 0, direction[k] < 0, script[k]});
        runs.last().length = (k + 1 < n ? starts[k + 1] : text.size()) - runs.last().from;
    }
    if (paragraphRtl)
        std::reverse(runs.begin(), runs.end());
    return runs;
}

// The text laid out on one line by HarfBuzz from the font file at the font's design (no hinting), as
// its hb-shape shows it: stretch by stretch in visual order, each glyph at its advance and offset;
// spacing after every cluster but one the shaper hides (a soft hyphen, a joiner); the font's outlines
// at size points, the top of the highest at y = 0, without the missing-glyph box and without contours
// that enclose nothing. Latin, Greek and Cyrillic letters form no optional ligature where there is
// spacing or where the letters are cut apart, one piece each (lettersApart).
struct OracleLine {
    QVector<QPainterPath> contours; // moved so that the top lies at y = 0
    QRectF box;
    QPainterPath atBaseline;        // the same outlines with the baseline at y = 0
    QVector<QPointF> pens;          // each glyph's place, in visual order
    double pointsPerUnit = 0;       // points per font unit
};

OracleLine harfBuzzLine(const FaceInFile &file, int size, const QString &text, double spacing,
                        bool lettersApart = false)
{
    OracleLine line;
    hb_font_t *font = fontOfFile(file);
    const double scale = double(size) / hb_face_get_upem(hb_font_get_face(font));
    line.pointsPerUnit = scale;
    const hb_feature_t noLigatures[] = {{HB_TAG('l', 'i', 'g', 'a'), 0, 0, ~0u}, {HB_TAG('c', 'l', 'i', 'g'), 0, 0, ~0u},
                                        {HB_TAG('d', 'l', 'i', 'g'), 0, 0, ~0u}, {HB_TAG('h', 'l', 'i', 'g'), 0, 0, ~0u}};
    bool paragraphRtl = false;
    double x = 0;
    QPainterPath drawn;
    for (const OracleRun &run : oracleRuns(text, paragraphRtl)) {
        hb_buffer_t *buffer = hb_buffer_create();
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t *>(text.utf16()), text.size(), run.from,
                            run.length);
        hb_buffer_set_direction(buffer, run.rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, run.script);
        hb_buffer_guess_segment_properties(buffer);
        const bool unligated = (spacing != 0 || lettersApart)
            && (run.script == HB_SCRIPT_LATIN || run.script == HB_SCRIPT_GREEK || run.script == HB_SCRIPT_CYRILLIC);
        hb_shape(font, buffer, unligated ? noLigatures : nullptr, unligated ? 4 : 0);
        unsigned count = 0;
        const hb_glyph_info_t *info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t *pos = hb_buffer_get_glyph_positions(buffer, &count);
        for (unsigned g = 0; g < count; ++g) {
            line.pens.append(QPointF(x + pos[g].x_offset * scale, -pos[g].y_offset * scale));
            if (info[g].codepoint != 0)
                for (const QPainterPath &contour :
                     contoursOf(fontOutline(font, info[g].codepoint, scale)
                                    .translated(x + pos[g].x_offset * scale, -pos[g].y_offset * scale)))
                    if (!enclosesNothing(contour)) {
                        line.contours.append(contour);
                        drawn.addPath(contour);
                    }
            x += pos[g].x_advance * scale;
            if (g + 1 == count || info[g + 1].cluster != info[g].cluster) {
                // The cluster holds the code units from its first up to the next cluster's first.
                const int first = int(info[g].cluster);
                int end = run.from + run.length;
                for (unsigned h = 0; h < count; ++h)
                    if (int(info[h].cluster) > first)
                        end = qMin(end, int(info[h].cluster));
                bool hidden = true;
                for (int c = first; c < end; ++c)
                    hidden = hidden && text[c].category() == QChar::Other_Format;
                if (!hidden)
                    x += spacing;
            }
        }
        hb_buffer_destroy(buffer);
    }
    hb_font_destroy(font);
    line.atBaseline = drawn;
    line.box = drawn.boundingRect();
    for (QPainterPath &contour : line.contours)
        contour.translate(0, -line.box.y());
    line.box.translate(0, -line.box.y());
    return line;
}


// text laid out as the font's design lays it out (harfBuzzLine), with spacing points after every
// cluster, added at at as QPainterPath::addText adds a text: the first pen position at at.
QPainterPath designText(const QFont &font72, const QString &text, double spacing, QPointF at = QPointF())
{
    return harfBuzzLine(fileOfFace(font72), font72.pixelSize(), text, spacing).atBaseline.translated(at);
}

// The places of the glyphs of text in that layout with its letters cut apart (no optional ligature),
// one per code unit for the texts used here.
QVector<QPointF> penPositions(const QFont &font72, const QString &text, double spacing)
{
    return harfBuzzLine(fileOfFace(font72), font72.pixelSize(), text, spacing, true).pens;
}

// Whether two paths draw the same contours in the same order, their points within kTolerance (a
// contour may begin at another of its points).
bool samePath(const QPainterPath &a, const QPainterPath &b)
{
    const QVector<QPainterPath> ca = contoursOf(a), cb = contoursOf(b);
    if (ca.size() != cb.size())
        return false;
    for (int k = 0; k < ca.size(); ++k)
        if (!sameContour(ca[k], cb[k], kTolerance))
            return false;
    return true;
}

// Checks that the pieces of text in font hold exactly the outlines of the glyphs at the places that
// shaped (hb-shape's output for file, the font's file or its OpenType twin, in 1/subunits font unit)
// gives, moved so that the top of the highest lies at y = 0, and that the height is theirs.
void verifyPlacesAsShaped(const QFont &font, const QString &text, bool rightToLeft, const QString &shaped,
                          const FaceInFile &file, int subunits = 1)
{
    const QFont font72 = fontAt72Dpi(font);
    QVERIFY(!file.file.isEmpty());
    hb_font_t *hbFont = fontOfFile(file);
    const double scale = double(font72.pixelSize()) / hb_face_get_upem(hb_font_get_face(hbFont));
    const double placeScale = scale / subunits;

    // glyph=cluster[@dx,dy]+advance, in visual order.
    const QRegularExpression glyphForm(QStringLiteral("^(\\d+)=(\\d+)(?:@(-?\\d+),(-?\\d+))?\\+(-?\\d+)$"));
    QVector<QVector<QPainterPath>> expected(rightToLeft ? 1 : text.size());
    QPainterPath drawn;
    double x = 0;
    for (const QString &glyph : shaped.mid(1, shaped.size() - 2).split(QLatin1Char('|'))) {
        const QRegularExpressionMatch m = glyphForm.match(glyph);
        QVERIFY2(m.hasMatch(), qPrintable(glyph));
        const QPointF place(x + m.captured(3).toInt() * placeScale, -m.captured(4).toInt() * placeScale);
        for (const QPainterPath &contour : contoursOf(fontOutline(hbFont, m.captured(1).toUInt(), scale).translated(place)))
            if (!enclosesNothing(contour)) {
                expected[rightToLeft ? 0 : m.captured(2).toInt()].append(contour);
                drawn.addPath(contour);
            }
        x += m.captured(5).toInt() * placeScale;
    }
    hb_font_destroy(hbFont);
    const double baseline = -drawn.boundingRect().y();
    // The points as the layout keeps them (to 1/64 pt), and half a font unit more in a variable font's
    // instance, whose outlines HarfBuzz and FreeType round differently.
    const bool varied = file.instance >= 0 || !file.variations.isEmpty();
    const double tolerance = 1.0 / 64 + (varied ? 0.5 * scale : 0) + 1e-9;

    double height = -1, width = -1;
    const QList<QPainterPath> paths = layoutGlyphPaths(font, 0, text, rightToLeft, height, width);
    QCOMPARE(paths.size(), expected.size());
    for (int i = 0; i < paths.size(); ++i) {
        QVector<QPainterPath> want;
        for (const QPainterPath &contour : expected[i])
            want.append(contour.translated(0, baseline));
        if (want.isEmpty()) {
            QVERIFY2(isSingleMoveToAtOrigin(paths[i]), qPrintable(QStringLiteral("piece %1 is not blank").arg(i)));
            continue;
        }
        const QVector<QPainterPath> own = subpathsOf(paths[i]);
        QVERIFY2(own.size() == want.size(),
                 qPrintable(QStringLiteral("piece %1 has %2 contours, hb-shape %3").arg(i).arg(own.size()).arg(want.size())));
        for (const QPainterPath &contour : own) {
            const int match = indexOfContour(want, contour, tolerance);
            QVERIFY2(match >= 0, qPrintable(QStringLiteral("piece %1: a contour at %2,%3 where hb-shape has none")
                                                .arg(i).arg(contour.elementAt(0).x).arg(contour.elementAt(0).y)));
            want.remove(match);
        }
    }
    QVERIFY2(qAbs(height - drawn.boundingRect().height()) <= tolerance,
             qPrintable(QStringLiteral("height %1, hb-shape %2").arg(height).arg(drawn.boundingRect().height())));
}

} // namespace

class TestGlyphLayout : public QObject
{
    Q_OBJECT

    // The window's font once its family and style lists have the rows given selected, as a user picks
    // them.
    static QFont windowFont(const QString &family, const QString &style);

private slots:
    void layoutTable();
    void ordinaryTextAsRecorded();
    void spacingMovesTheLettersApart();
    void initTestCase();
    void piecesHoldExactlyTheWholeLine_data();
    void piecesHoldExactlyTheWholeLine();
    void placesAsHbShape_data();
    void placesAsHbShape();
    void namedInstancesAsHbShape_data();
    void namedInstancesAsHbShape();
    void genericFamiliesCutFontconfigsFace_data();
    void genericFamiliesCutFontconfigsFace();
    void ligatureLettersDrawnAlone_data();
    void ligatureLettersDrawnAlone();
    void ligatureLettersCollideNoMoreThanUnligated_data();
    void ligatureLettersCollideNoMoreThanUnligated();
    void kernedPairEndsWhereItEndsInThePair();
    void slantedFacesPlaceAsTheLine();
    void missingGlyphBoxesLeftOut();
    void pointsWhateverTheScreen();
    void windowLaysOutItsText();
    void type1FacesFromTheirFiles_data();
    void type1FacesFromTheirFiles();
    void type1MetricsBesideTheFileFirst_data();
    void type1MetricsBesideTheFileFirst();
};

void TestGlyphLayout::initTestCase()
{
    // Devanagari comes from a font outside the fixed set, loaded by file.
    QVERIFY2(QFontDatabase::addApplicationFont(QString::fromLatin1(kLohitDevanagariFile)) >= 0,
             "Lohit Devanagari is missing (package fonts-lohit-deva, scripts/setup)");
    // Hangul likewise.
    QVERIFY2(QFontDatabase::addApplicationFont(QString::fromLatin1(kBandalFile)) >= 0,
             "Bandal is missing (package fonts-alee, scripts/setup)");
}

void TestGlyphLayout::layoutTable()
{
    struct Case {
        const char *behaviour;
        QFont font;
        QString text;
        bool rightToLeft;
        const char *blanks;    // one letter per code unit: b for a blank path, x for an outline
        double spacing = 0;    // points after every cluster
    };
    const Case cases[] = {
        {"a single character sits at 0", testFont("DejaVu Sans"), "A", false, "x"},
        {"a kerned pair", testFont("DejaVu Sans"), "AV", false, "xx"},
        {"kerning in a serif face", testFont("Liberation Serif"), "To.", false, "xxx"},
        {"a blank between letters", testFont("DejaVu Sans"), "A B", false, "xbx"},
        {"a trailing blank: the width is the first left edge", testFont("Liberation Sans"), "AB ", false, "xxb"},
        {"a leading blank: the first left edge is 0", testFont("DejaVu Sans"), " A", false, "bx"},
        {"a first glyph left of its origin, then a blank", testFont("DejaVu Sans"), "j ", false, "xb"},
        {"letter spacing carries over", testFont("DejaVu Sans"), "AVB", false, "xxx", 10},
        {"a small size", testFont("DejaVu Serif", 36), "Wave", false, "xxxx"},
        {"a missing character is a blank", testFont("DejaVu Sans"), QString::fromUtf8("A\u4e00B"), false, "xbx"},
        {"an empty text", testFont("DejaVu Sans"), "", false, ""},
        {"right to left: one path", testFont("DejaVu Sans"), "AB C", true, "x"},
    };

    for (const Case &c : cases) {
        const QFont font72 = fontAt72Dpi(c.font);
        double height = -1, width = -1;
        const QList<QPainterPath> paths = layoutGlyphPaths(c.font, c.spacing, c.text, c.rightToLeft, height, width);
        QVERIFY2(paths.size() == int(qstrlen(c.blanks)), c.behaviour);

        const QRectF box = designText(font72, c.text, c.spacing).boundingRect();
        if (c.rightToLeft) {
            QVERIFY2(samePath(paths[0], designText(font72, c.text, c.spacing, QPointF(0, -box.y()))), c.behaviour);
            QVERIFY2(qAbs(width - (box.x() + box.width())) < kTolerance, c.behaviour);
            QVERIFY2(qAbs(height - box.height()) < kTolerance, c.behaviour);
            continue;
        }
        if (c.text.isEmpty()) {
            QVERIFY2(width == 0 && height == 0, c.behaviour);
            continue;
        }

        const QVector<QPointF> pens = penPositions(font72, c.text, c.spacing);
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
        for (const QPainterPath &path : layoutGlyphPaths(c.font, 0, c.text, c.rightToLeft, height, width))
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
        {"fifty letters, 2 mm apart", "DejaVu Sans", 36, QString(50, QLatin1Char('l')), 2 * 72 / 25.4},
    };
    for (const Case &c : cases) {
        double height = 0, width = 0;
        const QFont font = testFont(c.family, c.pointSize);
        const QList<QPainterPath> plain = layoutGlyphPaths(font, 0, c.text, false, height, width);
        const QList<QPainterPath> spaced = layoutGlyphPaths(font, c.spacing, c.text, false, height, width);
        QString failure;
        QVERIFY2(movedApartBySpacing(plain, spaced, c.spacing, failure),
                 qPrintable(QStringLiteral("%1: %2").arg(c.behaviour, failure)));
    }

    // The window hands on the spacing as typed: 2 mm is 5.669291 pt, not the 5.65625 pt (1/64 pt less)
    // that its font keeps, which fifty letters would add up to 0.22 mm.
    struct WindowCase {
        const char *behaviour;
        const char *localeName;
        const char *size;
        QString text;
        double value;
        double points;
    };
    const WindowCase windowCases[] = {
        {"2 mm in the spin box", "en_GB", "72", "Hello World", 2, 2 * 72 / 25.4},
        {"20 mm in the spin box", "en_GB", "72", "Hello World", 20, 20 * 72 / 25.4},
        {"0.20 inch in the spin box", "en_US", "72", "Hello World", 0.2, 0.2 * 72},
        {"fifty letters at 36 pt, 2 mm apart", "en_GB", "36", QString(50, QLatin1Char('l')), 2, 2 * 72 / 25.4},
    };
    for (const WindowCase &c : windowCases) {
        auto w = std::make_unique<MainWindow>(QString::fromLatin1(c.localeName), false, nullptr);
        w->ui->textEdit->setText(c.text);
        w->ui->lineSize->setText(QString::fromLatin1(c.size));
        w->on_lineSize_editingFinished();
        double height = 0, width = 0;
        const QList<QPainterPath> plain = w->makePathData(height, width);
        w->ui->dsbLetterSpace->setValue(c.value);
        const QList<QPainterPath> spaced = w->makePathData(height, width);
        QString failure;
        QVERIFY2(movedApartBySpacing(plain, spaced, c.points, failure),
                 qPrintable(QStringLiteral("%1: %2").arg(c.behaviour, failure)));
    }
}

// The pieces together are the text laid out as one line by HarfBuzz from the font file, at the font's
// design (harfBuzzLine): every contour of the line is in exactly one piece, at its place there within
// 1/64 pt (as the layout keeps points), and no piece holds a contour twice, one the line lacks or one
// that encloses nothing; the overall width and height are the line's. The line's outlines are the
// font's own, unhinted, in the instance of a variable font (rounded there to whole font units or not,
// as HarfBuzz and FreeType each do: half a unit more is allowed); a Type 1 face is checked against
// its OpenType twin (to half a unit: the Type 1 data holds fractions of units that the twin rounded).
// Which piece holds a contour follows one rule: every glyph of a cluster (a letter with its marks, a
// consonant with its vowel signs, a surrogate pair, a ligature of letters that change their shape in
// it) goes to the piece of the cluster's first character, and the cluster's other characters get the
// blank path. Each text runs at spacing 0, 2 and 5 mm: the spacing goes between clusters, marks stay
// on their letters. Latin letters cut apart (a left-to-right field) form no optional ligature, as
// the line's letters do with spacing; the one piece of a right-to-left field keeps them at 0 mm.
void TestGlyphLayout::piecesHoldExactlyTheWholeLine_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rightToLeft");
    // One letter per character (one for a right-to-left field): the number of contours of its piece,
    // b for the blank path, ? for a piece with an outline.
    QTest::addColumn<QByteArray>("contours");
    QTest::addColumn<double>("spacing");
    QTest::addColumn<double>("units"); // font units allowed beyond 1/64 pt

    struct Case {
        const char *behaviour;
        QFont font;
        QString text;
        bool rightToLeft;
        const char *contours;
        double units = 0;
        double onlyAt = -1; // points of spacing when not 0, 2 and 5 mm
    };
    QFont serifItalic = testFont("DejaVu Serif");
    serifItalic.setItalic(true);
    const QFont devanagari = testFont("Lohit Devanagari");
    QFont interBlack = testFont("Inter");
    interBlack.setStyleName(QStringLiteral("Black"));
    QFont interThin = testFont("Inter");
    interThin.setStyleName(QStringLiteral("Thin"));
    QFont p052Italic = testFont("P052 [urw]");
    p052Italic.setStyleName(QStringLiteral("Italic"));
    const Case cases[] = {
        {"W with a combining acute", testFont("DejaVu Sans"), QString::fromUtf8("W\u0301"), false, "2b"},
        {"o with a combining diaeresis", testFont("DejaVu Sans"), QString::fromUtf8("o\u0308"), false, "4b"},
        {"e with a combining acute", testFont("DejaVu Sans"), QString::fromUtf8("e\u0301"), false, "3b"},
        {"marks among letters and a blank", testFont("DejaVu Sans"), QString::fromUtf8("Ke\u0301 W\u0301o\u0308"),
         false, "13bb2b4b"},
        {"a mark drawn with a glyph of its own", testFont("DejaVu Sans"), QString::fromUtf8("q\u0301x"), false,
         "3b1"},
        {"a mark that begins the text", testFont("DejaVu Sans"), QString::fromUtf8("\u0301a"), false, "12"},
        {"three acutes on one letter", testFont("DejaVu Sans"), QString::fromUtf8("a\u0301\u0301\u0301"), false,
         "5bbb"},
        {"an acute and a diaeresis", testFont("DejaVu Sans"), QString::fromUtf8("q\u0301\u0308"), false, "5bb"},
        {"an acute above and a dot below", testFont("DejaVu Sans"), QString::fromUtf8("a\u0301\u0323"), false,
         "4bb"},
        {"q with a dot above and a dot below", testFont("DejaVu Sans"), QString::fromUtf8("q\u0307\u0323"), false,
         "4bb"},
        {"an open e with a ring above", testFont("DejaVu Sans"), QString::fromUtf8("\u025B\u030A"), false, "3b"},
        {"a character outside the BMP that the font has", testFont("DejaVu Sans"), QString::fromUcs4(U"A\U0001F600B"),
         false, "293"},
        {"two characters outside the BMP, one piece each", testFont("DejaVu Sans"),
         QString::fromUcs4(U"\U0001F600\U0001F603"), false, "96"},
        {"a text the font lacks", testFont("DejaVu Sans"), QString::fromUtf8("\u65E5\u672C"), false, "bb"},
        {"a Type 1 face (Nimbus Roman)", testFont("Nimbus Roman"), "Hello", false, "12112", 0.5},
        {"kerned capitals in a Type 1 face", testFont("Nimbus Roman", 120), "AVATAR To", false, "??????b??", 0.5},
        {"kerned capitals in an italic Type 1 face (P052)", p052Italic, "AVATAR To", false, "??????b??", 0.5},
        {"a variable font's named instance (Inter Black)", interBlack, "mmmmm", false, "11111", 0.5},
        {"a variable font's named instance (Inter Thin)", interThin, "Hamburg", false, "???????", 0.5},
        {"Latin in a collection's second face (WenQuanYi Micro Hei Mono)", testFont("WenQuanYi Micro Hei Mono"),
         "Hello, fi AV", false, "??????b??b??"},
        {"a hinted face, unhinted (Loma)", testFont("Loma"), "aMx8", false, "????"},
        {"guillemets of a hinted face at 999 pt (Loma)", testFont("Loma", 999), QString::fromUtf8("\u00AB"), false,
         "?"},
        {"a hinted glyph at 400 pt (DejaVu Sans U+0276)", testFont("DejaVu Sans", 400), QString::fromUtf8("\u0276"),
         false, "?"},
        {"a ligature's letters take 20 pt of spacing", testFont("DejaVu Sans"), "afia", false, "????", 0, 20},
        {"letters of ligatures cut apart", testFont("DejaVu Serif"), "fi fl office", false, "??b??b??????"},
        {"a blank first at 400 pt", testFont("DejaVu Sans", 400), " WW", false, "b11"},
        {"fifty letters", testFont("DejaVu Sans", 36), QString(50, QLatin1Char('l')),
         false, "11111111111111111111111111111111111111111111111111"},
        {"a soft hyphen inside a word", testFont("DejaVu Sans"), QString::fromUtf8("Silben\u00ADtrennung"), false,
         "121221b11211112"},
        {"a soft hyphen at the end", testFont("DejaVu Sans"), QString::fromUtf8("Trenn\u00AD"), false, "11211b"},
        {"u and i with a grave, each with an anchor of one point", testFont("DejaVu Sans"),
         QString::fromUtf8("u\u00ECu"), false, "121"},
        {"kerned capitals and punctuation at 36 pt", testFont("DejaVu Sans", 36), "LTA Yo. r, P, Te", false,
         "112b121b11b21b12"},
        {"a consonant with a vowel sign after it", devanagari, QString::fromUtf8("\u0915\u093E"), false, "2b"},
        {"a vowel sign drawn before its consonant", devanagari, QString::fromUtf8("\u0915\u093F"), false, "2b"},
        {"a word with two vowel signs", devanagari, QString::fromUtf8("\u0915\u093F\u0924\u093E\u092C"), false,
         "2b2b2"},
        {"a conjunct with a half form", devanagari, QString::fromUtf8("\u0939\u093F\u0928\u094D\u0926\u0940"), false,
         "2b2b2b"},
        {"a letter the font lacks, drawn from its decomposition", devanagari, QString::fromUtf8("A\u010Ax"), false,
         "2?1"},
        {"a soft hyphen in Devanagari", devanagari, QString::fromUtf8("\u0928\u092E\u00AD\u0938\u094D\u0924\u0947"),
         false, "12b1b2b"},
        {"conjoining jamo as their syllable", testFont("Bandal"), QString::fromUtf8("\u1112\u1161\u11AB"), false,
         "?bb"},
        {"lam-alef in a left-to-right text", testFont("DejaVu Sans"), QString::fromUtf8("x \u0644\u0627 y"), false,
         "1b?bb1"},
        {"an Arabic word with lam-alef among Latin letters", testFont("DejaVu Sans"),
         QString::fromUtf8("ab \u0633\u0644\u0627\u0645 cd"), false, "22b??b?b12"},
        {"Hebrew letters in a left-to-right text", testFont("DejaVu Sans"), QString::fromUtf8("A\u05D0\u05D1B"), false,
         "2113"},
        {"a Hebrew letter with two points", testFont("DejaVu Sans"), QString::fromUtf8("A\u05E9\u05C1\u05B8\u05DCB"),
         false, "23bb13"},
        {"a pointed Hebrew word between Latin letters", testFont("DejaVu Sans"),
         QString::fromUtf8("A \u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD B"), false, "2b3bb12b2b3"},
        {"Arabic letters with their vowel marks", testFont("DejaVu Sans"),
         QString::fromUtf8("A\u0628\u0650\u0633\u0652\u0645\u0650B"), false, "23b3b3b3"},
        {"Arabic letters and a joiner", testFont("DejaVu Sans"), QString::fromUtf8("A\u0645\u064A\u200DB"), false,
         "223b3"},
        {"Hebrew in a right-to-left field", testFont("DejaVu Sans"), QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD"),
         true, "5"},
        {"pointed Hebrew in a right-to-left field", testFont("DejaVu Sans"),
         QString::fromUtf8("\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD"), true, "8"},
        {"two pointed Hebrew words in a right-to-left field", testFont("DejaVu Sans"),
         QString::fromUtf8("\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD \u05E2\u05D5\u05B9\u05DC\u05B8\u05DD"), true,
         "?"},
        {"Arabic in a right-to-left field", testFont("DejaVu Sans"), QString::fromUtf8("\u0633\u0644\u0627\u0645"), true,
         "4"},
        {"a ligature in a right-to-left field", testFont("DejaVu Sans"), "office", true, "?"},
        {"an italic face", serifItalic, "AV", false, "21"},
        {"kerned pairs", testFont("Liberation Serif", 120), "To. AV", false, "121b21"},
    };
    for (const Case &c : cases) {
        if (c.onlyAt >= 0) {
            QTest::addRow("%s", c.behaviour)
                << c.font << c.text << c.rightToLeft << QByteArray(c.contours) << c.onlyAt << c.units;
            continue;
        }
        for (const double millimetres : {0.0, 2.0, 5.0})
            QTest::addRow("%s, %g mm", c.behaviour, millimetres)
                << c.font << c.text << c.rightToLeft << QByteArray(c.contours) << millimetres * 72 / 25.4 << c.units;
    }
}

void TestGlyphLayout::piecesHoldExactlyTheWholeLine()
{
    QFETCH(QFont, font);
    QFETCH(QString, text);
    QFETCH(bool, rightToLeft);
    QFETCH(QByteArray, contours);
    QFETCH(double, spacing);
    QFETCH(double, units);

    double height = -1, width = -1;
    const QList<QPainterPath> paths = layoutGlyphPaths(font, spacing, text, rightToLeft, height, width);
    QCOMPARE(paths.size(), contours.size());

    const QFont font72 = fontAt72Dpi(font);
    const FaceInFile file = fileOfFace(font72);
    QVERIFY2(!file.file.isEmpty(), qPrintable(QRawFont::fromFont(font72).familyName() + " has no file here"));
    // The spacing exactly as given (the window hands on what was typed).
    const OracleLine line = harfBuzzLine(file, font72.pixelSize(), text, spacing, !rightToLeft);
    const double tolerance = 1.0 / 64 + units * line.pointsPerUnit + 1e-9;
    QVector<QPainterPath> unclaimed = line.contours;

    for (int i = 0; i < paths.size(); ++i) {
        const QString piece = QStringLiteral("piece %1").arg(i);
        if (contours[i] == 'b') {
            QVERIFY2(isSingleMoveToAtOrigin(paths[i]), qPrintable(piece + " is not blank"));
            continue;
        }
        const QVector<QPainterPath> own = subpathsOf(paths[i]);
        QVERIFY2(!isSingleMoveToAtOrigin(paths[i]) && !own.isEmpty(), qPrintable(piece + " is blank"));
        if (contours[i] != '?')
            QVERIFY2(own.size() == contours[i] - '0',
                     qPrintable(QStringLiteral("%1 has %2 contours").arg(piece).arg(own.size())));
        for (const QPainterPath &contour : own) {
            QVERIFY2(!enclosesNothing(contour), qPrintable(QStringLiteral("%1: a contour at %2,%3 encloses nothing")
                                                              .arg(piece).arg(contour.elementAt(0).x)
                                                              .arg(contour.elementAt(0).y)));
            const int match = indexOfContour(unclaimed, contour, tolerance);
            QVERIFY2(match >= 0, qPrintable(QStringLiteral("%1: a contour at %2,%3 the line lacks there, or holds "
                                                           "only once")
                                                .arg(piece).arg(contour.elementAt(0).x).arg(contour.elementAt(0).y)));
            unclaimed.remove(match);
        }
    }
    if (!unclaimed.isEmpty())
        QFAIL(qPrintable(QStringLiteral("%1 contours of the line in no piece, the first at %2,%3")
                             .arg(unclaimed.size()).arg(unclaimed[0].elementAt(0).x).arg(unclaimed[0].elementAt(0).y)));
    // The texts end in their rightmost glyph: the width is the line's right edge plus the first piece's
    // left edge (right to left: the line's right edge alone); after a trailing blank (a soft hyphen cut
    // as nothing is one) the first piece's left edge alone, as for every trailing blank.
    const double firstLeft = rightToLeft ? 0 : paths[0].boundingRect().x();
    const bool trailingBlank = !rightToLeft && (text.endsWith(QLatin1Char(' ')) || text.endsWith(QChar(0xAD)));
    const double lineWidth = (trailingBlank ? 0 : line.box.right()) + firstLeft;
    QVERIFY2(qAbs(width - lineWidth) <= tolerance, qPrintable(QStringLiteral("width %1, the line %2").arg(width).arg(lineWidth)));
    QVERIFY2(qAbs(height - line.box.height()) <= tolerance,
             qPrintable(QStringLiteral("height %1, the line %2").arg(height).arg(line.box.height())));
}

// The places of the faults' texts as hb-shape (HarfBuzz 6.0.0, Debian 12) prints them for the font
// files themselves, at their design size (font units; cluster, offset, advance): each piece holds
// exactly the outlines of its cluster's glyphs at those places, moved so the top of the highest lies
// at y = 0. A right-to-left field has the one piece.
void TestGlyphLayout::placesAsHbShape_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<QString>("shaped"); // hb-shape --no-glyph-names FONT TEXT

    QTest::newRow("q with a dot above and a dot below")
        << testFont("DejaVu Sans") << QString::fromUtf8("q\u0307\u0323") << false
        << "[84=0+1300|724=0@-140,-429+0|696=0@-165,0+0]";
    QTest::newRow("a soft hyphen inside a word")
        << testFont("DejaVu Sans") << QString::fromUtf8("Silben\u00ADtrennung") << false
        << "[54=0+1300|76=1+569|79=2+569|69=3+1300|72=4+1260|81=5+1298|3=6+0|87=7+803|85=8+797|72=9+1260|81=10+1298"
           "|81=11+1298|88=12+1298|81=13+1298|74=14+1300]";
    QTest::newRow("a soft hyphen at the end")
        << testFont("DejaVu Sans") << QString::fromUtf8("Trenn\u00AD") << false
        << "[55=0+950|85=1+797|72=2+1260|81=3+1298|81=4+1298|3=5+0]";
    QTest::newRow("kerned capitals and punctuation at 36 pt")
        << testFont("DejaVu Sans", 36) << "LTA Yo. r, P, Te" << false
        << "[47=0+859|55=1+1092|36=2+1401|3=3+651|60=4+979|82=5+1217|17=6+651|3=7+651|85=8+842|15=9+651|3=10+651"
           "|51=11+1235|15=12+651|3=13+651|55=14+903|72=15+1260]";
    QTest::newRow("pointed Hebrew in a right-to-left field")
        << testFont("DejaVu Sans") << QString::fromUtf8("\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD") << true
        << "[1332=6+1359|1306=4+0|1324=4+558|1331=3+1164|1305=0+0|1314=0+0|1344=0+1451]";
    QTest::newRow("conjoining jamo as their syllable")
        << testFont("Bandal") << QString::fromUtf8("\u1112\u1161\u11AB") << false << "[11012=0+450]";
    QTest::newRow("lam-alef alone") << testFont("DejaVu Sans") << QString::fromUtf8("\u0644\u0627") << false
                                    << "[5365=0+1168]";
    // Inter's Black instance: hb-shape --variations=wght=900 (fonts-inter-variable 4.0~beta7+ds-1).
    QFont interBlack = testFont("Inter");
    interBlack.setStyleName(QStringLiteral("Black"));
    QTest::newRow("a variable font's named instance")
        << interBlack << "mmmmm" << false << "[752=0+2648|752=1+2648|752=2+2648|752=3+2648|752=4+2648]";
    // The Type 1 face of Nimbus Roman, placed as its OpenType twin places the letters (hb-shape on
    // NimbusRoman-Regular.otf, fonts-urw-base35 20200910-7): the same advances and kerning pairs.
    QTest::newRow("kerned capitals in a Type 1 face")
        << testFont("Nimbus Roman") << "AVATAR" << false << "[34=0+594|55=1+602|34=2+668|53=3+558|34=4+722|51=5+667]";
    QFont p052Italic = testFont("P052 [urw]");
    p052Italic.setStyleName(QStringLiteral("Italic"));
    QTest::newRow("kerned capitals in an italic Type 1 face")
        << p052Italic << "AVATAR" << false << "[34=0+637|55=1+592|34=2+686|53=3+550|34=4+722|51=5+667]";
    // The second face of a collection: hb-shape --face-index=1 on wqy-microhei.ttc
    // (fonts-wqy-microhei 0.2.0-beta-3.1); its first face has the letters as glyphs 36 to 87, spaced
    // apart as their widths say.
    QTest::newRow("Latin in a collection's second face")
        << testFont("WenQuanYi Micro Hei Mono") << "Wim, fi AV" << false
        << "[48688=0+1229|48706=1+1229|48710=2+1229|48645=3+1229|48633=4+1229|48703=5+1229|48706=6+1229"
           "|48633=7+1229|48666=8+1229|48687=9+1229]";
}

void TestGlyphLayout::placesAsHbShape()
{
    QFETCH(QFont, font);
    QFETCH(QString, text);
    QFETCH(bool, rightToLeft);
    QFETCH(QString, shaped);
    verifyPlacesAsShaped(font, text, rightToLeft, shaped, fileOfFace(fontAt72Dpi(font)));
}

QFont TestGlyphLayout::windowFont(const QString &family, const QString &style)
{
    MainWindow w(QStringLiteral("en_GB"), false, nullptr);
    const QList<QListWidgetItem *> families = w.ui->listFontFamily->findItems(family, Qt::MatchExactly);
    if (families.isEmpty())
        return QFont();
    w.ui->listFontFamily->setCurrentItem(families.first());
    const QList<QListWidgetItem *> styles = w.ui->listFontStyle->findItems(style, Qt::MatchExactly);
    if (styles.isEmpty())
        return QFont();
    w.ui->listFontStyle->setCurrentItem(styles.first());
    return w.curFont;
}

// Every named instance of Inter's variable font, chosen in the window's style list, is cut as that
// instance: at its coordinates on both axes, weight and slant, as hb-shape places the glyphs there, in
// 1/64 font unit (hb-shape --no-glyph-names --font-size=180224 --variations=... Inter.var.ttf "Wave To":
// 64 times its 2816 units per em; HarfBuzz 6.0.0, fonts-inter-variable 4.0~beta7+ds-1), and with the
// outlines HarfBuzz draws at those coordinates. The
// font set lists the instances of the other files of the package under the same style names; this
// test also runs where Inter.var.ttf is the only font (app.test_glyphlayout.inter_only).
void TestGlyphLayout::namedInstancesAsHbShape_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QByteArray>("variations");
    QTest::addColumn<QString>("shaped");

    struct Instance {
        const char *style;
        const char *variations;
        const char *shaped;
    };
    const Instance instances[] = {
        {"Thin", "wght=100,slnt=0",
         "[456=0+151552|504=1+93952|933=2+90624|612=3+103936|1682=4+50688|409=5+96256|775=6+104448]"},
        {"Thin Italic", "wght=100,slnt=-10",
         "[456=0+151552|504=1+93952|933=2+90624|612=3+103936|1682=4+50688|409=5+96256|775=6+104448]"},
        {"Extra Light", "wght=200,slnt=0",
         "[456=0+154944|504=1+95296|933=2+92672|612=3+104256|1682=4+50688|409=5+97984|775=6+105472]"},
        {"Extra Light Italic", "wght=200,slnt=-10",
         "[456=0+154944|504=1+95296|933=2+92672|612=3+104384|1682=4+50688|409=5+97984|775=6+105472]"},
        {"Light", "wght=300,slnt=0",
         "[456=0+158400|504=1+96704|933=2+94720|612=3+104640|1682=4+50688|409=5+99648|775=6+106496]"},
        {"Light Italic", "wght=300,slnt=-10",
         "[456=0+158400|504=1+96704|933=2+94720|612=3+104768|1682=4+50688|409=5+99648|775=6+106496]"},
        {"Regular", "wght=400,slnt=0",
         "[456=0+161792|504=1+98048|933=2+96768|612=3+104960|1682=4+50688|409=5+101376|775=6+107520]"},
        {"Italic", "wght=400,slnt=-10",
         "[456=0+161792|504=1+98048|933=2+96768|612=3+105216|1682=4+50688|409=5+101376|775=6+107520]"},
        {"Medium", "wght=500,slnt=0",
         "[456=0+166579|504=1+99008|933=2+98598|612=3+105856|1682=4+47744|409=5+102976|775=6+108544]"},
        {"Medium Italic", "wght=500,slnt=-10",
         "[456=0+166579|504=1+99008|933=2+98598|612=3+106112|1682=4+47744|409=5+102976|775=6+108544]"},
        {"Semi Bold", "wght=600,slnt=0",
         "[456=0+171302|504=1+99968|933=2+100429|612=3+106816|1682=4+44736|409=5+104576|775=6+109568]"},
        {"Semi Bold Italic", "wght=600,slnt=-10",
         "[456=0+171302|504=1+99968|933=2+100429|612=3+106944|1682=4+44736|409=5+104576|775=6+109568]"},
        {"Bold", "wght=700,slnt=0",
         "[456=0+176090|504=1+100992|933=2+102323|612=3+107712|1682=4+41792|409=5+106112|775=6+110592]"},
        {"Bold Italic", "wght=700,slnt=-10",
         "[456=0+176090|504=1+100992|933=2+102323|612=3+107840|1682=4+41792|409=5+106112|775=6+110592]"},
        {"Extra Bold", "wght=800,slnt=0",
         "[456=0+180813|504=1+101952|933=2+104154|612=3+108672|1682=4+38784|409=5+107712|775=6+111616]"},
        {"Extra Bold Italic", "wght=800,slnt=-10",
         "[456=0+180813|504=1+101952|933=2+104154|612=3+108672|1682=4+38784|409=5+107712|775=6+111616]"},
        {"Black", "wght=900,slnt=0",
         "[456=0+185600|504=1+102912|933=2+105984|612=3+109568|1682=4+35840|409=5+109312|775=6+112640]"},
        {"Black Italic", "wght=900,slnt=-10",
         "[456=0+185600|504=1+102912|933=2+105984|612=3+109568|1682=4+35840|409=5+109312|775=6+112640]"},
    };
    for (const Instance &instance : instances)
        QTest::newRow(instance.style) << QString::fromLatin1(instance.style) << QByteArray(instance.variations)
                                      << QString::fromLatin1(instance.shaped);
}

void TestGlyphLayout::namedInstancesAsHbShape()
{
    QFETCH(QString, style);
    QFETCH(QByteArray, variations);
    QFETCH(QString, shaped);
    if (!QFontDatabase().styles(QStringLiteral("Inter")).contains(style))
        QSKIP("the font set lists no such style of Inter (the only font is Inter.var.ttf, whose default "
              "pattern stands for its Regular instance)");
    const QFont font = windowFont(QStringLiteral("Inter"), style);
    verifyPlacesAsShaped(font, "Wave To", false, shaped, {QString::fromLatin1(kInterFile), -1, 0, variations}, 64);
}

// The toolkit's generic families (Sans Serif, Serif, Monospace), which every desktop lists, have no
// faces of their own: each of their styles is cut in the face that fontconfig answers for the generic
// family at that slant, here as fc-match answers it (fc-match 'sans-serif:oblique:weight=80', ...),
// from its own file. On a desktop whose sans-serif has an Italic but no Oblique (Noto Sans; here
// Liberation Sans, app.test_glyphlayout.liberation_sans_serif, where TEST_SANS_SERIF names it), Sans
// Serif Oblique is that Italic.
void TestGlyphLayout::genericFamiliesCutFontconfigsFace_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("faceFamily");
    QTest::addColumn<QString>("faceStyle");
    QTest::addColumn<QString>("file"); // fc-match's %{file}; its %{index} is 0 for all of them

    struct Case {
        const char *sansSerif; // the family the font set prefers for sans-serif
        const char *family;
        const char *style;
        const char *faceFamily;
        const char *faceStyle;
        const char *file;
    };
    const Case cases[] = {
        {"DejaVu Sans", "Sans Serif", "Normal", "DejaVu Sans", "Book",
         "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
        {"DejaVu Sans", "Sans Serif", "Italic", "DejaVu Sans", "Oblique",
         "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf"},
        {"DejaVu Sans", "Sans Serif", "Oblique", "DejaVu Sans", "Oblique",
         "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf"},
        // No alias names a serif or monospace family here: the slant decides.
        {"DejaVu Sans", "Serif", "Oblique", "DejaVu Sans", "Oblique",
         "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf"},
        {"DejaVu Sans", "Monospace", "Oblique", "DejaVu Sans", "Oblique",
         "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf"},
        {"Liberation Sans", "Sans Serif", "Normal", "Liberation Sans", "Regular",
         "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"},
        {"Liberation Sans", "Sans Serif", "Italic", "Liberation Sans", "Italic",
         "/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf"},
        {"Liberation Sans", "Sans Serif", "Oblique", "Liberation Sans", "Italic",
         "/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf"},
    };
    const QString sansSerif = qEnvironmentVariable("TEST_SANS_SERIF", QStringLiteral("DejaVu Sans"));
    for (const Case &c : cases)
        if (sansSerif == QLatin1String(c.sansSerif))
            QTest::addRow("%s %s", c.family, c.style) << c.family << c.style << c.faceFamily << c.faceStyle << c.file;
}

void TestGlyphLayout::genericFamiliesCutFontconfigsFace()
{
    QFETCH(QString, family);
    QFETCH(QString, style);
    QFETCH(QString, faceFamily);
    QFETCH(QString, faceStyle);
    QFETCH(QString, file);

    const QFont generic = windowFont(family, style);
    const QFont face = windowFont(faceFamily, faceStyle);
    QVERIFY2(generic.family() == family, "the window lists no such family and style");
    QVERIFY2(face.family() == faceFamily, "the window lists no such face");
    QCOMPARE(toolkitFileOf(fontAt72Dpi(face)), file);
    double height = 0, width = 0;
    const QList<QPainterPath> cut = layoutGlyphPaths(generic, 0, "Wave To", false, height, width);
    const QList<QPainterPath> expected = layoutGlyphPaths(face, 0, "Wave To", false, height, width);
    QCOMPARE(cut.size(), expected.size());
    for (int i = 0; i < cut.size(); ++i)
        QVERIFY2(cut[i] == expected[i], qPrintable(QStringLiteral("piece %1 is not the face's").arg(i)));
}

// The letters of a Latin ligature in a left-to-right field are cut letter by letter, format
// characters (a soft hyphen, a joiner) among or after them included: every letter's piece is the
// outline of the letter laid out alone, moved (the same number of elements, each shifted by one
// offset) to where HarfBuzz places the letter when it shapes the text from the font file without
// optional ligatures; a format character's piece is the blank path, the single move-to at the origin,
// as every other blank.
void TestGlyphLayout::ligatureLettersDrawnAlone_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("text");

    QTest::newRow("fi") << testFont("DejaVu Sans") << QString("fi");
    QTest::newRow("ffi in a word") << testFont("DejaVu Sans") << QString("office");
    QTest::newRow("fl in a serif face") << testFont("DejaVu Serif", 120) << QString("flow");
    QTest::newRow("a soft hyphen between f and i")
        << testFont("DejaVu Sans") << QString::fromUtf8("f\u00ADi");
    QTest::newRow("a soft hyphen in a compound")
        << testFont("DejaVu Sans") << QString::fromUtf8("Schlaf\u00ADinsel");
    QTest::newRow("a joiner after fi") << testFont("DejaVu Sans") << QString::fromUtf8("fi\u200D");
    QTest::newRow("f, a joiner and ffi") << testFont("DejaVu Sans") << QString::fromUtf8("f\u200Dffi");
    QTest::newRow("a soft hyphen inside ffi") << testFont("DejaVu Sans") << QString::fromUtf8("ff\u00ADi");
    QTest::newRow("a joiner inside ffi") << testFont("DejaVu Sans") << QString::fromUtf8("f\u200Dfi");
}

void TestGlyphLayout::ligatureLettersDrawnAlone()
{
    QFETCH(QFont, font);
    QFETCH(QString, text);

    double height = -1, width = -1;
    const QList<QPainterPath> paths = layoutGlyphPaths(font, 0, text, false, height, width);
    QCOMPARE(paths.size(), text.size());
    const QVector<QPointF> pens = penPositions(fontAt72Dpi(font), text, 0);
    QCOMPARE(pens.size(), text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QString piece = QStringLiteral("piece %1").arg(i);
        if (text[i].category() == QChar::Other_Format) {
            QVERIFY2(isSingleMoveToAtOrigin(paths[i]), qPrintable(piece + " is not blank"));
            continue;
        }
        const QList<QPainterPath> alone = layoutGlyphPaths(font, 0, QString(text[i]), false, height, width);
        QCOMPARE(alone.size(), 1);
        const QPainterPath &a = alone[0], &b = paths[i];
        QVERIFY2(!isSingleMoveToAtOrigin(b), qPrintable(piece + " is blank"));
        QVERIFY2(a.elementCount() == b.elementCount(),
                 qPrintable(QStringLiteral("%1 has %2 elements, the letter alone %3")
                                .arg(piece).arg(b.elementCount()).arg(a.elementCount())));
        const QPointF shift(b.elementAt(0).x - a.elementAt(0).x, b.elementAt(0).y - a.elementAt(0).y);
        for (int e = 0; e < a.elementCount(); ++e)
            QVERIFY2(a.elementAt(e).type == b.elementAt(e).type
                         && qAbs(b.elementAt(e).x - a.elementAt(e).x - shift.x()) < 1e-6
                         && qAbs(b.elementAt(e).y - a.elementAt(e).y - shift.y()) < 1e-6,
                     qPrintable(QStringLiteral("%1, element %2: not the letter alone, moved").arg(piece).arg(e)));
        const double place = pens[i].x() + a.boundingRect().left();
        QVERIFY2(qAbs(b.boundingRect().left() - place) < kTolerance,
                 qPrintable(QStringLiteral("%1 begins at %2, unligated at %3")
                                .arg(piece).arg(b.boundingRect().left()).arg(place)));
    }
}

// Letters that would form a Latin ligature, cut one by one at spacing 0, reach into each other no
// further than the two letters do as HarfBuzz lays them out from the font file without the ligature:
// the right edge of the first passes the left edge of the second by no more, and their outlines
// cross only where those do. "fi" in DejaVu Serif at 72 pt put the f 3.37 pt into the i, 1.73 pt
// unligated, and the f's hook through the i's dot.
void TestGlyphLayout::ligatureLettersCollideNoMoreThanUnligated_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("text");
    QTest::newRow("fi fl office in a serif face") << testFont("DejaVu Serif") << QString("fi fl office");
    QTest::newRow("affine flow in a serif face at 120 pt") << testFont("DejaVu Serif", 120) << QString("affine flow");
    QTest::newRow("office fluffy fit") << testFont("DejaVu Sans") << QString("office fluffy fit");
}

void TestGlyphLayout::ligatureLettersCollideNoMoreThanUnligated()
{
    QFETCH(QFont, font);
    QFETCH(QString, text);
    const QFont font72 = fontAt72Dpi(font);
    const FaceInFile file = fileOfFace(font72);
    QVERIFY(!file.file.isEmpty());
    double height = -1, width = -1;
    const QList<QPainterPath> paths = layoutGlyphPaths(font, 0, text, false, height, width);
    QCOMPARE(paths.size(), text.size());
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (!text[i].isLetter() || !text[i + 1].isLetter())
            continue;
        const QString pair = text.mid(i, 2);
        // The pair without ligatures: each letter's outline at its place there.
        const QVector<QPointF> pens = harfBuzzLine(file, font72.pixelSize(), pair, 0, true).pens;
        QCOMPARE(pens.size(), 2);
        const QPainterPath first = designText(font72, pair.left(1), 0);
        const QPainterPath second = designText(font72, pair.mid(1), 0, pens[1]);
        const double unligated = first.boundingRect().right() - second.boundingRect().left();
        const double cut = paths[i].boundingRect().right() - paths[i + 1].boundingRect().left();
        QVERIFY2(cut <= unligated + kTolerance,
                 qPrintable(QStringLiteral("%1 (at %2): %3 pt into each other, %4 pt unligated")
                                .arg(pair).arg(i).arg(cut).arg(unligated)));
        QVERIFY2(!paths[i].intersects(paths[i + 1]) || first.intersects(second),
                 qPrintable(QStringLiteral("%1 (at %2): the outlines cross, unligated they do not").arg(pair).arg(i)));
    }
}

void TestGlyphLayout::kernedPairEndsWhereItEndsInThePair()
{
    const QFont font = testFont("DejaVu Sans");
    const QFont font72 = fontAt72Dpi(font);
    double height = 0, width = 0;
    const QList<QPainterPath> paths = layoutGlyphPaths(font, 0, "AV", false, height, width);
    QCOMPARE(paths.size(), 2);

    const QPainterPath pair = designText(font72, "AV", 0);
    QVERIFY(qAbs(paths[1].boundingRect().right() - pair.boundingRect().right()) < 1e-9);

    // Kerning moved the V: it ends before the full advance of A plus V alone.
    const QRawFont raw = QRawFont::fromFont(font72);
    const QVector<QPointF> advances = raw.advancesForGlyphIndexes(raw.glyphIndexesForString("A"));
    const double unkernedRight = advances[0].x() + aloneBox(font72, 'V').right();
    QVERIFY(paths[1].boundingRect().right() < unkernedRight - 1);
    // The whole width: the V's right edge plus the A's left edge.
    QVERIFY(qAbs(width - (pair.boundingRect().right() + paths[0].boundingRect().x())) < 1e-9);
}

// In a slanted face a letter's outline can reach further right than the one after it. The period
// after an italic V is placed where the line puts it, under the V's slant; placing it so that it ends
// where the text up to it ends (the rule of the prefix, before the line was laid out once) moved it
// right by as much as the V's top overhangs it.
void TestGlyphLayout::slantedFacesPlaceAsTheLine()
{
    struct Case {
        const char *behaviour;
        const char *family;
        const char *style;
        QString text;
        double left;       // the left edge of the second character's outline
        double prefixLeft; // where the prefix rule put that edge
    };
    const Case cases[] = {
        {"a period under an italic V", "DejaVu Serif", "Italic", "V.", 46.098, 48.594},
        {"a period under an italic F", "Liberation Sans", "Italic", "F.", 37.512, 38.984},
    };
    for (const Case &c : cases) {
        QFont font = testFont(c.family);
        font.setStyleName(QString::fromLatin1(c.style));
        const QFont font72 = fontAt72Dpi(font);
        double height = 0, width = 0;
        const QList<QPainterPath> paths = layoutGlyphPaths(font, 0, c.text, false, height, width);
        QVERIFY2(paths.size() == 2, c.behaviour);

        // The second character alone at its pen position in the line.
        const QPainterPath whole = designText(font72, c.text, 0);
        const double baseline = -whole.boundingRect().y();
        const QPainterPath placed =
            designText(font72, c.text.mid(1, 1), 0, QPointF(penPositions(font72, c.text, 0)[1].x(), baseline));
        QVERIFY2(samePath(paths[1], placed), c.behaviour);
        const QRectF r = paths[1].boundingRect();
        QVERIFY2(qAbs(r.x() - c.left) < 0.005, qPrintable(QStringLiteral("%1: at %2").arg(c.behaviour).arg(r.x())));

        // The prefix rule: the character alone, moved to end where the whole text ends.
        const QPainterPath alone = designText(font72, c.text.mid(1, 1), 0, QPointF(0, baseline));
        const double prefixLeft = alone.boundingRect().x() + whole.boundingRect().right() - alone.boundingRect().right();
        QVERIFY2(qAbs(prefixLeft - c.prefixLeft) < 0.005, qPrintable(QStringLiteral("%1: the prefix rule at %2")
                                                                          .arg(c.behaviour).arg(prefixLeft)));
        // The width: the second character's right edge plus the first's left edge.
        QVERIFY2(qAbs(width - (r.right() + paths[0].boundingRect().x())) < kTolerance, c.behaviour);
    }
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
        double spacing = 0; // points after every cluster
    };
    const Case cases[] = {
        {"a missing character between letters", testFont("DejaVu Sans"), QString::fromUtf8("AV\u4e00B")},
        {"a missing character first, in a serif face", testFont("Liberation Serif"), QString::fromUtf8("\u4e00To.")},
        {"a missing character outside the BMP last", testFont("DejaVu Sans"), QString::fromUcs4(U"Wa\U00020000")},
        {"letter spacing across a missing character", testFont("DejaVu Sans"), QString::fromUtf8("A\u4e00V"), 10},
        {"only missing characters", testFont("DejaVu Sans"), QString::fromUtf8("\u4e00\u4e01")},
    };
    for (const Case &c : cases) {
        double rtlHeight = -1, rtlWidth = -1, height = -1, width = -1;
        const QList<QPainterPath> rtl = layoutGlyphPaths(c.font, c.spacing, c.text, true, rtlHeight, rtlWidth);
        const QList<QPainterPath> ltr = layoutGlyphPaths(c.font, c.spacing, c.text, false, height, width);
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
        const QList<QPainterPath> paths = layoutGlyphPaths(c.font, 0, QString(c.character), false, height, width);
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
    const QList<QPainterPath> bound = layoutGlyphPaths(testFont("DejaVu Sans"), 0, "A", false, height, width);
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
    QCOMPARE(paths, layoutGlyphPaths(w->curFont, w->letterSpacingPoints, "AV B", false, expectedHeight, expectedWidth));
    QCOMPARE(height, expectedHeight);
    QCOMPARE(width, expectedWidth);
    QCOMPARE(paths.size(), 4);

    // CalcPos places the V as the layout did.
    const double baseline = -designText(fontAt72Dpi(w->curFont), "AV B", w->letterSpacingPoints).boundingRect().y();
    const double x = w->CalcPos("AV B", 1, paths[0].boundingRect().right(), baseline);
    QVERIFY(samePath(designText(fontAt72Dpi(w->curFont), "V", w->letterSpacingPoints, QPointF(x, baseline)), paths[1]));
    QCOMPARE(w->CalcPos("AV B", 0, 12.5, baseline), 0.0);

    // The text field running right to left gives one path.
    text->setLayoutDirection(Qt::RightToLeft);
    QCOMPARE(w->makePathData(height, width).size(), 1);
}

// The URW Type 1 faces are drawn from the file the font set offers: under the test font set the .t1
// copy, with its .afm beside it; where the font set also lists the folder of Debian's second copies
// (TEST_TYPE1_COPIES names it: app.test_glyphlayout.x11_type1, as on a Debian desktop), the .pfb
// there, which has none. That run repeats the layout's rows of these faces (kerned capitals against
// the OpenType twin): their kerning is found either way.
void TestGlyphLayout::type1FacesFromTheirFiles_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("name"); // the font file's name without its suffix

    QTest::newRow("Nimbus Roman") << testFont("Nimbus Roman") << "NimbusRoman-Regular";
    QTest::newRow("Nimbus Roman [urw] at 120 pt") << testFont("Nimbus Roman [urw]", 120) << "NimbusRoman-Regular";
    QFont p052Italic = testFont("P052 [urw]");
    p052Italic.setStyleName(QStringLiteral("Italic"));
    QTest::newRow("P052 [urw] Italic") << p052Italic << "P052-Italic";
}

void TestGlyphLayout::type1FacesFromTheirFiles()
{
    QFETCH(QFont, font);
    QFETCH(QString, name);

    const QString copies = qEnvironmentVariable("TEST_TYPE1_COPIES");
    const QString expected = copies.isEmpty() ? QStringLiteral("/usr/share/fonts/type1/urw-base35/%1.t1").arg(name)
                                              : QStringLiteral("%1/%2.pfb").arg(copies, name);
    const QString file = toolkitFileOf(fontAt72Dpi(font));
    QCOMPARE(file, expected);
    const QString metrics = QFileInfo(file).path() + QLatin1Char('/') + name + QStringLiteral(".afm");
    QCOMPARE(QFileInfo::exists(metrics), copies.isEmpty());
}

// A Type 1 file's own .afm comes first, before that of another copy of the face: a copy of Nimbus
// Roman's .pfb under a family name of its own (so that the toolkit draws that family from the copy),
// its PostScript name and style kept, is placed unkerned with an .afm beside it that has no kerning
// pairs (hb-shape --features=-kern on the OpenType twin); with none beside it, it takes the kerning of
// the .afm beside the .t1 copy.
void TestGlyphLayout::type1MetricsBesideTheFileFirst_data()
{
    QTest::addColumn<QString>("family"); // as many letters as "Nimbus Roman", which it replaces
    QTest::addColumn<bool>("metricsBeside");
    QTest::addColumn<QString>("shaped");

    QTest::newRow("an .afm without kerning beside the copy")
        << "Roman Copy A" << true << "[34=0+722|55=1+722|34=2+722|53=3+611|34=4+722|51=5+667]";
    QTest::newRow("no .afm beside the copy: the other copy's")
        << "Roman Copy B" << false << "[34=0+594|55=1+602|34=2+668|53=3+558|34=4+722|51=5+667]";
}

void TestGlyphLayout::type1MetricsBesideTheFileFirst()
{
    QFETCH(QString, family);
    QFETCH(bool, metricsBeside);
    QFETCH(QString, shaped);

    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The family and full names stand in the font's clear text, before its encrypted part.
    QFile original(QStringLiteral("/usr/share/fonts/X11/Type1/NimbusRoman-Regular.pfb"));
    QVERIFY(original.open(QIODevice::ReadOnly));
    QByteArray font = original.readAll();
    const int encrypted = font.indexOf("eexec");
    QVERIFY(encrypted > 0 && font.left(encrypted).count("Nimbus Roman") == 2);
    font.replace(0, encrypted, font.left(encrypted).replace("Nimbus Roman", family.toLatin1()));
    const QString copy = dir.filePath(QStringLiteral("NimbusRoman-Regular.pfb"));
    QFile copied(copy);
    QVERIFY(copied.open(QIODevice::WriteOnly) && copied.write(font) == font.size());
    copied.close();
    if (metricsBeside) {
        QFile afm(QStringLiteral("/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.afm"));
        QVERIFY(afm.open(QIODevice::ReadOnly));
        QByteArray metrics = afm.readAll();
        const int from = metrics.indexOf("StartKernData"), to = metrics.indexOf("EndKernData\n");
        QVERIFY(from > 0 && to > from);
        metrics.remove(from, to + int(qstrlen("EndKernData\n")) - from);
        QFile own(dir.filePath(QStringLiteral("NimbusRoman-Regular.afm")));
        QVERIFY(own.open(QIODevice::WriteOnly) && own.write(metrics) == metrics.size());
    }
    const int id = QFontDatabase::addApplicationFont(copy);
    QVERIFY(id >= 0);
    const std::shared_ptr<void> added(nullptr, [id](void *) { QFontDatabase::removeApplicationFont(id); });

    const QFont copyFont = testFont(qPrintable(family));
    QCOMPARE(toolkitFileOf(fontAt72Dpi(copyFont)), copy);
    verifyPlacesAsShaped(copyFont, "AVATAR", false, shaped,
                         {QString::fromLatin1(kNimbusRomanOpenTypeFile), -1, 0, QByteArray()});
}

// Not QTEST_MAIN: it would fix fonts at 96 dpi and hide what the screen (or QT_FONT_DPI) says.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestGlyphLayout test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_glyphlayout.moc"
