// Glyph faces: FreeType faces of the toolkit's font files, their shaper and their unhinted outlines.
#include "GlyphFace.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QVector>
#include <QtGui/private/qfontengine_p.h>
#include <QtGui/private/qrawfont_p.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <fontconfig/fontconfig.h>
#include <hb-ft.h>

#include <sys/stat.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace {

// What tells a font file from another of the same name: a file replaced by rename is another file; one
// written over in place has another size or time.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modified = 0; // nanoseconds

    bool operator==(const FileIdentity &o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size
            && modified == o.modified;
    }
};

FileIdentity identityOf(const QByteArray &file)
{
    struct stat st;
    if (stat(file.constData(), &st) != 0)
        return {};
    return {true, st.st_dev, st.st_ino, st.st_size, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

} // namespace

struct GlyphFace::OpenFace {
    QByteArray file;
    int index = 0;
    FileIdentity identity; // of the file when its bytes were read
    QByteArray bytes;      // the file's bytes, all that FreeType reads of it (a Type 1 face's .afm aside)
    FT_Face ft = nullptr;
    hb_font_t *shaper = nullptr;
    QHash<quint64, QPainterPath> outlines; // by pixel size (high word) and glyph (low word)

    ~OpenFace()
    {
        if (shaper)
            hb_font_destroy(shaper); // drops its own reference to the face
        if (ft)
            FT_Done_Face(ft);
    }
};

namespace {

// Faces kept open: a font list offers a handful at a time.
const size_t kOpenFaces = 8;
// Outlines kept per face before its cache starts anew.
const int kCachedOutlines = 4096;

// One FreeType library for the run (GUI thread only), never released.
FT_Library library()
{
    static FT_Library lib = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (FT_Init_FreeType(&lib) != 0)
            lib = nullptr;
    }
    return lib;
}

// The metrics file beside a Type 1 font file (name.afm), empty when there is none.
QByteArray metricsBeside(const QByteArray &file)
{
    const QFileInfo info(QFile::decodeName(file));
    const QString base = info.path() + QLatin1Char('/') + info.completeBaseName();
    for (const char *suffix : {".afm", ".AFM"}) {
        const QString metrics = base + QLatin1String(suffix);
        if (QFileInfo::exists(metrics))
            return QFile::encodeName(metrics);
    }
    return QByteArray();
}

// The first value of each object of asked (strings) for every face that fontconfig lists with the
// string values of having, in fontconfig's order; an absent value is empty. Asks fontconfig's lists
// in memory, never the font folders.
QVector<QVector<QByteArray>> facesListed(std::initializer_list<std::pair<const char *, QByteArray>> having,
                                         std::initializer_list<const char *> asked)
{
    QVector<QVector<QByteArray>> faces;
    const std::unique_ptr<FcPattern, void (*)(FcPattern *)> pattern(FcPatternCreate(), FcPatternDestroy);
    const std::unique_ptr<FcObjectSet, void (*)(FcObjectSet *)> objects(FcObjectSetCreate(), FcObjectSetDestroy);
    if (!pattern || !objects)
        return faces;
    for (const auto &value : having) {
        const auto *text = reinterpret_cast<const FcChar8 *>(value.second.constData());
        if (!FcPatternAddString(pattern.get(), value.first, text))
            return faces;
    }
    for (const char *object : asked)
        if (!FcObjectSetAdd(objects.get(), object))
            return faces;
    const std::unique_ptr<FcFontSet, void (*)(FcFontSet *)> listed(FcFontList(nullptr, pattern.get(), objects.get()),
                                                                  FcFontSetDestroy);
    for (int f = 0; listed && f < listed->nfont; ++f) {
        QVector<QByteArray> face;
        for (const char *object : asked) {
            FcChar8 *value = nullptr;
            FcPatternGetString(listed->fonts[f], object, 0, &value);
            face.append(QByteArray(reinterpret_cast<const char *>(value)));
        }
        faces.append(face);
    }
    return faces;
}

// The files of the other copies of the face in file that fontconfig lists, in its order: Type 1 files
// of the PostScript name and style that fontconfig gives the file itself. fonts-urw-base35 installs
// each font twice, once with its .afm beside it and once (in /usr/share/fonts/X11/Type1) without; the
// toolkit may take either. A file that fontconfig does not know or name has no copies to find.
QVector<QByteArray> otherCopiesOf(const QByteArray &file)
{
    QVector<QByteArray> copies;
    const QVector<QVector<QByteArray>> self = facesListed({{FC_FILE, file}}, {FC_POSTSCRIPT_NAME, FC_STYLE});
    if (self.isEmpty() || self[0][0].isEmpty() || self[0][1].isEmpty())
        return copies;
    for (const QVector<QByteArray> &copy :
         facesListed({{FC_POSTSCRIPT_NAME, self[0][0]}, {FC_STYLE, self[0][1]}, {FC_FONTFORMAT, "Type 1"}}, {FC_FILE}))
        if (copy[0] != file)
            copies.append(copy[0]);
    return copies;
}

// A Type 1 face keeps its kerning in a metrics file: the one beside it (name.afm), else the one beside
// the first other copy of the face that has one. Without any, the face has no kerning.
void attachMetrics(FT_Face ft, const QByteArray &file)
{
    QByteArray metrics = metricsBeside(file);
    if (metrics.isEmpty()) {
        for (const QByteArray &copy : otherCopiesOf(file)) {
            metrics = metricsBeside(copy);
            if (!metrics.isEmpty())
                break;
        }
    }
    if (!metrics.isEmpty())
        FT_Attach_File(ft, metrics.constData());
}

std::shared_ptr<GlyphFace::OpenFace> openFace(const QByteArray &file, int index)
{
    static std::vector<std::shared_ptr<GlyphFace::OpenFace>> recent; // the latest used first
    const FileIdentity identity = identityOf(file);
    for (size_t k = 0; k < recent.size(); ++k) {
        // A file that went away leaves its face as it was; a changed one is opened anew.
        const bool same = recent[k]->file == file && recent[k]->index == index;
        if (same && (!identity.exists || recent[k]->identity == identity)) {
            std::shared_ptr<GlyphFace::OpenFace> found = recent[k];
            recent.erase(recent.begin() + long(k));
            recent.insert(recent.begin(), found);
            return found;
        }
    }
    FT_Library lib = library();
    if (!lib || !identity.exists)
        return nullptr;
    auto face = std::make_shared<GlyphFace::OpenFace>();
    face->file = file;
    face->index = index;
    face->identity = identity;
    // Another face of the same file (a collection, a variable font) has read its bytes already.
    for (const std::shared_ptr<GlyphFace::OpenFace> &open : recent)
        if (open->file == file && open->identity == identity)
            face->bytes = open->bytes;
    if (face->bytes.isEmpty()) {
        QFile in(QFile::decodeName(file));
        if (!in.open(QIODevice::ReadOnly))
            return nullptr;
        face->bytes = in.readAll();
    }
    // The index holds the named instance of a variable font in its high half, as FreeType reads it.
    if (FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte *>(face->bytes.constData()), FT_Long(face->bytes.size()),
                           index, &face->ft)
        != 0) {
        face->ft = nullptr;
        return nullptr;
    }
    // A bitmap face has no outlines to cut.
    if (!FT_IS_SCALABLE(face->ft) || face->ft->units_per_EM == 0)
        return nullptr;
    if (!FT_IS_SFNT(face->ft))
        attachMetrics(face->ft, file);
    // One pixel per font unit: unhinted outlines and advances come in 1/64 font unit, exact.
    if (FT_Set_Char_Size(face->ft, 0, FT_F26Dot6(face->ft->units_per_EM) << 6, 72, 72) != 0)
        return nullptr;
    if (FT_IS_SFNT(face->ft)) {
        // HarfBuzz's own reading of the face's tables, which FreeType hands over: the places hb-shape
        // gives for the file (an anchor on a contour point stays at its coordinates, as unhinted).
        hb_face_t *tables = hb_ft_face_create_referenced(face->ft);
        face->shaper = hb_font_create(tables);
        hb_face_destroy(tables); // the font keeps it
        const int shapingUnits = int(face->ft->units_per_EM) * 64;
        hb_font_set_scale(face->shaper, shapingUnits, shapingUnits);
        // FreeType counts the named instances from 1 in the index's high half, HarfBuzz from 0.
        if ((index >> 16) > 0)
            hb_font_set_var_named_instance(face->shaper, unsigned(index >> 16) - 1);
    } else {
        // No tables (Type 1): FreeType answers for the character map, the advances and the kerning.
        face->shaper = hb_ft_font_create_referenced(face->ft);
        hb_ft_font_set_load_flags(face->shaper, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    }
    // The face it was before the file changed is not handed out again.
    for (size_t k = recent.size(); k-- > 0;)
        if (recent[k]->file == file && recent[k]->index == index)
            recent.erase(recent.begin() + long(k));
    recent.insert(recent.begin(), face);
    if (recent.size() > kOpenFaces)
        recent.pop_back();
    return face;
}

QPointF middle(const QPointF &a, const QPointF &b)
{
    return (a + b) / 2;
}

// A quadratic segment from p0 through control q to p3, as the cubic that draws it.
void quadTo(QPainterPath &path, const QPointF &p0, const QPointF &q, const QPointF &p3)
{
    path.cubicTo((2 * q + p0) / 3, (2 * q + p3) / 3, p3);
}

// FreeType's outline (points in 26.6, y up) as a painter path in pixels with y down, each point scaled
// by scale (16.16) to 1/64 pixel. On-curve points, quadratic control points (with the on-curve point
// between two of them implied) and pairs of cubic control points, as FreeType defines them.
//
// The walk is our own, not FT_Outline_Decompose, for the implied on-curve points: the toolkit scales
// every point of the outline to 1/64 pixel first and puts the implied point exactly halfway between
// two scaled control points (a multiple of 1/128 pixel). FreeType's decomposition takes the middle of
// the points it is given, in whole 26.6 units: of the unscaled points, the middle then rounded once
// more by the scaling; of scaled points, the middle truncated to 1/64 pixel. Either way 84 of the 161
// recorded paths of ordinary text would move, 1647 coordinates by up to 1/128 pixel.
QPainterPath pathOfOutline(const FT_Outline &outline, FT_Fixed scale)
{
    QPainterPath path;
    const auto at = [&](int k) {
        return QPointF(FT_MulFix(outline.points[k].x, scale) / 64.0, -FT_MulFix(outline.points[k].y, scale) / 64.0);
    };
    const auto tag = [&](int k) { return FT_CURVE_TAG(outline.tags[k]); };
    int first = 0;
    for (int c = 0; c < outline.n_contours; first = outline.contours[c] + 1, ++c) {
        const int last = outline.contours[c];
        if (last < first || last >= outline.n_points)
            continue; // not a contour
        int from = first;
        int to = last;
        QPointF start;
        if (tag(first) == FT_CURVE_TAG_ON) {
            start = at(first);
            from = first + 1;
        } else if (tag(first) == FT_CURVE_TAG_CONIC && tag(last) == FT_CURVE_TAG_ON) {
            start = at(last); // the contour starts at its last point, its first is a control point
            to = last - 1;
        } else if (tag(first) == FT_CURVE_TAG_CONIC && tag(last) == FT_CURVE_TAG_CONIC) {
            start = middle(at(first), at(last));
        } else {
            continue; // a cubic control point cannot begin a contour
        }
        path.moveTo(start);
        QPointF current = start;
        QPointF control[2];
        int pending = 0;      // control points waiting for their segment's end
        bool cubic = false;   // whether they are cubic ones
        bool broken = false;
        for (int k = from; k <= to && !broken; ++k) {
            const QPointF p = at(k);
            switch (tag(k)) {
            case FT_CURVE_TAG_ON:
                if (pending == 0)
                    path.lineTo(p);
                else if (!cubic)
                    quadTo(path, current, control[0], p);
                else if (pending == 2)
                    path.cubicTo(control[0], control[1], p);
                else
                    broken = true;
                pending = 0;
                current = p;
                break;
            case FT_CURVE_TAG_CONIC:
                if (pending == 1 && !cubic) {
                    const QPointF implied = middle(control[0], p);
                    quadTo(path, current, control[0], implied);
                    current = implied;
                } else if (pending != 0) {
                    broken = true;
                }
                control[0] = p;
                pending = 1;
                cubic = false;
                break;
            default: // cubic
                if ((pending != 0 && !cubic) || pending == 2)
                    broken = true;
                else
                    control[pending++] = p;
                cubic = true;
                break;
            }
        }
        if (broken)
            continue; // what was drawn of it stays, and the later contours are drawn
        if (pending == 0)
            path.closeSubpath();
        else if (!cubic)
            quadTo(path, current, control[0], start);
        else if (pending == 2)
            path.cubicTo(control[0], control[1], start);
    }
    return path;
}

} // namespace

