#include "Office/IXWordBinaryDocumentImporter.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXDocumentImporters.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXDocumentTypes.h"
#include "Platform/Drawing/PLImage.h"
#include "Platform/Text/PLTextDocumentConversion.h"
#include "Utilities/UTErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>

#include <sys/resource.h>

namespace {
const QString ReasonStart = QStringLiteral("failed to open Word binary file. ");
// Stands for a tab while the HTML is read (a private-use character no document holds).
const QChar TabStandIn(0xE009);

QString& toolName()
{
    static QString name = QStringLiteral("wvHtml");
    return name;
}

PLError failure(const QString& reason)
{
    return UTErrors::errorWithFailureReason(ReasonStart + reason);
}

// The tool's own HTML configuration, less the number format of ordered lists: the tool
// crashes expanding it for the lists most word processors write (every document with a
// numbered list or a form field from one common office suite), and the import needs no list
// numbering style. Written into the private folder and handed to the tool as its data folder;
// empty (the tool's default) when the system has none.
QString privateConfigurationFolder(const QDir& folder)
{
    const QString system = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("wv/wvHtml.xml"));
    QFile source(system);
    if (system.isEmpty() || !source.open(QIODevice::ReadOnly) || source.size() > (1 << 20)) return QString();
    QByteArray configuration = source.readAll();
    configuration.replace("<nfc/>", "");
    if (!folder.mkpath(QStringLiteral("data/wv"))) return QString();
    QFile copy(folder.filePath(QStringLiteral("data/wv/wvHtml.xml")));
    if (!copy.open(QIODevice::WriteOnly) || copy.write(configuration) != configuration.size()) return QString();
    return folder.filePath(QStringLiteral("data"));
}

bool isCompoundFile(const QByteArray& data)
{
    static const QByteArray signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    return data.startsWith(signature);
}

// The tool's HTML document: resources (the pictures it wrote) only from its folder.
class FolderDocument : public QTextDocument {
public:
    explicit FolderDocument(QString folder)
        : m_folder(QFileInfo(folder).canonicalFilePath())
    {
    }

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type != QTextDocument::ImageResource || m_folder.isEmpty()) return QVariant();
        if (!name.scheme().isEmpty() && !name.isLocalFile()) return QVariant();
        const QString path = QFileInfo(QDir(m_folder), name.isLocalFile() ? name.toLocalFile() : name.path())
                                 .canonicalFilePath();
        if (path.isEmpty() || !path.startsWith(m_folder + QLatin1Char('/'))) return QVariant();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > IXWordBinaryDocumentImporter::ToolOutputLimit)
            return QVariant();
        return PLImage::decodedImage(file.readAll());
    }

private:
    QString m_folder;
};
}  // namespace

void IXWordBinaryDocumentImporter::setToolName(const QString& name)
{
    toolName() = name;
}

void IXWordBinaryDocumentImporter::install()
{
    IXDocumentImporters::install(IXDocumentTypes::WordBinary, [](const QByteArray& data, PLError* error) {
        return std::unique_ptr<IXDocumentImporter>(importerWithWordBinaryDocumentData(data, error));
    });
}

