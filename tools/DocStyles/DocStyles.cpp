// Builds the shipped map styles from their sheets: each folder of the sources holds the
// style-sheet parts of one style ("document.styles.xml" and any of the layouts' sheets). The
// output folder gets "Styles/<Name>.ixs" (a zip of those parts, dated by a fixed clock so a
// rebuild gives the same bytes), "Styles/<Name>.jpg" and "@2x.jpg" (a sample map restyled by
// the archive through the same code the window uses, drawn as the views draw it), and
// "docstyles.plist" listing them by name. Exits with 1 and a message on the first style it
// cannot build.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentWindow/Documents/IXDocumentStyles.h"
#include "MapLayout/IXDocumentOnlyController.h"
#include "MapLayout/IXMapPreview.h"
#include "MapLayout/IXStartupServices.h"
#include "MediaCatalog/IXMCStorage.h"
#include "Platform/Core/PLError.h"
#include "Platform/System/PLOutput.h"
#include "Platform/XML/PLPropertyList.h"
#include "Utilities/UTZipArchive.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTimeZone>

#include <cstdio>
#include <stdexcept>

namespace {

// Carries a ready-made message up from the helper that could not go on. The control path is main,
// then buildStyle for each source folder, which packs the sheets, applies them to a sample map and
// writes the results. A throw anywhere on that path ends the whole run in main's one catch, so
// styles after the failing one are not tried.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Empty data counts as a failure too, so a picture or property list that came out with no bytes
// stops the run here instead of leaving an empty file.
void writeFile(const QString& path, const QByteArray& data)
{
    if (data.isEmpty() || !PLOutput::write(path, data))
        throw Failure(qPrintable(path + QStringLiteral(": could not be written")));
}

QByteArray archiveOf(const QDir& source)
{
    UTZipArchive archive;
    archive.setEntryDate(QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
    // Sorting by name fixes the order of the zip entries, which the identical bytes of a rebuild
    // need as much as the fixed date. Other files in the folder are left out by the filter.
    const QStringList parts = source.entryList({QStringLiteral("*.styles.xml")}, QDir::Files, QDir::Name);
    if (!parts.contains(QStringLiteral("document.styles.xml")))
        throw Failure(qPrintable(source.path() + QStringLiteral(": no document.styles.xml")));
    for (const QString& part : parts) {
        QFile file(source.filePath(part));
        PLError error;
        if (!file.open(QIODevice::ReadOnly) || !archive.setDataForFileName(file.readAll(), part, &error))
            throw Failure(qPrintable(source.filePath(part) + QStringLiteral(": cannot be stored")));
    }
    PLError error;
    const QByteArray bytes = archive.getZipData(&error);
    // An empty result is the sign of failure here; the error only supplies the text.
    if (bytes.isEmpty()) throw Failure(qPrintable(source.path() + QStringLiteral(": ") + error.localizedDescription()));
    return bytes;
}

// A small map that shows every level, a comment and a connection in the style.
std::shared_ptr<IXDocumentNode> sampleMap()
{
    auto document = std::make_shared<IXDocumentNode>();
    // Undo stays off while the map is put together, and comes back on just before the document is
    // returned.
    document->disableUndo();
    auto root = std::make_shared<IXBranchNode>();
    document->addRootBranch(root);
    root->setTitle(QStringLiteral("Product Launch"));
    // Four main branches with two children each; with the root and the one added below, the map
    // has 14 branches.
    const QList<QPair<QString, QStringList>> mains {
        {QStringLiteral("Research"), {QStringLiteral("Interviews"), QStringLiteral("Market size")}},
        {QStringLiteral("Design"), {QStringLiteral("Sketches"), QStringLiteral("Prototype")}},
        {QStringLiteral("Marketing"), {QStringLiteral("Website"), QStringLiteral("Press kit")}},
        {QStringLiteral("Release"), {QStringLiteral("Beta"), QStringLiteral("Launch day")}}};
    for (const auto& [title, subs] : mains) {
        auto main = std::make_shared<IXBranchNode>();
        root->insertBranch(main, -1);
        main->setTitle(title);
        for (const QString& subTitle : subs) {
            auto sub = std::make_shared<IXBranchNode>();
            main->insertBranch(sub, -1);
            sub->setTitle(subTitle);
        }
    }
    auto deep = std::make_shared<IXBranchNode>();
    // Branches are picked by position here and for the comment, so reordering the table above
    // moves both to other topics.
    root->branches().at(1)->insertBranch(deep, -1);
    deep->setTitle(QStringLiteral("Usability test"));
    root->branches().at(0)->addComment()->setTextString(QStringLiteral("Ask ten customers"));
    document->enableUndo();
    return document;
}

QVariantMap buildStyle(const QDir& source, const QDir& styles)
{
    const QString name = source.dirName();
    const QByteArray archive = archiveOf(source);
    const std::shared_ptr<IXDocumentNode> document = sampleMap();
    PLError error;
    // Applying comes before the first write, so an archive that the styles code rejects never
    // reaches the output folder.
    if (!IXDocumentStyles::applyArchive(*document, archive, &error))
        throw Failure(qPrintable(name + QStringLiteral(": ") + error.localizedDescription()));
    writeFile(styles.filePath(name + QStringLiteral(".ixs")), archive);
    IXDocumentOnlyController controller(document, 0);
    const IXMapPreview preview(controller.documentNode(), document->layoutForName(IXLayoutMindMapName));
    writeFile(styles.filePath(name + QStringLiteral(".jpg")), preview.jpgPreview(PLSize(160, 120)));
    writeFile(styles.filePath(name + QStringLiteral("@2x.jpg")), preview.jpgPreview(PLSize(320, 240)));
    return {{QStringLiteral("File"), name + QStringLiteral(".ixs")},
            {QStringLiteral("Name"), name},
            {QStringLiteral("Preview"), name + QStringLiteral(".jpg")}};
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt reads this variable while the application object is constructed, so it must be set before
    // that. A platform chosen by the caller is kept; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    IXStartupServices::install();
    IXMCStorage::install();
    // The program's name plus two folders. Qt has already removed the options it recognises, such
    // as -platform, from argc.
    if (argc != 3) {
        std::fprintf(stderr, "usage: DocStyles <sources folder> <resources folder>\n");
        return 1;
    }
    const QDir sources(QString::fromLocal8Bit(argv[1]));
    const QDir output(QString::fromLocal8Bit(argv[2]));
    try {
        if (!output.mkpath(QStringLiteral("Styles"))) throw Failure("the Styles folder cannot be made");
        QDir styles(output.filePath(QStringLiteral("Styles")));
        // Clears the files of earlier runs, so a style whose source folder is gone does not
        // linger.
        for (const QString& old : styles.entryList(QDir::Files)) styles.remove(old);
        QVariantList list;
        for (const QString& folder : sources.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            list.append(buildStyle(QDir(sources.filePath(folder)), styles));
        if (list.isEmpty()) throw Failure(qPrintable(sources.path() + QStringLiteral(": no styles")));
        PLError error;
        // Written last, once each style has been built, and beside the Styles folder, not in it.
        writeFile(output.filePath(QStringLiteral("docstyles.plist")), PLPropertyList::write(list, &error));
        std::printf("%s: %d styles\n", qPrintable(styles.path()), int(list.size()));
    } catch (const Failure& failure) {
        std::fprintf(stderr, "DocStyles: %s\n", failure.what());
        return 1;
    }
    return 0;
}