GlyphFace GlyphFace::of(const QFont &font)
{
    GlyphFace glyphFace;
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return glyphFace;
    // The file and face index of the face the toolkit's font engine draws with.
    const QFontEngine *engine = QRawFontPrivate::get(raw)->fontEngine;
    if (!engine)
        return glyphFace;
    const QFontEngine::FaceId id = engine->faceId();
    if (id.filename.isEmpty())
        return glyphFace;
    glyphFace.face = openFace(id.filename, id.index);
    glyphFace.size = qRound(raw.pixelSize());
    if (glyphFace.size <= 0)
        glyphFace.face.reset();
    return glyphFace;
}

hb_font_t *GlyphFace::shaper() const
{
    return face ? face->shaper : nullptr;
}

double GlyphFace::pixelsPerFontUnit() const
{
    return face ? size / double(face->ft->units_per_EM) : 0;
}

QPainterPath GlyphFace::outline(quint32 glyph) const
{
    if (!face)
        return QPainterPath();
    const quint64 key = (quint64(quint32(size)) << 32) | glyph;
    const auto cached = face->outlines.constFind(key);
    if (cached != face->outlines.constEnd())
        return *cached;

    QPainterPath path;
    FT_Face ft = face->ft;
    if (FT_Load_Glyph(ft, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0
        && ft->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        // From one pixel per font unit to the pixel size, in 16.16.
        const FT_Fixed scale = FT_MulDiv(FT_Long(size) << 6, 1 << 10, ft->units_per_EM);
        path = pathOfOutline(ft->glyph->outline, scale);
    }
    if (face->outlines.size() >= kCachedOutlines)
        face->outlines.clear();
    face->outlines.insert(key, path);
    return path;
}
