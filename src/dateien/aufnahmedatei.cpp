/*
 * Chooses where recordings go and writes them: free functions pick the format from the extension,
 * a default folder from the environment and the XDG user-dirs file, and a time-stamped name.
 * starten opens a new file exclusively, hands its descriptor to libsndfile and starts a writer
 * thread in lauf, which wakes at least every 50 ms and drains the capture queue through leeren.
 * The mutex m_ guards ende_, laeuft_, pfad_ and fehler_, shared by the writer and callers, while
 * sf_, bloecke_ and puffer_ belong to the writer. beenden joins the thread, which closes the file;
 * a failed write closes it through scheitern instead and leaves a message for fehlerholen.
 */
#include "dateien/aufnahmedatei.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <utility>

#include <sndfile.h>

namespace {

namespace fs = std::filesystem;

std::string klein(std::string s)
{
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string umgebung(const char* name)
{
    const char* v = std::getenv(name);
    // An unset variable reads as empty, which callers treat the same as unset.
    return v ? v : "";
}

// XDG_MUSIC_DIR="$HOME/Musik" from user-dirs.dirs: only "$HOME/" is expanded, nothing else.
std::string xdgmusik(const std::string& home)
{
    std::string konfig = umgebung("XDG_CONFIG_HOME");
    // An empty or relative XDG_CONFIG_HOME is ignored in favour of ~/.config.
    if (konfig.empty() || konfig[0] != '/') konfig = home + "/.config";
    // A missing file leaves the stream failed, so the loop never runs and the result is empty.
    std::ifstream f(konfig + "/user-dirs.dirs");
    std::string zeile;
    while (std::getline(f, zeile)) {
        const std::string schluessel = "XDG_MUSIC_DIR=\"";
        if (zeile.rfind(schluessel, 0) != 0) continue;
        const auto ende = zeile.rfind('"');
        // The last quote must lie past the opening one: a line whose only quote is the opening one
        // is skipped, while XDG_MUSIC_DIR="" gives an empty value that is rejected below.
        if (ende <= schluessel.size() - 1) continue;
        std::string wert = zeile.substr(schluessel.size(), ende - schluessel.size());
        // substr(5) drops the five characters of $HOME, so "$HOME/Musik" becomes home + "/Musik".
        if (wert.rfind("$HOME", 0) == 0) wert = home + wert.substr(5);
        // A music folder that is the home folder itself would scatter recordings there.
        auto normal = [](const std::string& p) {
            std::string n = fs::path(p).lexically_normal().string();
            while (n.size() > 1 && n.back() == '/') n.pop_back();
            return n;
        };
        // The first matching line decides: a value that is empty, relative or the home folder
        // gives an empty result and the caller's fallback.
        if (wert.empty() || wert[0] != '/' || normal(wert) == normal(home)) return {};
        return wert;
    }
    return {};
}

std::string systemfehler(int e) { return std::strerror(e); }

} // namespace

std::optional<Aufnahmeformat> aufnahmeformatfuer(const std::string& pfad)
{
    // Compared lowercased, so "Take.FLAC" records as FLAC.
    const std::string endung = klein(fs::path(pfad).extension().string());
    if (endung == ".flac") return Aufnahmeformat::flac;
    if (endung == ".wav") return Aufnahmeformat::wav;
    return std::nullopt;
}

const char* aufnahmeendung(Aufnahmeformat f) { return f == Aufnahmeformat::wav ? ".wav" : ".flac"; }

std::string aufnahmestandardordner()
{
    const char* h = std::getenv("HOME");
    // An unset or empty HOME falls back to the working folder.
    const std::string home = h && *h ? h : ".";
    std::string musik = xdgmusik(home);
    if (musik.empty()) musik = home + "/Music";
    return (fs::path(musik) / "Ohrwald").string();
}

std::string aufnahmedateiname(const std::string& ordner, Aufnahmeformat f, std::time_t t)
{
    std::tm zeit{};
    // localtime_r fills zeit itself rather than a shared static buffer.
    localtime_r(&t, &zeit);
    char name[64];
    std::strftime(name, sizeof name, "ohrwald-%Y%m%d-%H%M%S", &zeit);
    return (fs::path(ordner) / (std::string(name) + aufnahmeendung(f))).string();
}

Taufnahmeschreiber::~Taufnahmeschreiber() { beenden(); }

bool Taufnahmeschreiber::starten(const std::string& pfad, Aufnahmeart art, std::string& fehler)
{
    // Any running recording is ended first, so a second start closes the earlier file properly.
    beenden();
    const auto format = aufnahmeformatfuer(pfad);
    if (!format) {
        fehler = "cannot record to '" + pfad + "': the name must end in .flac or .wav";
        return false;
    }
    std::error_code ec;
    const fs::path ordner = fs::path(pfad).parent_path();
    // create_directories reports through ec instead of throwing; a folder that already exists is
    // no error.
    if (!ordner.empty()) fs::create_directories(ordner, ec);
    if (ec) {
        fehler = "cannot create the folder '" + ordner.string() + "': " + ec.message();
        return false;
    }

    std::string name = pfad;
    int fd = -1;
    // O_EXCL never follows a link and never opens what is there: a recording, the input being
    // played, a device. One rule for the dialog and the command line.
    for (int nummer = 2; fd < 0; ++nummer) {
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Tries the name as given, then -2 up to -999; any error other than EEXIST ends the loop
        // at once and errno still holds it for the message.
        if (fd >= 0 || errno != EEXIST || nummer > 999) break;
        const fs::path p(pfad);
        // The number goes before the extension: rec.wav becomes rec-2.wav.
        name = (p.parent_path() / (p.stem().string() + "-" + std::to_string(nummer) + p.extension().string())).string();
    }
    if (fd < 0) {
        fehler = "cannot record to '" + name + "': " + systemfehler(errno);
        return false;
    }
    SF_INFO info{};
    info.samplerate = samplerate;
    info.channels = art == Aufnahmeart::beide ? 2 : 1;
    info.format = (*format == Aufnahmeformat::wav ? SF_FORMAT_WAV : SF_FORMAT_FLAC) | SF_FORMAT_PCM_16;
    // SF_TRUE gives the descriptor to libsndfile, so sf_close closes it later; only on failure is
    // it closed here.
    SNDFILE* sf = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (!sf) {
        fehler = "cannot record to '" + name + "': " + sf_strerror(nullptr);
        ::close(fd);
        ::unlink(name.c_str());
        return false;
    }

    // The writer-owned fields are set before the thread is created, which orders them before lauf
    // reads them.
    sf_ = sf;
    bloecke_ = 0;
    art_ = art;
    wav_ = *format == Aufnahmeformat::wav;
    {
        std::lock_guard l(m_);
        pfad_ = name;
        fehler_.clear();
        ende_ = false;
        laeuft_ = true;
    }
    // Blocks and the loss count left from an earlier recording are dropped before the tap opens.
    aufnahme.queue.leeren();
    aufnahme.verloren = 0;
    faden_ = std::thread([this] { lauf(); });
    // The tap opens last, once a writer exists to drain the queue.
    aufnahme.aktiv = true;
    return true;
}

void Taufnahmeschreiber::beenden()
{
    // Closing the tap first stops new blocks; lauf still drains everything queued before it sees
    // ende_ and leaves.
    aufnahme.aktiv = false;
    {
        std::lock_guard l(m_);
        ende_ = true;
    }
    wecker_.notify_all();
    // After a join the thread is no longer joinable, so a repeated call, such as the destructor's,
    // only clears laeuft_.
    if (faden_.joinable()) faden_.join();
    std::lock_guard l(m_);
    laeuft_ = false;
}

bool Taufnahmeschreiber::laeuft() const
{
    std::lock_guard l(m_);
    return laeuft_;
}

std::string Taufnahmeschreiber::pfad() const
{
    std::lock_guard l(m_);
    return pfad_;
}

std::string Taufnahmeschreiber::fehlerholen()
{
    std::lock_guard l(m_);
    // The message is handed out and emptied, so each is reported once.
    return std::exchange(fehler_, {});
}

void Taufnahmeschreiber::lauf()
{
    using namespace std::chrono;
    // The header after every half second of sound: after a kill the file is read whole but
    // for that much. The sync, which may take long on a slow disk, only every few seconds.
    auto naechsterkopf = steady_clock::now() + milliseconds(kopfmillisekunden);
    auto naechstersync = steady_clock::now() + seconds(kopfsekunden);
    for (;;) {
        bool ende;
        {
            std::unique_lock l(m_);
            // The timeout makes the writer drain every 50 ms without a wake-up; once ende_ is set
            // the wait returns at once.
            wecker_.wait_for(l, milliseconds(50), [this] { return ende_; });
            ende = ende_;
        }
        // A failed write has already closed the file in scheitern, so the thread ends without
        // reaching sf_close.
        if (!leeren()) return;
        if (ende) break;
        const auto jetzt = steady_clock::now();
        auto* sf = static_cast<SNDFILE*>(sf_);
        // Only WAV needs its header rewritten; a FLAC stream is readable as it grows.
        if (wav_ && jetzt >= naechsterkopf) {
            naechsterkopf = jetzt + milliseconds(kopfmillisekunden);
            sf_command(sf, SFC_UPDATE_HEADER_NOW, nullptr, 0);
        }
        if (jetzt >= naechstersync) {
            naechstersync = jetzt + seconds(kopfsekunden);
            sf_write_sync(sf);
        }
    }
    // Read after the last drain, so the count covers blocks dropped up to the end.
    const std::uint64_t verloren = aufnahme.verloren;
    const int rc = sf_close(static_cast<SNDFILE*>(sf_));
    sf_ = nullptr;
    std::lock_guard l(m_);
    // Not a single block: no file, rather than one no player opens (FLAC writes nothing then).
    if (bloecke_ == 0) ::unlink(pfad_.c_str());
    if (rc != 0) fehler_ = "the recording '" + pfad_ + "' could not be closed properly: " + sf_error_number(rc);
    else if (verloren > 0)
        fehler_ = "the recording '" + pfad_ + "' misses " + std::to_string(verloren) +
                  " blocks the disk was too slow for";
}

bool Taufnahmeschreiber::leeren()
{
    auto* sf = static_cast<SNDFILE*>(sf_);
    // beide interleaves input and output into puffer_ as two-channel frames, eingang writes the
    // input, and any other kind writes the output.
    while (const Taufnahmeblock* b = aufnahme.queue.vorne()) {
        const std::int16_t* quelle = b->aus;
        if (art_ == Aufnahmeart::beide) {
            for (int i = 0; i < blocklen; ++i) {
                puffer_[2 * i] = b->ein[i];
                puffer_[2 * i + 1] = b->aus[i];
            }
            quelle = puffer_;
        } else if (art_ == Aufnahmeart::eingang) {
            quelle = b->ein;
        }
        const sf_count_t n = sf_writef_short(sf, quelle, blocklen);
        // The block leaves the queue and is counted before the check, so a failed write still
        // frees its slot.
        aufnahme.queue.weg();
        ++bloecke_;
        if (n != blocklen || sf_error(sf) != SF_ERR_NO_ERROR) {
            std::string grund = sf_strerror(sf);
            // Strips the 15-character prefix that libsndfile puts before a system error, leaving
            // just the system's text.
            if (grund.rfind("System error : ", 0) == 0) grund.erase(0, 15);
            scheitern(grund);
            return false;
        }
    }
    return true;
}

void Taufnahmeschreiber::scheitern(const std::string& grund)
{
    // The tap closes first so nothing more is queued for a writer that is about to exit.
    aufnahme.aktiv = false;
    sf_close(static_cast<SNDFILE*>(sf_));
    sf_ = nullptr;
    std::lock_guard l(m_);
    laeuft_ = false;
    fehler_ = "recording stopped: cannot write '" + pfad_ + "': " + grund;
}
