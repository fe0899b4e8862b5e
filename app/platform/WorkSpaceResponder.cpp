// SIGTERM / SIGHUP turned into the close-every-window step on the GUI thread (self-pipe).
#include "WorkSpaceResponder.h"

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// [0] is written by the handler, [1] is read on the GUI thread.
int signalSockets[2] = {-1, -1};

const int kHookedSignals[] = {SIGTERM, SIGHUP};

extern "C" void onShutdownSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // A full socket already holds a pending wake-up; a lost byte changes nothing.
    [[maybe_unused]] ssize_t written = ::write(signalSockets[0], &byte, 1);
    errno = savedErrno;
}

bool setNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0
        && ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

} // namespace

WorkSpaceResponder::WorkSpaceResponder(QObject *parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSockets) != 0)
        return;
    if (!setNonBlocking(signalSockets[0]) || !setNonBlocking(signalSockets[1])) {
        ::close(signalSockets[0]);
        ::close(signalSockets[1]);
        signalSockets[0] = signalSockets[1] = -1;
        return;
    }
    notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(notifier, SIGNAL(activated(int)), this, SLOT(signalArrived()));

    struct sigaction action = {};
    action.sa_handler = onShutdownSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : kHookedSignals)
        ::sigaction(sig, &action, nullptr);
}

WorkSpaceResponder::~WorkSpaceResponder()
{
    if (!notifier)
        return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int sig : kHookedSignals)
        ::sigaction(sig, &action, nullptr);
    delete notifier;
    notifier = nullptr;
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
}

void WorkSpaceResponder::signalArrived()
{
    // Drain every byte: several signals in a row close the windows once.
    char buffer[64];
    while (::read(signalSockets[1], buffer, sizeof buffer) > 0) {
    }
    computerWillShutDownNotification();
}

void WorkSpaceResponder::computerWillShutDownNotification()
{
    // Closing a window can delete it (or others): guard each entry of the copied list.
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : QApplication::topLevelWidgets())
        windows.append(window);
    for (const QPointer<QWidget> &window : windows) {
        if (window)
            window->close();
    }
}
