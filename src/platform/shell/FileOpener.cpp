#include "platform/shell/FileOpener.h"

#include "platform/shell/DesktopFileOpener.h"

namespace platform::shell {
namespace {

FileOpener*& installed()
{
    static FileOpener* opener = nullptr;
    return opener;
}

}  // namespace

FileOpener& currentOpener()
{
    if (FileOpener* opener = installed())
        return *opener;
    static DesktopFileOpener desktop;
    return desktop;
}

ScopedFileOpener::ScopedFileOpener(FileOpener& opener) : m_previous(installed())
{
    installed() = &opener;
}

ScopedFileOpener::~ScopedFileOpener()
{
    installed() = m_previous;
}

}  // namespace platform::shell
