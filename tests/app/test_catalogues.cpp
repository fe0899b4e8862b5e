// Translation catalogues and compiled-in resources: the program's twelve catalogues hold and lack
// exactly their entries, every translatable text of the sources is one of the 22 entries or a text of
// the toolkit's catalogues, the UI language choice and its fallbacks, the toolkit's catalogues, and the
// images with their @2x variants.
#include "Catalogues.h"

#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTranslator>
#include <QtTest>

namespace {

// One literal split over two source lines, with no line break in the text; kTwoLine below holds a
// real newline, so the two entries are different source texts.
const char *const kTooLarge = "Cannot save the file since the pattern is larger than the cutting area "
                              "of Morvanta machine. Please reduce the characters or the font size.";
const char *const kTwoLine = "Cannot save the file since the pattern is larger than\n"
                             "the cutting area of Morvanta machine.";

// A context and source text: the pair QTranslator::translate looks an entry up by.
struct Entry {
    const char *context;
    const char *source;
};

// The 22 source texts, numbered for the tables below.
const Entry kEntries[22] = {
    {"MainWindow", "Please enter character(s)."},                 // 0
    {"MainWindow", "Setting"},                                    // 1
    {"MainWindow", "Font"},                                       // 2
    {"MainWindow", "Font style"},                                 // 3
    {"MainWindow", "Size"},                                       // 4
    {"MainWindow", "Character Spacing"},                          // 5
    {"MainWindow", "mm"},                                         // 6
    {"MainWindow", "inch"},                                       // 7
    {"MainWindow", "Preview"},                                    // 8
    {"MainWindow", "Save"},                                       // 9
    {"MainWindow", "Save As"},                                    // 10
    {"MainWindow", "KTD files (*.ktd)"},                          // 11
    {"MainWindow", "Failed to save KTD file."},                   // 12
    {"MainWindow", "The file name contains invalid characters."}, // 13
    {"MainWindow", kTooLarge},                                    // 14
    {"PreviewDialog", "Preview"},                                 // 15
    {"PreviewDialog", "Close"},                                   // 16
    {"PreviewDialog", "mm"},                                      // 17
    {"PreviewDialog", "inch"},                                    // 18
    {"PreviewDialog", kTwoLine},                                  // 19
    {"AboutDialog", "About Morvanta Type Converter"},             // 20
    {"AboutDialog", "Morvanta Type Converter ver.1.0.0"},         // 21
};

// Texts the program takes from the toolkit's own catalogue, which stays installed for the whole run:
// the save dialog's question, asked by the save road about the file it writes.
const Entry kToolkitEntries[] = {
    {"QFileDialog", "%1 already exists.\nDo you want to replace it?"},
};

// absent holds indices into kEntries; every index not listed must be translated in that catalogue.
struct CatalogueCase {
    const char *behaviour;
    const char *code;
    QSet<int> absent; // entries the catalogue must lack; it holds all others
};

// English lists seven absent entries, so 22 - 7 = 15 remain; every catalogue lists 21, the version
// label, as absent.
const CatalogueCase kCatalogueCases[] = {
    {"English holds 15 entries", "en", {0, 3, 5, 12, 13, 20, 21}},
    {"German holds all but the version", "de", {21}},
    {"French holds all but the version", "fr", {21}},
    {"Dutch lacks the units in both contexts", "nl", {6, 7, 17, 18, 21}},
    {"Italian holds all but the version", "it", {21}},
    {"Spanish holds all but the version", "es", {21}},
    {"Russian holds all but the version", "ru", {21}},
    {"Japanese holds all but the version", "ja", {21}},
    {"Portuguese holds all but the version", "pt", {21}},
    {"Simplified Chinese holds all but the version", "zh_s", {21}},
    {"Traditional Chinese holds all but the version", "zh_t", {21}},
    {"Korean lacks mm in both contexts", "ko", {6, 17, 21}},
};

// catalogueFile("de") gives ":/i18n/trans_de.qm", a path into the resources compiled into the
// test.
QString catalogueFile(const QString &code)
{
    return QStringLiteral(":/i18n/trans_") + code + QStringLiteral(".qm");
}

// Translatable texts of a .ui form: (form class, text) for every <string> not marked notr.
QList<QPair<QString, QString>> formTexts(const QString &path)
{
    // A file that cannot be opened contributes no texts rather than failing the scan.
    QList<QPair<QString, QString>> texts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    QDomDocument doc;
    doc.setContent(&file);
    // The <class> child of the form's root names the class the form's texts belong to, the context
    // its texts are compared under.
    const QString context = doc.documentElement().firstChildElement("class").text();
    const QDomNodeList strings = doc.elementsByTagName("string");
    for (int i = 0; i < strings.size(); ++i) {
        const QDomElement string = strings.at(i).toElement();
        // Strings marked notr="true" and empty strings are skipped: neither is checked against the
        // entries.
        if (string.attribute("notr") != "true" && !string.text().isEmpty())
            texts.append({context, string.text()});
    }
    return texts;
}

// The C++ string literal sequence "a" "b" as one text.
QString joinLiterals(const QString &literals)
{
    // Captures the inside of each double-quoted literal, a backslash escaping the next character,
    // so the two literals "a\"b" "c" yield a\"b and c, joined to a\"bc before unescaping.
    static const QRegularExpression literal("\"((?:[^\"\\\\]|\\\\.)*)\"");
    QString text;
    for (auto it = literal.globalMatch(literals); it.hasNext();)
        text += it.next().captured(1);
    text.replace("\\n", "\n").replace("\\\"", "\"").replace("\\\\", "\\");
    return text;
}

// Translatable texts of a source file: tr("...") in the context of the class whose member function
// encloses it, and QCoreApplication::translate("context", "...").
QList<QPair<QString, QString>> sourceTexts(const QString &path)
{
    QList<QPair<QString, QString>> texts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    const QString code = QString::fromUtf8(file.readAll());
    // Matches a member-function definition at the start of a line, Class::name( or Class::~name(,
    // with its return type before it, capturing the class name.
    static const QRegularExpression definition("^[A-Za-z_][\\w\\s\\*&<>:,]*?\\b(\\w+)::~?\\w+\\(",
                                               QRegularExpression::MultilineOption);
    // One or more adjacent literals up to the first comma or closing parenthesis, so any argument
    // after the text is left out of it.
    static const QRegularExpression trCall("\\btr\\(\\s*((?:\"(?:[^\"\\\\]|\\\\.)*\"\\s*)+)[,)]");
    static const QRegularExpression translateCall(
        "\\btranslate\\(\\s*\"([^\"]*)\"\\s*,\\s*((?:\"(?:[^\"\\\\]|\\\\.)*\"\\s*)+)[,)]");
    // Each tr call takes as context the class of the last definition found before it in the file;
    // a call before any definition keeps an empty context, which no entry has, so it fails the
    // check.
    for (auto it = trCall.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch call = it.next();
        QString context;
        for (auto def = definition.globalMatch(code.left(call.capturedStart())); def.hasNext();)
            context = def.next().captured(1);
        texts.append({context, joinLiterals(call.captured(1))});
    }
    // The context of a translate call is its first literal, taken without escapes; the text may
    // again be several adjacent literals.
    for (auto it = translateCall.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch call = it.next();
        texts.append({call.captured(1), joinLiterals(call.captured(2))});
    }
    return texts;
}

} // namespace

