/*
 * Picks the thread that frees an imported graph by the number of its objects.
 */
#include "WindowsProject/ProjectFile/IXWINGraphRelease.h"

#include "Platform/Core/PLBackgroundRelease.h"
#include "WindowsProject/ProjectFile/IXWINProjectFile.h"

void IXWINGraphRelease::release(std::unique_ptr<IXWINProjectFile> file)
{
    // At 19,999 objects the graph dies with the parameter; at 20,000 it is handed on.
    if (!file || file->objectManager().size() < BackgroundObjectCount) return;
    PLBackgroundRelease::release(std::shared_ptr<IXWINProjectFile>(std::move(file)));
}

void IXWINGraphRelease::waitUntilReleased()
{
    PLBackgroundRelease::waitUntilIdle();
}
