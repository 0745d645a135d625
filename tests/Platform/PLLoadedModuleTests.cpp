// Modules loaded on first use are found in the first folder that has them; a folder without
// the module, or with a file that is no module, gives the reason instead of a crash.
#include "Platform/System/PLLoadedModule.h"

#include "TestSupport/QStringPrinter.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(PLLoadedModule, TakesTheEntryFromTheFirstFolderThatHasTheModule)
{
    const QString fileName = QStringLiteral("ideaflux-pdf.so");
    const char* entryName = "ixPdfModuleFunctions";
    QString built;
    for (const QString& folder : PLLoadedModule::defaultFolders())
        if (built.isEmpty() && QFileInfo::exists(folder + QLatin1Char('/') + fileName)) built = folder;
    ASSERT_FALSE(built.isEmpty()) << "the build tree's modules are among the default folders";

    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString missing = scratch.filePath(QStringLiteral("missing"));
    const QString damaged = scratch.path();
    QFile notAModule(scratch.filePath(fileName));
    ASSERT_TRUE(notAModule.open(QIODevice::WriteOnly));
    notAModule.write("not a shared object\n");
    notAModule.close();

    const struct {
        QStringList folders;
        const char* entry;
        bool loads;
    } cases[] = {
        {{built}, entryName, true},
        {{missing, built}, entryName, true},
        {{missing}, entryName, false},
        {{}, entryName, false},
        {{damaged, built}, entryName, false},  // the first one found is the answer
        {{built}, "ixNoSuchEntry", false},
    };
    for (const auto& c : cases) {
        QString failure = QStringLiteral("unset");
        void* const entry = PLLoadedModule::entry(fileName, c.entry, c.folders, &failure);
        EXPECT_EQ(entry != nullptr, c.loads) << qPrintable(c.folders.join(QLatin1Char(' '))) << ": " << qPrintable(failure);
        if (c.loads) {
            EXPECT_TRUE(failure.isEmpty()) << qPrintable(failure);
        } else {
            EXPECT_FALSE(failure.isEmpty());
        }
    }
    QString failure;
    EXPECT_EQ(PLLoadedModule::entry(fileName, entryName, {missing}, &failure), nullptr);
    EXPECT_TRUE(failure.contains(fileName)) << qPrintable(failure);
}
