// The web engine's preview view comes from a module loaded on first use, as the program loads
// it (the test program exports what the program does): found in the first folder that has it,
// and a folder without it or with a file that is no module gives the reason, not a crash.
#include "ExportPanels/IXHTMLPreviewModule.h"

#include "TestSupport/QStringPrinter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(IXHTMLPreviewModule, LoadsTheModuleFromTheFirstFolderThatHasIt)
{
    const QString built = QStringLiteral(IX_WEB_PREVIEW_MODULE_DIR);
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString missing = scratch.filePath(QStringLiteral("missing"));
    const QString damaged = scratch.path();
    QFile notAModule(scratch.filePath(QLatin1String(IXHTMLPreviewModule::FileName)));
    ASSERT_TRUE(notAModule.open(QIODevice::WriteOnly));
    notAModule.write("not a shared object\n");
    notAModule.close();

    const struct {
        QStringList folders;
        bool loads;
        const char* reason;  // in the failure when it does not load
    } cases[] = {
        {{built}, true, ""},
        {{missing, built}, true, ""},
        {{missing}, false, "ideaflux-webpreview.so"},
        {{}, false, "ideaflux-webpreview.so"},
        {{damaged, built}, false, "ideaflux-webpreview.so"},  // the first one found is the answer
    };
    for (const auto& c : cases) {
        QString failure = QStringLiteral("unset");
        const IXHTMLPreviewModule::MakeView make = IXHTMLPreviewModule::load(c.folders, &failure);
        EXPECT_EQ(make != nullptr, c.loads) << qPrintable(c.folders.join(QLatin1Char(' '))) << ": " << qPrintable(failure);
        if (c.loads) {
            EXPECT_TRUE(failure.isEmpty()) << qPrintable(failure);
        } else {
            EXPECT_TRUE(failure.contains(QLatin1String(c.reason))) << qPrintable(failure);
        }
    }
    EXPECT_FALSE(IXHTMLPreviewModule::defaultFolders().isEmpty());
}
