#pragma once
// A progress bar on stderr, drawn only when stderr is a terminal.
#include <cstdint>

class Tfortschritt {
public:
    explicit Tfortschritt(bool erlaubt);
    ~Tfortschritt() { ende(); }
    void stand(std::int64_t fertig, std::int64_t gesamt);
    void ende(); // removes the bar
    bool aktiv() const { return aktiv_; }

private:
    bool aktiv_;
    int gezeigt_ = -1;
};
