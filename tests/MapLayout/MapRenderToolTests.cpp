// The map picture tool, run as users run it on small packages.
#include "DocumentModel/IXIconsFolderStorage.h"
#include "IXMapBranchGroupTestSupport.h"
#include "Platform/Drawing/PLGraphicsContext.h"
#include "TestSupport/TestPatience.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The path starts from the folder of the running test executable, not from the working directory,
// so it is the same wherever the tests are launched from.
QString toolPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/MapRender"));
}

// Gives the tool's exit code, or -1 when it does not start, outlasts the time limit or crashes.
// That keeps those failures apart from the 0 and 1 the tests expect. On a failed start or a
// timeout errorText is left as the caller passed it.
int runTool(const QStringList& arguments, QString* errorText = nullptr)
{
    QProcess process;
    process.start(toolPath(), arguments);
    if (!process.waitForFinished(TestPatience::Milliseconds)) return -1;
    if (errorText) *errorText = QString::fromUtf8(process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The picture's extent for a map laid out by the map's own cells: its content, 20 around,
// at the scale.
QSize expectedSize(const std::shared_ptr<IXDocumentNode>& document, const QString& layout, float scale)
{
    // The layout is worked out in this process from the in-memory document, so the tool's picture
    // is held against a size that does not come from the tool.
    RecordingController controller;
    controller.node = document;
    IXMapCellFactory factory;
    IXLayoutCellFactory::install(&factory);
    IXLayoutContext context(&controller, document->layoutForName(layout).get());
    context.performLayout();
    // A negative inset grows the rectangle on all four sides: bounds of 100 by 50 become 140 by
    // 90.
    const PLRect area = context.cellsBounds().insetBy(-20, -20).integral();
    // The factory is a local that the layout code reaches through an installed pointer. The
    // context is invalidated while the factory is still installed, then the pointer is cleared
    // before the factory goes out of scope.
    context.invalidate();
    IXLayoutCellFactory::install(nullptr);
    return QSize(int(std::ceil(area.width() * scale)), int(std::ceil(area.height() * scale)));
}

TEST(MapRenderToolTests, RendersAPackageInEveryMapLayoutAtAScaleAndRefusesBadInput)
{
    ASSERT_TRUE(QFile::exists(toolPath())) << "build the MapRender tool with the project";
    QTemporaryDir folder;
    auto document = std::make_shared<IXDocumentNode>();
    auto root = std::make_shared<IXBranchNode>();
    root->setTitle(QStringLiteral("Plans"));
    document->addRootBranch(root);
    // Four children with one detail each give three levels of branches, so every layout has
    // connecting lines to draw.
    for (int i = 0; i < 4; ++i) {
        auto child = GroupMap::addChild(root, QStringLiteral("Idea %1").arg(i));
        GroupMap::addChild(child, QStringLiteral("Detail %1").arg(i));
    }
    const QString package = folder.filePath(QStringLiteral("map.ixd"));
    {
        // The inner scope closes the file, so its bytes are written out before the tool opens it.
        QFile file(package);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(document->zipData().value_or(QByteArray()));
    }

    for (const QString& layout : {QStringLiteral("mindmap"), QStringLiteral("topdown"), QStringLiteral("leftright")}) {
        for (float scale : {1.0f, 2.0f}) {
            // Layout and scale are both in the name, as in mindmap-2.png, so no run can pass on a
            // picture left by an earlier one.
            const QString picture = folder.filePath(QStringLiteral("%1-%2.png").arg(layout).arg(scale));
            QString errorText;
            ASSERT_EQ(runTool({package, layout, QString::number(scale), picture}, &errorText), 0) << qPrintable(errorText);
            const QImage image(picture);
            ASSERT_FALSE(image.isNull()) << qPrintable(layout);
            EXPECT_EQ(image.size(), expectedSize(document, layout, scale)) << qPrintable(layout) << " " << scale;
            // Something besides the background was drawn: the lines between the branches.
            int drawn = 0;
            // Counts pixels with a grey level below 200 of 255, which leaves out white and pale
            // shades.
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 200) ++drawn;
            // The bound grows with the scale, 40 pixels at 1 and 80 at 2, as a line gets at least
            // proportionally longer in pixels.
            EXPECT_GT(drawn, 40 * scale) << qPrintable(layout);
        }
    }

    const QString garbage = folder.filePath(QStringLiteral("garbage.ixd"));
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a map");
    }
    const QString out = folder.filePath(QStringLiteral("out.png"));
    struct Case {
        QStringList arguments;
        const char* what;
    };
    // Each case spoils one part of an otherwise good call. Those that name an output share one
    // path, so a single check after the loop covers them.
    const Case refused[] = {
        {{package, QStringLiteral("outline"), QStringLiteral("1"), out}, "an unknown layout"},
        {{package, QStringLiteral("mindmap"), QStringLiteral("0"), out}, "a scale of 0"},
        {{package, QStringLiteral("mindmap"), QStringLiteral("x"), out}, "a scale that is no number"},
        {{package, QStringLiteral("mindmap")}, "missing arguments"},
        {{garbage, QStringLiteral("mindmap"), QStringLiteral("1"), out}, "a file that is no package"},
        {{folder.filePath(QStringLiteral("none.ixd")), QStringLiteral("mindmap"), QStringLiteral("1"), out}, "no file"},
    };
    for (const Case& c : refused) {
        QString errorText;
        // Exactly 1 is required, so a crash or a timeout, which runTool reports as -1, does not
        // count as a refusal.
        EXPECT_EQ(runTool(c.arguments, &errorText), 1) << c.what;
        EXPECT_TRUE(errorText.contains(QStringLiteral("MapRender: "))) << c.what;
    }
    EXPECT_FALSE(QFile::exists(out));
}