class TestCatalogues : public QObject
{
    Q_OBJECT

private slots:
    void catalogueEntriesPresentOrAbsent();
    void englishExceptions();
    void versionLabelUnchangedEverywhere();
    void languagesAreTheCataloguesBuilt();
    void sourceTextsAreCatalogueEntries();
    void uiLanguageChoice();
    void languageChoiceByLocaleName();
    void toolkitCataloguesCompiledIn();
    void toolkitCatalogueForLocaleName();
    void imagesWithDoubleResolutionVariants();
};

void TestCatalogues::catalogueEntriesPresentOrAbsent()
{
    // Each catalogue is loaded on its own, and each of the 22 entries is checked against the
    // case's absent set.
    for (const CatalogueCase &c : kCatalogueCases) {
        QTranslator translator;
        QVERIFY2(translator.load(catalogueFile(c.code)), c.behaviour);
        for (int i = 0; i < 22; ++i) {
            // translate returns an empty string for an entry the catalogue lacks, so emptiness
            // stands for absence here.
            const QString translation = translator.translate(kEntries[i].context, kEntries[i].source);
            const QString what = QStringLiteral("%1: entry %2 (%3 / %4)")
                                     .arg(c.behaviour).arg(i).arg(kEntries[i].context, kEntries[i].source);
            if (c.absent.contains(i))
                QVERIFY2(translation.isEmpty(), qPrintable(what + " must be absent"));
            else
                QVERIFY2(!translation.isEmpty(), qPrintable(what + " must be present"));
        }
    }
}

