#pragma once
// Ctrl-C, a polite kill or a closed terminal while the translator runs: the
// translator runs in a session of its own, out of the terminal's reach, so
// without this it would go on alone after the viewer ended. While one of
// these guards lives, such a signal is only noted; the waiting code sees it,
// ends the translator's process group and removes the partial copy, and the
// program then ends by the same signal, as it would have without the guard.

#include <csignal>
#include <cstdlib>

class TranslationInterrupts {
  public:
    TranslationInterrupts() {
        received_ = 0;
        struct sigaction action {};
        action.sa_handler = [](int signal) { received_ = signal; };
        sigemptyset(&action.sa_mask);
        for (int i = 0; i < SignalCount; ++i) ::sigaction(Signals[i], &action, &saved_[i]);
    }
    ~TranslationInterrupts() {
        for (int i = 0; i < SignalCount; ++i) ::sigaction(Signals[i], &saved_[i], nullptr);
    }
    TranslationInterrupts(const TranslationInterrupts&) = delete;
    TranslationInterrupts& operator=(const TranslationInterrupts&) = delete;

    bool Received() const { return received_ != 0; }
    // Ends the program by the signal that came.
    [[noreturn]] void EndBySignal() {
        const int signal = received_;
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        std::_Exit(128 + signal);
    }

  private:
    static constexpr int SignalCount = 3;
    static constexpr int Signals[SignalCount] = {SIGINT, SIGTERM, SIGHUP};
    static inline volatile std::sig_atomic_t received_ = 0;
    struct sigaction saved_[SignalCount] {};
};
