#pragma once

#include <sys/stat.h>

// Sets the process's umask for a scope, so that a test of new files' modes knows what the
// modes must be whatever umask the test runs under.
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask)
        : m_saved(::umask(mask))
    {
    }
    ~UmaskScope() { ::umask(m_saved); }
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

private:
    mode_t m_saved;
};

// The permission bits of the path (the link's own when it is one).
inline mode_t permissionBits(const char* path)
{
    struct stat info { };
    return ::lstat(path, &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
}
