#pragma once

namespace platform {

// A service of the program that has a default (the console, the desktop's
// file associations) and that another one may stand in for, for the lifetime
// of a ScopedInstall: the window installs its message boxes, a test its
// scripted answers. Installs nest; each gives back what was there before.
template <typename Service>
class ScopedInstall {
public:
    explicit ScopedInstall(Service& service) : m_previous(slot()) { slot() = &service; }
    ~ScopedInstall() { slot() = m_previous; }
    ScopedInstall(const ScopedInstall&) = delete;
    ScopedInstall& operator=(const ScopedInstall&) = delete;

    // The installed service, or null when the default is in force.
    static Service* installed() { return slot(); }

private:
    static Service*& slot()
    {
        static Service* service = nullptr;
        return service;
    }

    Service* m_previous;
};

}  // namespace platform
