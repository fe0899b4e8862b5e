// Glyph faces: the FreeType faces of the font files that fonts name, their shaper and their unhinted
// outlines.
#include "GlyphFace.h"

#include "FontFace.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QVector>

// The toolkit's private font engine, which names the file and face it draws a font with. Qt keeps no
// promise for it from one release to another (Debian pins the header to one patch level): the code
// reads QRawFontPrivate::fontEngine, QFontEngine::faceId (whose index holds the named instance in its
// high half) and QFontEngine::glyphCount as Qt 5.15.8 has them.
#if QT_VERSION != QT_VERSION_CHECK(5, 15, 8)
#error "GlyphFace reads the private font engine of Qt 5.15.8: check it against this Qt before changing the version here"
#endif
#include <QtGui/private/qfontengine_p.h>
#include <QtGui/private/qrawfont_p.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include <fontconfig/fontconfig.h>
#include <fontconfig/fcfreetype.h>
#include <hb-ft.h>

#include <sys/stat.h>

#include <cstdint>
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
    bool described = false;                // whether fontconfig has read its names from the bytes:
    QByteArrayList families;               // its family names
    QByteArrayList styles;                 // and style names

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

// A face as fontconfig lists it: its file and index there, its family and style names (in every
// language the font gives them) and the PostScript name that fontconfig gives it.
struct ListedFace {
    QByteArray file;
    int index = 0;
    QByteArrayList families;
    QByteArrayList styles;
    QByteArray postscriptName;
};

QByteArrayList stringsOf(const FcPattern *pattern, const char *object)
{
    QByteArrayList values;
    FcChar8 *text = nullptr;
    for (int k = 0; FcPatternGetString(pattern, object, k, &text) == FcResultMatch; ++k)
        values.append(reinterpret_cast<const char *>(text));
    return values;
}

ListedFace listedFaceOf(const FcPattern *pattern)
{
    ListedFace face;
    face.file = stringsOf(pattern, FC_FILE).value(0);
    FcPatternGetInteger(pattern, FC_INDEX, 0, &face.index);
    face.families = stringsOf(pattern, FC_FAMILY);
    face.styles = stringsOf(pattern, FC_STYLE);
    face.postscriptName = stringsOf(pattern, FC_POSTSCRIPT_NAME).value(0);
    return face;
}

using PatternPointer = std::unique_ptr<FcPattern, void (*)(FcPattern *)>;

PatternPointer newPattern()
{
    return PatternPointer(FcPatternCreate(), FcPatternDestroy);
}

void addString(FcPattern *pattern, const char *object, const QByteArray &value)
{
    FcPatternAddString(pattern, object, reinterpret_cast<const FcChar8 *>(value.constData()));
}

// The faces fontconfig lists with the values of request, in its order. Asks fontconfig's lists in
// memory, never the font folders.
QVector<ListedFace> facesListed(const FcPattern *request)
{
    QVector<ListedFace> faces;
    const std::unique_ptr<FcObjectSet, void (*)(FcObjectSet *)> objects(
        FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_STYLE, FC_POSTSCRIPT_NAME, nullptr), FcObjectSetDestroy);
    if (!objects)
        return faces;
    const std::unique_ptr<FcFontSet, void (*)(FcFontSet *)> listed(
        FcFontList(nullptr, const_cast<FcPattern *>(request), objects.get()), FcFontSetDestroy);
    for (int f = 0; listed && f < listed->nfont; ++f)
        faces.append(listedFaceOf(listed->fonts[f]));
    return faces;
}

