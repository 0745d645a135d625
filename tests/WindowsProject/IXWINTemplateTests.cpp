// The two hand-written templates of the project-file writer: the codec's XML form, well-formed
// for other tools, written as streams that read back alike and open as a map of one branch
// per level with a floating picture and note.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXDocumentReading.h"
#include "DocumentModel/IXDocumentTypes.h"
#include "MapLayout/IXStartupServices.h"
#include "Platform/System/PLResources.h"
#include "Platform/XML/PLXMLDocument.h"
#include "WindowsProject/Codec/IXPSEConverter.h"
#include "WindowsProject/Import/IXWINDocumentImporter.h"

#include "TestSupport/QStringPrinter.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives empty bytes and no failure here, so the caller has to check
// what it parses from them.
QByteArray templateBytes(const QString& name)
{
    QFile file(PLResources::pathFor(name, QStringLiteral("WindowsProject")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST(IXWINTemplateTest, BothTemplatesAreStreamsThatOpenAsAMap)
{
    // Both installs come before the loop, since the reading by document type at its end relies on
    // them.
    IXStartupServices::install();
    IXWINDocumentImporter::install();
    // Kept outside the loop so that the two streams can be compared after it; index 0 is
    // pse_template.xml.
    QByteArray streams[2];
    for (int i = 0; i < 2; ++i) {
        const QString name = i == 0 ? QStringLiteral("pse_template.xml") : QStringLiteral("pse_template_2.xml");
        const QString path = PLResources::pathFor(name, QStringLiteral("WindowsProject"));
        // Needs xmllint on the PATH: QProcess::execute returns -2 when a program cannot be
        // started, so a missing tool fails here just as malformed XML does.
        EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}), 0) << qPrintable(name);
        PLError error;
        const PLXMLDocument xml = PLXMLDocument::fromData(templateBytes(name), &error);
        ASSERT_FALSE(xml.isNull()) << qPrintable(name + error.failureReason());
        const std::optional<QByteArray> stream = IXPSEConverter::pseBinaryStorage(xml, &error);
        ASSERT_TRUE(stream) << qPrintable(name + error.failureReason());
        streams[i] = *stream;

        // Read back, the nesting by owners is the template's own, and so is every object.
        const PLXMLDocument decoded = IXPSEConverter::documentFromPSEStorage(*stream, &error);
        ASSERT_FALSE(decoded.isNull()) << qPrintable(name + error.failureReason());
        const auto written = IXPSEConverter::pseAllObjects(xml.rootElement());
        const auto read = IXPSEConverter::pseAllObjects(decoded.rootElement());
        // Equal counts are asserted first because the loop below indexes both lists with the same
        // k.
        ASSERT_EQ(written.size(), read.size());
        for (qsizetype k = 0; k < written.size(); ++k) {
            // Objects are paired by position, so a changed order fails as well as a changed guid;
            // comparing the parents' guids catches an object that moved to another owner.
            EXPECT_EQ(read[k].attribute("guid"), written[k].attribute("guid"));
            EXPECT_EQ(read[k].parent().attribute("guid"), written[k].parent().attribute("guid"));
        }
        for (const PLXMLElement& object : read)
            for (PLXMLElement entry = object.firstChildElement(); entry; entry = entry.nextSiblingElement())
                if (entry.hasAttribute("guid") && entry.attribute("guid") != QString(32, QLatin1Char('0')))
                    EXPECT_NE(entry.attribute("target"), QLatin1String(IXPSEConverter::NotFoundTarget))
                        << qPrintable(name + object.name() + entry.name());
        // Encoding the decoded form must give the same bytes again. Both sides are optionals and
        // stream is known to hold a value, so a failed encoding counts as a difference too.
        EXPECT_EQ(IXPSEConverter::pseBinaryStorage(decoded), stream);

        const auto document = IXDocumentReading::documentNodeFromData(*stream, IXDocumentTypes::WindowsProject,
                                                                      QString(), &error);
        ASSERT_TRUE(document) << qPrintable(error.userInfo().value(PLError::UnderlyingErrorKey).toString());
        // Exactly one root also makes the front() below valid.
        ASSERT_EQ(document->rootBranches().size(), 1);
        auto branch = std::static_pointer_cast<IXBranchNode>(document->rootBranches().front());
        // Counting starts at 1 for the root and follows the first sub-branch alone, so 4 means
        // three steps down; siblings further along would go unnoticed.
        int levels = 1;
        while (!branch->branches().empty()) {
            branch = branch->branches().front();
            ++levels;
        }
        EXPECT_EQ(levels, 4) << qPrintable(name);
        EXPECT_EQ(document->pictures().size(), 1) << qPrintable(name);
        EXPECT_EQ(document->comments().size(), 1) << qPrintable(name);
    }
    // The two differ by the flag of embedded files alone.
    EXPECT_GT(streams[0].size(), streams[1].size());
    // The property's name stands in the stream as plain bytes, so a raw search finds it without
    // decoding.
    EXPECT_TRUE(streams[0].contains("FilesIntegrated"));
    EXPECT_FALSE(streams[1].contains("FilesIntegrated"));
}
