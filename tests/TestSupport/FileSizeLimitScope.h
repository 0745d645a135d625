#pragma once

#include <csignal>

#include <sys/resource.h>

// Limits the size of the files this process writes for a scope, as a full disk would: a
// write past the limit is taken in part, the next one fails (EFBIG; the signal is ignored
// meanwhile). The whole process is limited, so the scope is kept to the write under test.
class FileSizeLimitScope {
public:
    explicit FileSizeLimitScope(rlim_t bytes)
        : m_handler(std::signal(SIGXFSZ, SIG_IGN))
    {
        m_valid = ::getrlimit(RLIMIT_FSIZE, &m_saved) == 0;
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        m_valid = m_valid && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimitScope()
    {
        if (m_valid) ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimitScope(const FileSizeLimitScope&) = delete;
    FileSizeLimitScope& operator=(const FileSizeLimitScope&) = delete;

    bool isValid() const { return m_valid; }

private:
    void (*m_handler)(int);
    rlimit m_saved {};
    bool m_valid = false;
};