std::unique_ptr<IXWordBinaryDocumentImporter> IXWordBinaryDocumentImporter::importerWithWordBinaryDocumentData(
    const QByteArray& data, PLError* error)
{
    if (!isCompoundFile(data)) {
        PLSetError(error, failure(QStringLiteral("The file is not a Word document (no compound file signature).")));
        return nullptr;
    }
    if (data.size() > MaximumFileSize) {
        PLSetError(error, failure(QStringLiteral("The file is larger than %1 MiB.").arg(MaximumFileSize >> 20)));
        return nullptr;
    }
    const QString tool = QStandardPaths::findExecutable(toolName());
    if (tool.isEmpty()) {
        PLSetError(error, failure(QStringLiteral("The program \u201c%1\u201d that reads Word documents is not installed "
                                                 "(package \u201cwv\u201d).")
                                      .arg(toolName())));
        return nullptr;
    }
    // A folder of the tool's own, removed with everything in it on return.
    QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("document.doc"));
    QFile copy(input);
    if (!folder.isValid() || !copy.open(QIODevice::WriteOnly) || copy.write(data) != data.size()) {
        PLSetError(error, failure(QStringLiteral("The file could not be copied for reading.")));
        return nullptr;
    }
    copy.close();

    QProcess process;
    process.setWorkingDirectory(folder.path());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(folder.filePath(QStringLiteral("errors.txt")));
    process.setChildProcessModifier([] {
        const rlimit memory {rlim_t(ToolMemoryLimit), rlim_t(ToolMemoryLimit)};
        const rlimit output {rlim_t(ToolOutputLimit), rlim_t(ToolOutputLimit)};
        setrlimit(RLIMIT_AS, &memory);
        setrlimit(RLIMIT_FSIZE, &output);
    });
    QStringList arguments {QStringLiteral("--targetdir=") + folder.path(), input, QStringLiteral("document.html")};
    const QString configuration = privateConfigurationFolder(QDir(folder.path()));
    if (!configuration.isEmpty()) arguments.prepend(QStringLiteral("--datadir=") + configuration);
    process.start(tool, arguments);
    const bool finished = process.waitForFinished(ToolTimeoutMs);
    if (!finished) {
        process.kill();
        process.waitForFinished();
        PLSetError(error, failure(QStringLiteral("Reading took longer than %1 seconds.").arg(ToolTimeoutMs / 1000)));
        return nullptr;
    }
    QFile html(folder.filePath(QStringLiteral("document.html")));
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !html.open(QIODevice::ReadOnly)
        || html.size() > ToolOutputLimit) {
        QFile errors(folder.filePath(QStringLiteral("errors.txt")));
        const QString words = errors.open(QIODevice::ReadOnly) ? QString::fromUtf8(errors.read(400)).trimmed() : QString();
        PLSetError(error, failure(words.isEmpty() ? QStringLiteral("The file could not be read as a Word document.")
                                                  : QStringLiteral("The file could not be read as a Word document (%1).")
                                                        .arg(words.section(QLatin1Char('\n'), 0, 0))));
        return nullptr;
    }
    std::unique_ptr<IXWordBinaryDocumentImporter> importer(new IXWordBinaryDocumentImporter);
    importer->m_text = textOfHTML(html.readAll(), folder.path());
    return importer;
}

PLAttributedString IXWordBinaryDocumentImporter::textOfHTML(const QByteArray& html, const QString& folder)
{
    QString text = QString::fromUtf8(html);
    // The tool starts every section with a line break of its own.
    static const QString section = QStringLiteral("<!--Section Begins-->");
    const qsizetype begins = text.indexOf(section);
    if (begins >= 0) {
        qsizetype at = begins + section.size();
        while (at < text.size() && text[at].isSpace()) ++at;
        if (QStringView(text).mid(at, 4).compare(QLatin1String("<br>"), Qt::CaseInsensitive) == 0) text.remove(at, 4);
    }
    text.replace(QLatin1Char('\t'), TabStandIn);
    FolderDocument document(folder);
    document.setHtml(text);
    PLAttributedString styled = PLTextDocumentConversion::fromTextDocument(&document);
    for (qsizetype at = styled.string().indexOf(TabStandIn); at >= 0; at = styled.string().indexOf(TabStandIn, at + 1))
        styled.replaceCharacters(PLRange(int(at), 1), QStringLiteral("\t"));
    // The tool breaks the line before each paragraph's end, which folds into a space: no text.
    for (int end = styled.length(); end > 0;) {
        int start = end;
        while (start > 0 && styled.string()[start - 1] == QLatin1Char(' ')) --start;
        if (start < end) styled.deleteCharacters(PLRange(start, end - start));
        if (start == 0) break;
        const qsizetype previous = styled.string().lastIndexOf(QLatin1Char('\n'), start - 1);
        end = previous < 0 ? 0 : int(previous);
    }
    return styled;
}

QString IXWordBinaryDocumentImporter::titleOfText(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char(' ') && (c.isSpace() || c == QChar::LineSeparator || c == QChar::ParagraphSeparator))
            return text.left(i);
    }
    return text;
}

std::shared_ptr<IXDocumentNode> IXWordBinaryDocumentImporter::getMacDocumentNode(PLError*)
{
    auto document = std::make_shared<IXDocumentNode>();
    auto root = std::make_shared<IXBranchNode>();
    root->setTitle(titleOfText(m_text.string()));
    document->addRootBranch(root);
    root->addTextnote()->setText(m_text);
    return document;
}
