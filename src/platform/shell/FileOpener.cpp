/*
 * Returns the opener a ScopedFileOpener has installed, or else one DesktopFileOpener shared for
 * the program's life.
 */
#include "platform/shell/FileOpener.h"

#include "platform/shell/DesktopFileOpener.h"

namespace platform::shell {

FileOpener& currentOpener()
{
    if (FileOpener* opener = ScopedFileOpener::installed())
        return *opener;
    static DesktopFileOpener desktop;
    return desktop;
}

}  // namespace platform::shell