// Every entry the English catalogue holds must translate to its own source text, with two
// exceptions: entry 1 becomes "Settings", and entry 19 loses its line break to become one line.
void TestCatalogues::englishExceptions()
{
    QTranslator english;
    QVERIFY(english.load(catalogueFile("en")));
    for (int i = 0; i < 22; ++i) {
        const QString translation = english.translate(kEntries[i].context, kEntries[i].source);
        // Absent entries are skipped here; which ones are absent is checked by
        // catalogueEntriesPresentOrAbsent.
        if (translation.isEmpty())
            continue;
        QString expected = QString::fromUtf8(kEntries[i].source);
        if (i == 1)
            expected = "Settings";
        if (i == 19)
            expected = "Cannot save the file since the pattern is larger than the cutting area of "
                       "Morvanta machine.";
        QCOMPARE(translation, expected);
    }
}

void TestCatalogues::versionLabelUnchangedEverywhere()
{
    // Each catalogue is installed in the application and removed before the next, so this loop
    // never has two of them installed at once.
    for (const UiLanguage &language : kUiLanguages) {
        QTranslator translator;
        QVERIFY(translator.load(catalogueFile(language.code)));
        QCoreApplication::installTranslator(&translator);
        // No catalogue holds the version label, so translate falls back to the source text in
        // every language.
        QCOMPARE(QCoreApplication::translate("AboutDialog", "Morvanta Type Converter ver.1.0.0"),
                 QStringLiteral("Morvanta Type Converter ver.1.0.0"));
        QCoreApplication::removeTranslator(&translator);
    }
}

void TestCatalogues::languagesAreTheCataloguesBuilt()
{
    // The build's list of codes lives in app/CMakeLists.txt: it names the .ts files compiled and the
    // catalogues under :/i18n. Both must be the table's twelve, and no .ts file may lie outside it.
    QStringList compiled, sources, names;
    // The expected file names come from kUiLanguages, one .qm and one .ts per code.
    for (const UiLanguage &language : kUiLanguages) {
        compiled << QStringLiteral("trans_%1.qm").arg(language.code);
        sources << QStringLiteral("trans_%1.ts").arg(language.code);
        names << QString::fromLatin1(language.menuName);
    }
    compiled.sort();
    sources.sort();
    // QDir::Name sorts by name like the sorted list, so a catalogue compiled in but missing from
    // the table, or one in the table but not compiled in, makes the lists differ.
    QCOMPARE(QDir(":/i18n").entryList(QDir::Files, QDir::Name), compiled);
    // The same check against the .ts files in the source tree, so a .ts file outside the table
    // also fails.
    QCOMPARE(QDir(APP_SOURCE_DIR "/i18n").entryList({"*.ts"}, QDir::Files, QDir::Name), sources);
    QCOMPARE(compiled.size(), 12);
    // Twelve distinct menu names after removing duplicates: no two languages share a menu label.
    names.removeDuplicates();
    QCOMPARE(names.size(), 12);
}

