#include "OfficeTestSupport.h"

#include "Office/IXPowerPointPartQueue.h"
#include "Office/UTOfficePackage.h"
#include "Office/UTOfficePackagePart.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <thread>
#include <vector>

namespace {
std::unique_ptr<UTOfficePackage> emptyPackage()
{
    return UTOfficePackage::fromData(zipOf({{QStringLiteral("[Content_Types].xml"),
                                             contentTypes("<Default Extension=\"xml\" ContentType=\"application/xml\"/>")}}));
}
}  // namespace

// Jobs run on the workers, beyond the window and in any order of finishing, and each part
// ends with its own job's bytes (or its old ones when the job gives none); a job that runs
// out of memory fails the queue.
TEST(IXPowerPointPartQueue, EachPartGetsItsJobsBytesAndAFailureStopsTheQueue)
{
    auto package = emptyPackage();
    ASSERT_TRUE(package);
    const int count = int(IXPowerPointPartQueue::Window) * 4 + 3;
    std::vector<UTOfficePackagePart*> parts;
    for (int i = 0; i < count; ++i)
        parts.push_back(package->createPart(QStringLiteral("/p/part%1.xml").arg(i), QStringLiteral("application/xml"),
                                            QByteArray("old")));
    std::atomic<int> ran = 0;
    {
        IXPowerPointPartQueue queue;
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(queue.add(*parts[size_t(i)], [i, &ran]() -> std::optional<QByteArray> {
                // Later jobs often finish before earlier ones.
                if (i % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
                ++ran;
                if (i % 5 == 0) return std::nullopt;
                return QByteArray::number(i);
            }));
        }
        EXPECT_TRUE(queue.finish());
        EXPECT_EQ(ran.load(), count);
    }
    // New bytes come deflated (a save stores them as they are) and read back as they were made.
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(parts[size_t(i)]->deflatedData().has_value(), i % 5 != 0) << i;
        EXPECT_EQ(parts[size_t(i)]->data().value_or(QByteArray()), i % 5 == 0 ? QByteArray("old") : QByteArray::number(i))
            << i;
    }

    IXPowerPointPartQueue failing;
    bool accepted = true;
    for (int i = 0; i < count && accepted; ++i)
        accepted = failing.add(*parts[size_t(i)], [i]() -> std::optional<QByteArray> {
            if (i == 3) throw std::bad_alloc();
            return QByteArray("new");
        });
    EXPECT_FALSE(accepted && failing.finish());
}
