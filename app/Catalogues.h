// Translation catalogues: which of the program's own catalogues (":/i18n/trans_<code>.qm") serves a
// user, and which of the toolkit's catalogues (":/translations/qt_<locale>.qm") serves a locale name.
//
// The program's catalogue is chosen from the system's preferred UI languages and is installed only while
// texts are fetched; the toolkit's catalogue follows the locale name and stays installed for the whole
// run. Every load uses the translator's own name fallback (name + ".qm", the name alone, then the name
// cut before its last "_" or "." and so on), so a code without a catalogue of its own can still find
// a shorter one; a load of the program's catalogue that finds nothing falls back to English.
#pragma once

#include <QString>
#include <QStringList>

class QTranslator;

// A language of the program: its code, which names the catalogue "trans_" + code, and its name in
// the Language menu (not translated).
struct UiLanguage {
    const char *code;
    const char *menuName;
};

// The program's languages in the order of the Language menu. The build's own list of codes
// (APP_LANG_CODES in app/CMakeLists.txt, which compiles i18n/trans_<code>.ts into the resources) must
// name the same twelve; test_catalogues holds the two together.
extern const UiLanguage kUiLanguages[12];

// A catalogue to try and the language code that goes with it when it loads.
struct UiCatalogueChoice {
    QString catalogue; // "trans_" + code, without folder or suffix
    QString langCode;
};

// The choice from the preferred UI languages (tags such as "en-US", "zh-Hant"; the first counts), or,
// when that list is empty, from the locale name: the first part before "-" names the catalogue, and
// Chinese is Traditional exactly for zh-TW, zh-HK, zh-MO and zh-Hant, Simplified otherwise.
UiCatalogueChoice chooseUiCatalogue(const QStringList &uiLanguages, const QString &localeName);

// The choice from a locale name such as "de_DE": its first part before "_" names the catalogue; for
// Chinese the system's locale name decides (zh_TW, zh_HK and zh_MO are Traditional).
UiCatalogueChoice chooseUiCatalogueForLocaleName(const QString &localeName,
                                                 const QString &systemLocaleName);

// Loads the choice into translator from ":/i18n", or "trans_en" when it does not load; answers the
// language code that now holds ("en" after the fallback).
QString loadUiCatalogue(QTranslator &translator, const UiCatalogueChoice &choice);

// Loads "trans_" + code from ":/i18n", falling back to "trans_en"; answers the code that holds.
QString loadUiCatalogueByCode(QTranslator &translator, const QString &code);

// Loads the toolkit's catalogue "qt_" + localeName from ":/translations"; when that finds nothing and the
// name is exactly zh_TW, zh_HK or zh_MO, "qt_zh_TW". Answers whether a catalogue was loaded; on false
// the translator stays empty.
bool loadToolkitCatalogue(QTranslator &translator, const QString &localeName);
