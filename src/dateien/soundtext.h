#pragma once
// libsndfile's error text as our messages use it.
#include <string>

#include <sndfile.h>

// libsndfile's "System error : No such file or directory." reads better as the bare reason.
inline std::string sfgrund(SNDFILE* sf)
{
    std::string s = sf_strerror(sf);
    if (s.rfind("System error : ", 0) == 0) s.erase(0, 15);
    while (!s.empty() && (s.back() == '.' || s.back() == '\n')) s.pop_back();
    return s;
}
