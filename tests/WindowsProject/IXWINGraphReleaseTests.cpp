#include "PersistentObjects/IXPersistentObjectManager.h"
#include "WindowsProject/ProjectFile/IXWINGraphRelease.h"
#include "WindowsProject/ProjectFile/IXWINProjectFile.h"

#include "TestSupport/IXWinStreamBuilder.h"

#include <gtest/gtest.h>

namespace {

using B = IXWinStreamBuilder;

// A graph small enough to be freed at once, and one large enough for a thread: each is freed
// entirely (its objects gone), the small one before release returns, the large one by the
// time waitUntilReleased returns.
TEST(IXWINGraphReleaseTest, SmallGraphsAreFreedAtOnceAndLargeOnesByTheWait)
{
    for (const quint32 count : {quint32(10), quint32(IXWINGraphRelease::BackgroundObjectCount)}) {
        B builder;
        for (quint32 n = 1; n <= count; ++n) builder.object("CBaseProperty", B::numberedGuid(n)).longValue("Value", 1);
        PLError error;
        std::unique_ptr<IXWINProjectFile> file = IXWINProjectFile::fromData(builder.stream(), &error);
        ASSERT_TRUE(file) << error.localizedDescription().toStdString();
        ASSERT_EQ(file->objectManager().size(), qsizetype(count));
        std::vector<std::weak_ptr<IXPersistentObject>> objects;
        for (const auto& object : file->objectManager().getAllObjects()) objects.push_back(object);
        const auto anyLeft = [&] {
            return std::any_of(objects.begin(), objects.end(), [](const auto& object) { return !object.expired(); });
        };
        IXWINGraphRelease::release(std::move(file));
        if (count < IXWINGraphRelease::BackgroundObjectCount) EXPECT_FALSE(anyLeft()) << count;
        IXWINGraphRelease::waitUntilReleased();
        EXPECT_FALSE(anyLeft()) << count;
    }
}

}  // namespace
