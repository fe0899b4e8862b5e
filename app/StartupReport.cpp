// The start-up report written for the start-up tests.
#include "StartupReport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <cstdio>

namespace {

const char *const kReportVariable = "TTF2KTD_STARTUP_REPORT";

void line(const char *key, const QString &value)
{
    std::fprintf(stderr, "%s=%s\n", key, value.toUtf8().constData());
}

QString childText(QWidget *window, const char *name)
{
    if (auto *label = window->findChild<QLabel *>(QLatin1String(name)))
        return label->text();
    if (auto *button = window->findChild<QAbstractButton *>(QLatin1String(name)))
        return button->text();
    return QString();
}

} // namespace

bool startupReportRequested()
{
    return !qEnvironmentVariableIsEmpty(kReportVariable);
}

void scheduleStartupReport(const QString &localeName, const QTranslator &toolkitTranslator,
                           QWidget *mainWindow)
{
    const bool openAbout = qEnvironmentVariable(kReportVariable) == QLatin1String("about");
    const QString catalogue = toolkitTranslator.filePath();
    const bool empty = toolkitTranslator.isEmpty();
    QPointer<QWidget> window = mainWindow;
    QTimer::singleShot(0, [=] {
        if (!window)
            return;
        line("locale", localeName);
        line("toolkit-catalogue", catalogue);
        line("toolkit-empty", empty ? "1" : "0");
        // A standard button, translated by the toolkit catalogue.
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        line("cancel-button", buttons.button(QDialogButtonBox::Cancel)->text());
        line("unit", childText(window, "inch_mm"));
        line("save-button", childText(window, "btnSave"));
        if (openAbout) {
            QMetaObject::invokeMethod(window, "on_actionAbout_triggered");
            int visible = 0;
            for (QWidget *w : QApplication::topLevelWidgets())
                visible += w->isVisible() && w->windowTitle() != window->windowTitle();
            line("other-windows-visible", QString::number(visible));
        }
        std::fprintf(stderr, "ready\n");
        std::fflush(stderr);
    });
}

void reportEventLoopEnd(int exitCode)
{
    line("exit", QString::number(exitCode));
    std::fflush(stderr);
}