TEST(MapRenderToolTests, DrawsWhatTheEditorDrawsIconsIncluded)
{
    QTemporaryDir folder;
    auto document = std::make_shared<IXDocumentNode>();
    auto root = std::make_shared<IXBranchNode>();
    root->setTitle(QStringLiteral("Icons"));
    document->addRootBranch(root);
    // This installs a library shared by the whole process; it is taken out again at the end of the
    // test.
    IXIconsFolderStorage& icons = IXIconsFolderStorage::installShared();
    ASSERT_GE(icons.names().size(), 3);
    root->setIcons(icons.names().mid(0, 3));
    GroupMap::addChild(root, QStringLiteral("Plain"))->setIcons({icons.names().at(3)});
    const QString package = folder.filePath(QStringLiteral("icons.ixd"));
    {
        QFile file(package);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(document->zipData().value_or(QByteArray()));
    }
    const QString picture = folder.filePath(QStringLiteral("icons.png"));
    QString errorText;
    ASSERT_EQ(runTool({package, QStringLiteral("mindmap"), QStringLiteral("1"), picture}, &errorText), 0) << qPrintable(errorText);
    // QImage comparison also looks at the pixel format, so the loaded picture is converted to the
    // format of the image drawn below.
    const QImage drawn = QImage(picture).convertToFormat(QImage::Format_ARGB32_Premultiplied);

    // The same map drawn here with the editor's icon library and cells.
    RecordingController controller;
    controller.node = document;
    IXMapCellFactory factory;
    IXLayoutCellFactory::install(&factory);
    IXLayoutContext context(&controller, document->layoutForName(QStringLiteral("mindmap")).get());
    context.performLayout();
    const PLRect area = context.cellsBounds().insetBy(-20, -20).integral();
    QImage expected(int(area.width()), int(area.height()), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so the background must be filled before drawing.
    expected.fill(Qt::white);
    {
        // The graphics context lives in its own scope, so drawing has ended before the image is
        // compared.
        PLGraphicsContext graphics(expected);
        // Moves the area's top left corner to the image's origin: with a minX of -120, everything
        // shifts right by 120.
        graphics.concat(PLAffineTransform(1, 0, 0, 1, -area.minX(), -area.minY()));
        context.drawRect(graphics, area);
    }
    context.invalidate();
    IXLayoutCellFactory::install(nullptr);
    IXIconsStorage::install(nullptr);
    // Size and every pixel must match, with no tolerance.
    EXPECT_EQ(drawn, expected) << "icons and titles as the editor draws them";
}

}  // namespace
