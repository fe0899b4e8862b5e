// The start-up report written for the start-up tests.
#include "StartupReport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <QVariant>
#include <QWidget>

#include <cstdio>

namespace {

const char *const kReportVariable = "TTF2KTD_STARTUP_REPORT";
// Marks a dialog or box the save road's report has seen.
const char *const kReported = "ttf2ktdReported";
// The answer that leaves a save dialog showing.
const char *const kLeaveOpen = "<leave open>";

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

// Types the text, presses Save and answers what the save road shows, watching the windows from
// inside every event loop (the dialogs run their own).
void goDownTheSaveRoad(QWidget *window)
{
    if (auto *text = window->findChild<QLineEdit *>(QStringLiteral("textEdit")))
        text->setText(qEnvironmentVariable("TTF2KTD_SAVE_TEXT"));
    if (!qEnvironmentVariableIsEmpty("TTF2KTD_SAVE_SIZE")) {
        if (auto *size = window->findChild<QLineEdit *>(QStringLiteral("lineSize")))
            size->setText(qEnvironmentVariable("TTF2KTD_SAVE_SIZE"));
    }
    QStringList answers =
        qEnvironmentVariable("TTF2KTD_SAVE_ANSWERS").split(QLatin1Char('|'), Qt::SkipEmptyParts);
    auto *watch = new QTimer(window);
    QObject::connect(watch, &QTimer::timeout, [answers]() mutable {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // A window that shows again (the save dialog after No) is reported again.
            if (!w->isVisible()) {
                w->setProperty(kReported, QVariant());
                continue;
            }
            if (w->property(kReported).toBool())
                continue;
            if (auto *dialog = qobject_cast<QFileDialog *>(w)) {
                dialog->setProperty(kReported, true);
                line("save-dialog", dialog->windowTitle());
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                if (!answers.isEmpty() && answers.first() == QLatin1String(kLeaveOpen)) {
                    answers.removeFirst();
                } else if (answers.isEmpty() || !name) {
                    QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
                } else {
                    name->setText(answers.takeFirst());
                    // Later, outside this pass: accepting may ask before it replaces a file.
                    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                }
            } else if (auto *box = qobject_cast<QMessageBox *>(w)) {
                box->setProperty(kReported, true);
                // The question whether to replace a file is the box with a Yes.
                line(box->button(QMessageBox::Yes) ? "question" : "warning", box->text());
            }
            std::fflush(stderr);
        }
    });
    watch->start(20);
    QMetaObject::invokeMethod(window, "on_btnSave_clicked", Qt::QueuedConnection);
}

} // namespace

bool startupReportRequested()
{
    return !qEnvironmentVariableIsEmpty(kReportVariable);
}

void scheduleStartupReport(const QString &localeName, const QTranslator &toolkitTranslator,
                           QWidget *mainWindow)
{
    const QString mode = qEnvironmentVariable(kReportVariable);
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
        // The Help menu's only entry.
        if (auto *menuBar = window->findChild<QMenuBar *>()) {
            const QList<QAction *> menus = menuBar->actions();
            if (!menus.isEmpty() && menus.first()->menu() && !menus.first()->menu()->actions().isEmpty())
                line("about-action", menus.first()->menu()->actions().first()->text());
        }
        if (mode == QLatin1String("about")) {
            QMetaObject::invokeMethod(window, "on_actionAbout_triggered");
            int visible = 0;
            for (QWidget *w : QApplication::topLevelWidgets())
                visible += w->isVisible() && w->windowTitle() != window->windowTitle();
            line("other-windows-visible", QString::number(visible));
        }
        std::fprintf(stderr, "ready\n");
        std::fflush(stderr);
        if (mode == QLatin1String("save"))
            goDownTheSaveRoad(window);
    });
}

void reportEventLoopEnd(int exitCode)
{
    line("exit", QString::number(exitCode));
    std::fflush(stderr);
}