void TestCatalogues::sourceTextsAreCatalogueEntries()
{
    // Every pair a source text may match: the program's 22 entries and the toolkit texts it uses.
    QSet<QPair<QString, QString>> known;
    for (const Entry &e : kEntries)
        known.insert({e.context, QString::fromUtf8(e.source)});
    for (const Entry &e : kToolkitEntries)
        known.insert({e.context, QString::fromUtf8(e.source)});

    int found = 0;
    // Walks every .cpp, .h and .ui file below the application's source directory, reading forms as
    // XML and code through the regular expressions above.
    QDirIterator it(APP_SOURCE_DIR, {"*.cpp", "*.h", "*.ui"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const auto texts = path.endsWith(".ui") ? formTexts(path) : sourceTexts(path);
        for (const auto &text : texts) {
            ++found;
            QVERIFY2(known.contains(text), qPrintable(QStringLiteral("%1: (%2, %3) is not a catalogue entry")
                                                          .arg(path, text.first, text.second)));
        }
    }
    // The scan itself works: the forms and the main window hold translatable texts.
    QVERIFY(found >= 20);
}

// Each case feeds a list of preferred languages and a locale name to chooseUiCatalogue and loads
// the choice; the returned code and the file the translator loaded must both match.
void TestCatalogues::uiLanguageChoice()
{
    struct Case {
        const char *behaviour;
        QStringList uiLanguages;
        const char *localeName;
        const char *langCode;  // after the load
        const char *catalogue; // the file that loaded
    };
    // Expected results: zh-Hant-TW matches none of the four Traditional tags and gets Simplified;
    // an empty list takes the locale name whole, so the code stays de_DE while trans_de.qm loads,
    // and zh_TW finds no file and gets English.
    const Case cases[] = {
        {"English tag", {"en-US"}, "C", "en", "trans_en.qm"},
        {"only the first preferred language counts", {"de-DE", "fr-FR"}, "C", "de", "trans_de.qm"},
        {"zh-TW is Traditional", {"zh-TW"}, "C", "zh_t", "trans_zh_t.qm"},
        {"zh-HK is Traditional", {"zh-HK"}, "C", "zh_t", "trans_zh_t.qm"},
        {"zh-MO is Traditional", {"zh-MO"}, "C", "zh_t", "trans_zh_t.qm"},
        {"zh-Hant is Traditional", {"zh-Hant"}, "C", "zh_t", "trans_zh_t.qm"},
        {"zh-Hant-TW is none of the four: Simplified", {"zh-Hant-TW"}, "C", "zh_s", "trans_zh_s.qm"},
        {"zh-CN is Simplified", {"zh-CN"}, "C", "zh_s", "trans_zh_s.qm"},
        {"pt-BR is Portuguese", {"pt-BR"}, "C", "pt", "trans_pt.qm"},
        {"Norwegian has no catalogue: English", {"nb"}, "C", "en", "trans_en.qm"},
        {"the C locale: English", {"C"}, "C", "en", "trans_en.qm"},
        {"empty list: the locale name becomes the code", {}, "de_DE", "de_DE", "trans_de.qm"},
        {"empty list, zh_TW is not split at -: English", {}, "zh_TW", "en", "trans_en.qm"},
    };
    for (const Case &c : cases) {
        QTranslator translator;
        // The code returned is the one that loaded, which can differ from the chosen one when its
        // catalogue is missing.
        const QString code = loadUiCatalogue(translator, chooseUiCatalogue(c.uiLanguages, c.localeName));
        QVERIFY2(code == QLatin1String(c.langCode), c.behaviour);
        QVERIFY2(translator.filePath() == QStringLiteral(":/i18n/") + c.catalogue, c.behaviour);
    }
}

void TestCatalogues::languageChoiceByLocaleName()
{
    struct Case {
        const char *behaviour;
        const char *localeName;
        const char *systemLocaleName;
        const char *langCode;
    };
    // The part before the underscore names the catalogue, except for Chinese, where the system
    // locale's territory decides: zh_CN under a zh_TW system gets Traditional, zh_TW under de_DE
    // gets Simplified.
    const Case cases[] = {
        {"first part names the catalogue", "ja_JP", "C", "ja"},
        {"Chinese follows the system: Taiwan", "zh_CN", "zh_TW", "zh_t"},
        {"Chinese follows the system: Hong Kong", "zh_CN", "zh_HK", "zh_t"},
        {"Chinese follows the system: elsewhere Simplified", "zh_TW", "de_DE", "zh_s"},
        {"no catalogue: English", "sv_SE", "C", "en"},
    };
    for (const Case &c : cases) {
        QTranslator translator;
        const QString code =
            loadUiCatalogue(translator, chooseUiCatalogueForLocaleName(c.localeName, c.systemLocaleName));
        QVERIFY2(code == QLatin1String(c.langCode), c.behaviour);
    }
    QTranslator translator;
    // A code with no catalogue falls back to English both in the code returned and in the file
    // loaded.
    QCOMPARE(loadUiCatalogueByCode(translator, "xx"), QStringLiteral("en"));
    QCOMPARE(translator.filePath(), QStringLiteral(":/i18n/trans_en.qm"));
}

void TestCatalogues::toolkitCataloguesCompiledIn()
{
    QStringList metaCatalogues = QDir(":/translations").entryList({"qt_*.qm"}, QDir::Files, QDir::Name);
    // Eleven toolkit catalogues against the program's twelve: there is none for Dutch, and Chinese
    // is named zh_CN and zh_TW rather than zh_s and zh_t.
    QCOMPARE(metaCatalogues, QStringList({"qt_de.qm", "qt_en.qm", "qt_es.qm", "qt_fr.qm", "qt_it.qm",
                                          "qt_ja.qm", "qt_ko.qm", "qt_pt.qm", "qt_ru.qm", "qt_zh_CN.qm",
                                          "qt_zh_TW.qm"}));
    for (const QString &name : metaCatalogues) {
        // A meta catalogue loads only when every module catalogue it names is beside it.
        QTranslator translator;
        QVERIFY2(translator.load(":/translations/" + name), qPrintable(name));
        // The English one is empty by design: the toolkit's texts are English already.
        QCOMPARE(translator.isEmpty(), name == "qt_en.qm");
        // Every other one translates the toolkit's texts that the program asks for.
        for (const Entry &e : kToolkitEntries)
            QVERIFY2(name == "qt_en.qm" || !translator.translate(e.context, e.source).isEmpty(),
                     qPrintable(QStringLiteral("%1: %2").arg(name, e.source)));
    }
}

void TestCatalogues::toolkitCatalogueForLocaleName()
{
    struct Case {
        const char *behaviour;
        const char *localeName;
        const char *catalogue; // empty: nothing loads
        const char *cancel;    // the standard Cancel button's text; null: not checked
    };
    const Case cases[] = {
        {"German", "de_DE", "qt_de.qm", "Abbrechen"},
        {"English", "en_US", "qt_en.qm", "Cancel"},
        {"an encoding suffix is cut away", "en_US.UTF-8", "qt_en.qm", "Cancel"},
        {"Simplified Chinese", "zh_CN", "qt_zh_CN.qm", "\u53d6\u6d88"},
        {"Taiwan", "zh_TW", "qt_zh_TW.qm", "\u53d6\u6d88"},
        {"Hong Kong falls back to Taiwan", "zh_HK", "qt_zh_TW.qm", "\u53d6\u6d88"},
        {"Macau falls back to Taiwan", "zh_MO", "qt_zh_TW.qm", "\u53d6\u6d88"},
        {"the fallback is case-sensitive", "zh_hk", "", "Cancel"},
        // The Portuguese catalogue predates the standard-button texts of this toolkit version.
        {"Brazilian Portuguese finds the Portuguese one", "pt_BR", "qt_pt.qm", nullptr},
        {"no Dutch toolkit catalogue", "nl_NL", "", "Cancel"},
        {"any text is taken as it stands", "not a locale", "", "Cancel"},
    };
    for (const Case &c : cases) {
        QTranslator translator;
        const bool loaded = loadToolkitCatalogue(translator, c.localeName);
        // An empty catalogue name in the table means nothing must load; its first character tells
        // which.
        QVERIFY2(loaded == (*c.catalogue != '\0'), c.behaviour);
        // A translator that loaded nothing has an empty file path.
        const QString expected = loaded ? QStringLiteral(":/translations/") + c.catalogue : QString();
        QVERIFY2(translator.filePath() == expected, c.behaviour);
        // A loaded catalogue must hold translations, except the English one, which is empty.
        QVERIFY2(!loaded || !translator.isEmpty() || QString(c.localeName).startsWith("en"), c.behaviour);
        if (!c.cancel)
            continue;
        // The button box is built with the translator installed, and the translator is removed
        // before the comparison, so no later case sees it.
        QCoreApplication::installTranslator(&translator);
        const QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        const QString cancel = buttons.button(QDialogButtonBox::Cancel)->text();
        QCoreApplication::removeTranslator(&translator);
        QVERIFY2(cancel == QString::fromUtf8(c.cancel), c.behaviour);
    }
}

void TestCatalogues::imagesWithDoubleResolutionVariants()
{
    struct Case {
        const char *name;
        QSize size;
    };
    const Case cases[] = {
        {"ic_size", {20, 20}},
        {"About_icon_mac", {64, 64}},
        {"logo_quorvel", {108, 24}},
    };
    // Each image must exist both plain and as its @2x variant at exactly twice the size, such as
    // 108 by 24 and 216 by 48 for the logo.
    for (const Case &c : cases) {
        const QString base = QStringLiteral(":/img/") + c.name;
        const QImage normal(base + ".png");
        const QImage doubled(base + "@2x.png");
        QCOMPARE(normal.size(), c.size);
        QCOMPARE(doubled.size(), c.size * 2);
        QVERIFY(normal.hasAlphaChannel() && doubled.hasAlphaChannel());
        // Only the plain image's depth is checked; both must have an alpha channel.
        QCOMPARE(normal.depth(), 32);
    }
}

// QTEST_MAIN creates the application object and runs each private slot in declaration order.
QTEST_MAIN(TestCatalogues)
#include "test_catalogues.moc"
