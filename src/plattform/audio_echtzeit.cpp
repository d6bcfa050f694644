/*
 * Requests, reads and probes round-robin real-time scheduling through pthreads, always at
 * audioechtzeitstufe; each thread requests at most once.
 */
#include "plattform/audio_echtzeit.h"

#include <pthread.h>
#include <sched.h>

#include <thread>

void audioechtzeit() noexcept
{
    // A device's reopening brings SDL's new thread, which asks afresh.
    thread_local bool gefragt = false;
    if (gefragt) return;
    gefragt = true;
    sched_param p{};
    p.sched_priority = audioechtzeitstufe;
    pthread_setschedparam(pthread_self(), SCHED_RR, &p);
}

bool audiothreadechtzeit() noexcept
{
    int politik = 0;
    sched_param p{};
    if (pthread_getschedparam(pthread_self(), &politik, &p) != 0) return false;
    return politik == SCHED_RR || politik == SCHED_FIFO;
}

bool echtzeiterlaubt()
{
    bool ja = false;
    // The probe runs on a thread of its own and is joined before ja is read, so the write is seen
    // and the caller's scheduling stays unchanged.
    std::thread([&ja] {
        sched_param p{};
        p.sched_priority = audioechtzeitstufe;
        ja = pthread_setschedparam(pthread_self(), SCHED_RR, &p) == 0;
    }).join();
    return ja;
}
