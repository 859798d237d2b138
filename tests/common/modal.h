#pragma once
// Drives a modal dialog from inside its own event loop. A failed check in the
// driving code returns early; a dialog left open would then keep the test
// waiting for ever, so every modal dialog still open afterwards is closed.
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include <functional>

inline void CloseOpenModals()
{
    // Bounded: a widget that refuses to close must not loop for ever either.
    for (int i = 0; i < 8; ++i) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

// Runs `drive` once the next modal dialog is up (the first event of its loop).
inline void WhenModal(std::function<void()> drive)
{
    QTimer::singleShot(0, [drive = std::move(drive)] {
        drive();
        CloseOpenModals();
    });
}

// Runs open() and, once its modal window of type Form shows, act on it; what
// act leaves open is closed. False when no such window opened. The timer dies
// with the call, so a window that never opens leaves nothing behind.
template <typename Form>
inline bool RunWith(const std::function<void()> &open, const std::function<void(Form &)> &act)
{
    bool opened = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *form = qobject_cast<Form *>(QApplication::activeModalWidget());
        if (!form)
            return;
        opened = true;
        act(*form);
        CloseOpenModals();
    });
    timer.start(0);
    open();
    return opened;
}

// Runs `act` once the active modal window satisfies `is`; the timer dies
// with the call that opens the window.
class TOnModal
{
public:
    TOnModal(std::function<bool(QWidget *)> is, std::function<void(QWidget &)> act)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, is, act] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !is(modal))
                return;
            m_timer.stop();
            Ran = true;
            act(*modal);
        });
        m_timer.start(5);
    }
    bool Ran = false;

private:
    QTimer m_timer;
};
