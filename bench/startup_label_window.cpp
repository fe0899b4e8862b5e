// The yardstick of bench_app_startup: the least a Qt Widgets program does at start-up that draws text,
// a main window holding one label, shown; "ready" on standard error once its event loop runs, as the
// program's start-up report writes it. What its start-up costs more with many fonts than with one is
// the toolkit's own font database, which every such program loads.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Please enter character(s)")));
    window.show();
    QTimer::singleShot(0, [] {
        std::fprintf(stderr, "ready\n");
        std::fflush(stderr);
    });
    return app.exec();
}
