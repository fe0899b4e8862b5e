// Translation catalogues: the program's languages, the choice of its catalogue and the loads with their
// fallbacks.
#include "Catalogues.h"

#include <QTranslator>

const UiLanguage kUiLanguages[12] = {
    {"en", "English"},
    {"de", "German"},
    {"fr", "French"},
    {"nl", "Dutch"},
    {"it", "Italian"},
    {"es", "Spanish"},
    {"ru", "Russian"},
    {"ja", "Japanese"},
    {"pt", "Portuguese"},
    {"zh_s", "Simplified Chinese"},
    {"zh_t", "Traditional Chinese"},
    {"ko", "Korean"},
};

namespace {

const QString kProgramFolder = QStringLiteral(":/i18n");
const QString kToolkitFolder = QStringLiteral(":/translations");

UiCatalogueChoice choiceFor(const QString &code)
{
    // The code is not checked against kUiLanguages; an unknown one such as "xx" gives "trans_xx",
    // which then fails to load and falls back to English.
    return {QStringLiteral("trans_") + code, code};
}

} // namespace

UiCatalogueChoice chooseUiCatalogue(const QStringList &uiLanguages, const QString &localeName)
{
    const QString uiLanguage = uiLanguages.isEmpty() ? localeName : uiLanguages.first();
    // A tag without "-" is kept whole, so "en-US" and "en" both give "en", and "pt-BR" gives "pt".
    const QString first = uiLanguage.split(QLatin1Char('-')).first();
    if (first != QLatin1String("zh"))
        return choiceFor(first);
    // Only these exact tags are Traditional; longer ones such as zh-Hant-TW read as Simplified.
    static const QStringList traditional = {"zh-TW", "zh-HK", "zh-MO", "zh-Hant"};
    // For example, "zh-CN" and "zh-SG" give "zh_s", while "zh-HK" gives "zh_t".
    return choiceFor(traditional.contains(uiLanguage) ? "zh_t" : "zh_s");
}

UiCatalogueChoice chooseUiCatalogueForLocaleName(const QString &localeName,
                                                 const QString &systemLocaleName)
{
    // Only the locale name's language part is used here; for Chinese, the system name decides, so
    // localeName "zh_TW" with system "en_US" gives "zh_s".
    const QString first = localeName.split(QLatin1Char('_')).first();
    if (first != QLatin1String("zh"))
        return choiceFor(first);
    static const QStringList traditional = {"zh_TW", "zh_HK", "zh_MO"};
    return choiceFor(traditional.contains(systemLocaleName) ? "zh_t" : "zh_s");
}

QString loadUiCatalogue(QTranslator &translator, const UiCatalogueChoice &choice)
{
    if (translator.load(choice.catalogue, kProgramFolder))
        return choice.langCode;
    // The result of this English load is ignored: "en" is returned even when trans_en cannot be
    // loaded either.
    translator.load(QStringLiteral("trans_en"), kProgramFolder);
    return QStringLiteral("en");
}

QString loadUiCatalogueByCode(QTranslator &translator, const QString &code)
{
    return loadUiCatalogue(translator, choiceFor(code));
}

bool loadToolkitCatalogue(QTranslator &translator, const QString &localeName)
{
    // The translator's name fallback also tries the shorter names, so "de_DE" can load qt_de.
    if (translator.load(QStringLiteral("qt_") + localeName, kToolkitFolder))
        return true;
    static const QStringList taiwanCatalogue = {"zh_TW", "zh_HK", "zh_MO"};
    // This is reached only when qt_zh_HK and its fallback qt_zh were both missing.
    if (taiwanCatalogue.contains(localeName))
        return translator.load(QStringLiteral("qt_zh_TW"), kToolkitFolder);
    return false;
}
