// Stand-in for the desktop's will-power-off notification: SIGTERM and SIGHUP (what a session manager
// or init system sends before logging out or shutting down) close every top-level window.
//
// The signal handler only writes one byte into a socket pair; a socket notifier on the other end runs
// the close-every-window step on the GUI thread inside the event loop, where closing windows is safe.
// Once the last window is closed the event loop ends and main returns in the ordinary way.
#pragma once

#include <QObject>

class QSocketNotifier;

class WorkSpaceResponder : public QObject
{
    Q_OBJECT

public:
    // Installs the handlers for SIGTERM and SIGHUP. One responder per process; needs the application
    // object. isInstalled() tells whether the socket pair and the handlers could be set up.
    explicit WorkSpaceResponder(QObject *parent = nullptr);
    // Puts the default handlers back.
    ~WorkSpaceResponder() override;

    bool isInstalled() const { return notifier != nullptr; }

public slots:
    // Closes every top-level widget, visible or hidden, in the order of the application's list.
    void computerWillShutDownNotification();

private slots:
    void signalArrived();

private:
    QSocketNotifier *notifier = nullptr;
};