// The face fontconfig matches to request (its substitutions and aliases applied); none (an empty file)
// when it has none.
ListedFace faceMatched(FcPattern *request)
{
    FcConfigSubstitute(nullptr, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    FcResult result = FcResultNoMatch;
    const PatternPointer match(FcFontMatch(nullptr, request, &result), FcPatternDestroy);
    return match ? listedFaceOf(match.get()) : ListedFace();
}

// The files of the other copies of the face in file that fontconfig lists, in its order: Type 1 files
// of the PostScript name and style that fontconfig gives the file itself. fonts-urw-base35 installs
// each font twice, once with its .afm beside it and once (in /usr/share/fonts/X11/Type1) without; the
// toolkit may take either. A file that fontconfig does not know or name has no copies to find.
QVector<QByteArray> otherCopiesOf(const QByteArray &file)
{
    QVector<QByteArray> copies;
    const PatternPointer ofFile = newPattern();
    if (!ofFile)
        return copies;
    addString(ofFile.get(), FC_FILE, file);
    const QVector<ListedFace> self = facesListed(ofFile.get());
    const PatternPointer copy = newPattern();
    if (self.isEmpty() || self[0].postscriptName.isEmpty() || self[0].styles.isEmpty() || !copy)
        return copies;
    addString(copy.get(), FC_POSTSCRIPT_NAME, self[0].postscriptName);
    addString(copy.get(), FC_STYLE, self[0].styles[0]);
    addString(copy.get(), FC_FONTFORMAT, "Type 1");
    for (const ListedFace &face : facesListed(copy.get()))
        if (face.file != file)
            copies.append(face.file);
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

// Sets a variable font's face to its named instance (counted from 1) on every axis. FreeType 2.12 reads
// an instance's coordinates without their sign when it opens it (a slant of -10 becomes 65526, which
// the axis clamps to 0: Inter's Italic instance comes out upright): they are 16.16 values of 32 bits,
// and are set again with their sign.
bool setNamedInstance(FT_Face ft, int instance)
{
    FT_MM_Var *variation = nullptr;
    if (FT_Get_MM_Var(ft, &variation) != 0)
        return false;
    bool set = instance <= int(variation->num_namedstyles);
    if (set) {
        std::vector<FT_Fixed> coordinates(variation->num_axis);
        for (FT_UInt a = 0; a < variation->num_axis; ++a)
            coordinates[a] = FT_Fixed(int32_t(uint32_t(variation->namedstyle[instance - 1].coords[a])));
        set = FT_Set_Var_Design_Coordinates(ft, variation->num_axis, coordinates.data()) == 0;
    }
    FT_Done_MM_Var(library(), variation);
    return set;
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
    if ((index >> 16) > 0 && !setNamedInstance(face->ft, index >> 16))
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

// The font's weight on fontconfig's scale, from the toolkit's (0 to 99), as the two stand for the
// OpenType weights 100 (thin) to 900 (black).
double fontconfigWeight(int weight)
{
    static const int kToolkitWeights[] = {QFont::Thin,   QFont::ExtraLight, QFont::Light,
                                          QFont::Normal, QFont::Medium,     QFont::DemiBold,
                                          QFont::Bold,   QFont::ExtraBold,  QFont::Black};
    int step = 0;
    while (step + 1 < int(std::size(kToolkitWeights)) && weight >= kToolkitWeights[step + 1])
        ++step;
    return FcWeightFromOpenTypeDouble(100.0 * (step + 1));
}

int fontconfigSlant(QFont::Style style)
{
    switch (style) {
    case QFont::StyleItalic:
        return FC_SLANT_ITALIC;
    case QFont::StyleOblique:
        return FC_SLANT_OBLIQUE;
    default:
        return FC_SLANT_ROMAN;
    }
}

// fontconfig's name of one of the toolkit's generic families, which have no faces of their own (their
// face is the one fontconfig answers for that name); empty for any other family.
QByteArray genericFamily(const QString &family)
{
    if (family == QLatin1String("Sans Serif"))
        return "sans-serif";
    if (family == QLatin1String("Serif"))
        return "serif";
    if (family == QLatin1String("Monospace"))
        return "monospace";
    return QByteArray();
}

bool isOneOf(const QByteArray &file, int index, const QVector<ListedFace> &faces)
{
    for (const ListedFace &face : faces)
        if (face.file == file && face.index == index)
            return true;
    return false;
}

// The faces a font names, as fontconfig has them: where the toolkit's face is one of accepted, it is
// cut; else the first of candidates that its file still holds.
struct NamedFaces {
    QVector<ListedFace> accepted;
    QVector<ListedFace> candidates;
};

NamedFaces facesNamedBy(const QFont &font)
{
    NamedFaces named;
    const FamilyName family = splitFamilyName(font.family());
    const PatternPointer ofFamily = newPattern();
    if (!ofFamily)
        return named;
    addString(ofFamily.get(), FC_FAMILY, family.family.toUtf8());
    if (!family.foundry.isEmpty())
        addString(ofFamily.get(), FC_FOUNDRY, family.foundry.toUtf8());
    const QVector<ListedFace> faces = facesListed(ofFamily.get());
    const auto request = [&](const QByteArray &name) {
        PatternPointer pattern = newPattern();
        if (pattern) {
            addString(pattern.get(), FC_FAMILY, name);
            FcPatternAddDouble(pattern.get(), FC_WEIGHT, fontconfigWeight(font.weight()));
            FcPatternAddInteger(pattern.get(), FC_SLANT, fontconfigSlant(font.style()));
        }
        return pattern;
    };
    if (faces.isEmpty()) {
        // A family that fontconfig lists no face of: one of the generic families, or none to cut.
        const QByteArray generic = genericFamily(font.family());
        const PatternPointer answered = request(generic);
        const ListedFace matched = !generic.isEmpty() && answered ? faceMatched(answered.get()) : ListedFace();
        if (!matched.file.isEmpty())
            named.candidates.append(matched);
    } else if (!font.styleName().isEmpty()) {
        // The style that the name names, in any of the files that name it.
        addString(ofFamily.get(), FC_STYLE, font.styleName().toUtf8());
        named.accepted = named.candidates = facesListed(ofFamily.get());
    } else {
        // The face that weight and slant reach: the toolkit's among the family's, else fontconfig's.
        named.accepted = faces;
        const PatternPointer inFamily = request(family.family.toUtf8());
        if (inFamily && !family.foundry.isEmpty())
            addString(inFamily.get(), FC_FOUNDRY, family.foundry.toUtf8());
        const ListedFace matched = inFamily ? faceMatched(inFamily.get()) : ListedFace();
        if (isOneOf(matched.file, matched.index, faces))
            named.candidates.append(matched);
    }
    return named;
}

// Whether the open face is the one the toolkit draws with: the same units per em and number of glyphs,
// and the same header table where the face has one (a Type 1 face has none). The toolkit reads its
// file through a mapping: its table is asked for only when the face's own bytes hold one, so that the
// file has it too (a table beyond the end of a file cut short would end the program).
bool isToolkitsOwn(const GlyphFace::OpenFace &face, const QRawFont &raw, const QFontEngine &engine)
{
    if (qRound(raw.unitsPerEm()) != int(face.ft->units_per_EM) || engine.glyphCount() != int(face.ft->num_glyphs))
        return false;
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face.ft, TTAG_head, 0, nullptr, &length) != 0)
        return !FT_IS_SFNT(face.ft);
    QByteArray head(int(length), Qt::Uninitialized);
    return FT_Load_Sfnt_Table(face.ft, TTAG_head, 0, reinterpret_cast<FT_Byte *>(head.data()), &length) == 0
        && raw.fontTable("head") == head;
}

bool shareOne(const QByteArrayList &a, const QByteArrayList &b)
{
    for (const QByteArray &value : a)
        if (b.contains(value))
            return true;
    return false;
}

// Whether the open face is the face fontconfig lists: fontconfig's reading of its bytes gives it a family
// and a style (where the listing has one) of the listed face's (a file replaced since fontconfig read it
// holds another face). The bytes are read once.
bool holdsListedFace(GlyphFace::OpenFace &face, const ListedFace &listed)
{
    if (!face.described) {
        face.described = true;
        FT_Face probe = nullptr; // a face of its own: the query selects character maps
        if (FT_New_Memory_Face(library(), reinterpret_cast<const FT_Byte *>(face.bytes.constData()),
                               FT_Long(face.bytes.size()), face.index, &probe)
            == 0) {
            const auto *file = reinterpret_cast<const FcChar8 *>(face.file.constData());
            const PatternPointer read(FcFreeTypeQueryFace(probe, file, unsigned(face.index), nullptr), FcPatternDestroy);
            FT_Done_Face(probe);
            if (read) {
                face.families = stringsOf(read.get(), FC_FAMILY);
                face.styles = stringsOf(read.get(), FC_STYLE);
            }
        }
    }
    return shareOne(face.families, listed.families)
        && (listed.styles.isEmpty() || shareOne(face.styles, listed.styles));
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
    if (!raw.isValid() || qRound(raw.pixelSize()) <= 0)
        return glyphFace;
    const NamedFaces named = facesNamedBy(font);
    // The toolkit's face, read through its private engine only in the Qt whose header this is.
    const QFontEngine *engine =
        qstrcmp(qVersion(), QT_VERSION_STR) == 0 ? QRawFontPrivate::get(raw)->fontEngine : nullptr;
    if (engine) {
        const QFontEngine::FaceId id = engine->faceId();
        if (isOneOf(id.filename, id.index, named.accepted)) {
            std::shared_ptr<OpenFace> face = openFace(id.filename, id.index);
            if (face && isToolkitsOwn(*face, raw, *engine))
                glyphFace.face = face;
        }
    }
    for (int k = 0; !glyphFace.face && k < named.candidates.size(); ++k) {
        std::shared_ptr<OpenFace> face = openFace(named.candidates[k].file, named.candidates[k].index);
        if (face && holdsListedFace(*face, named.candidates[k]))
            glyphFace.face = face;
    }
    if (glyphFace.face)
        glyphFace.size = qRound(raw.pixelSize());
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
