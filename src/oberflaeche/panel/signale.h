#pragma once
// SIGINT, SIGTERM and SIGHUP (a terminal's Ctrl+C, a logout, a closed terminal) turned into an
// ordinary event of the message loop. The handler only writes a byte to a pipe; the loop reads
// it and calls `beisignal`, which runs the same closing path as the switch-off button.
#include <functional>

#include <QObject>

class QSocketNotifier;

// Catches the signals from now on, before any window or loop exists; what arrives is kept in
// the pipe until a Tsignalwaechter reads it. Call first thing in main.
void signaleabfangen();

class Tsignalwaechter final : public QObject {
public:
    explicit Tsignalwaechter(std::function<void()> beisignal, QObject* parent = nullptr);
    ~Tsignalwaechter() override;
    Tsignalwaechter(const Tsignalwaechter&) = delete;
    Tsignalwaechter& operator=(const Tsignalwaechter&) = delete;

    bool bereit() const noexcept { return notifier_ != nullptr; }

private:
    void lesen();

    std::function<void()> beisignal_;
    QSocketNotifier* notifier_ = nullptr;
};
