#include "Office/IXWordBinaryDocumentImporter.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXDocumentImporters.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXDocumentTypes.h"
#include "Office/IXWordBinaryHeader.h"
#include "Office/UTOfficeCompoundFile.h"
#include "Office/UTOfficePasswordProtection.h"
#include "Platform/Drawing/PLImage.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "Platform/Text/PLRTFReader.h"
#include "Platform/Text/PLTextDocumentConversion.h"
#include "Utilities/UTErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <optional>

#include <sys/resource.h>

namespace {
// The reader's own words; what the user can act on is the text beneath them.
const QString Reason = QStringLiteral("failed to open Word binary file");
// Stands for a tab while the HTML is read (a private-use character no document holds).
const QChar TabStandIn(0xE009);

QString& toolName()
{
    static QString name = QStringLiteral("wvHtml");
    return name;
}

PLError failure(const QString& sentence, const QString& underlying = QString())
{
    PLError error = UTErrors::errorWithFailureReason(Reason);
    QVariantMap info = error.userInfo();
    info.insert(PLError::UnderlyingErrorKey,
                underlying.isEmpty() ? sentence : sentence + QLatin1Char('\n') + underlying);
    return PLError(error.domain(), error.code(), info);
}

// What the tool said, from its error output and (where its script reports a bad argument or
// file) its standard output, as far as a user can read it.
QString toolWords(const QDir& folder)
{
    QStringList words;
    for (const char* name : {"errors.txt", "messages.txt"}) {
        QFile file(folder.filePath(QLatin1String(name)));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(file.read(2000)).trimmed();
        if (!text.isEmpty()) words.append(text);
    }
    return words.join(QLatin1Char('\n'));
}

// Whether the tool's script ended as its shell does when the program it runs dies of a signal:
// with 128 and the signal's number, after naming the signal as the last thing on the error
// output (in the system's words, translated or not). A program may end with any status of its
// own choice (255 for its exit(-1)), so a status alone says no more than that it failed.
bool diedOfSignal(int exitCode, const QDir& folder)
{
    const int signal = exitCode - 128;
    if (signal < 1 || signal > SIGRTMAX) return false;
    QFile file(folder.filePath(QStringLiteral("errors.txt")));
    if (!file.open(QIODevice::ReadOnly)) return false;
    file.seek(std::max<qint64>(0, file.size() - 1000));
    const QString said = QString::fromLocal8Bit(file.readAll()).trimmed();
    const QString lastLine = said.section(QLatin1Char('\n'), -1);
    for (const char* name : {sigdescr_np(signal), static_cast<const char*>(strsignal(signal))})
        if (name && *name && lastLine.contains(QString::fromLocal8Bit(name))) return true;
    return false;
}

bool startsWithMarkup(const QByteArray& data, const char* tag)
{
    QByteArrayView head = QByteArrayView(data).first(std::min<qsizetype>(data.size(), 4096));
    if (head.startsWith("\xEF\xBB\xBF")) head = head.sliced(3);
    head = head.trimmed();
    return head.size() >= qsizetype(qstrlen(tag))
        && QByteArrayView(head.data(), qstrlen(tag)).compare(QByteArrayView(tag), Qt::CaseInsensitive) == 0;
}

bool isHTML(const QByteArray& data)
{
    return startsWithMarkup(data, "<!DOCTYPE html") || startsWithMarkup(data, "<html");
}

// A document saved as "Word 2003 XML" by some suites under the .doc name: its paragraphs'
// text, tabs and line breaks, as plain text. Nothing when it is not that form or not well formed.
std::optional<QString> textOfWordXML(const QByteArray& data)
{
    if (!startsWithMarkup(data, "<?xml")
        || !QByteArrayView(data).first(std::min<qsizetype>(data.size(), 4096)).contains("wordDocument"))
        return std::nullopt;
    QXmlStreamReader reader(data);
    QString text;
    bool inText = false, inBody = false, paragraphs = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QStringView name = reader.name();
            if (name == QLatin1String("body")) inBody = true;
            if (!inBody) break;
            if (name == QLatin1String("p")) {
                if (paragraphs) text += QLatin1Char('\n');
                paragraphs = true;
            } else if (name == QLatin1String("t")) {
                inText = true;
            } else if (name == QLatin1String("tab")) {
                text += QLatin1Char('\t');
            } else if (name == QLatin1String("br") || name == QLatin1String("cr")) {
                text += QChar::LineSeparator;
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (reader.name() == QLatin1String("t")) inText = false;
            if (reader.name() == QLatin1String("body")) inBody = false;
            break;
        case QXmlStreamReader::Characters:
            if (inText) text += reader.text();
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            reader.raiseError(QStringLiteral("declarations are not read"));
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) return std::nullopt;
    return text;
}

// The bytes of the tool's HTML as text, in the character set its head declares (the
// document's code page for some files, UTF-8 for others).
QString decodedHTML(const QByteArray& html)
{
    static const QRegularExpression declaration(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"),
                                                QRegularExpression::CaseInsensitiveOption);
    const qsizetype headEnd = html.indexOf("</head>");
    const QString head
        = QString::fromLatin1(html.first(headEnd < 0 ? std::min<qsizetype>(html.size(), 2048) : headEnd));
    const QRegularExpressionMatch match = declaration.match(head);
    if (match.hasMatch()) {
        const QByteArray name = match.captured(1).toLatin1();
        if (name.compare("utf-8", Qt::CaseInsensitive) != 0) {
            QStringDecoder decoder(name.constData());
            if (decoder.isValid()) return decoder.decode(html);
        }
    }
    return QString::fromUtf8(html);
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

// The reason for a file of a Word version before Word 97, which the reader cannot read.
QString olderVersion(const QString& version)
{
    return QStringLiteral("The file is a %1 document, made by an older version of Word that cannot be read. Save it "
                          "again in a later Word format (Word 97 or newer) and open that.")
        .arg(version);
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
    if (data.size() > MaximumFileSize) {
        PLSetError(error, failure(QStringLiteral("The file is larger than %1 MiB.").arg(MaximumFileSize >> 20)));
        return nullptr;
    }
    // The header of an encrypted document is plain: it is told without running the tool, which
    // gets no text out of it without the password.
    if (IXWordBinaryHeader::isEncrypted(data)) {
        PLSetError(error, failure(UTOfficePasswordProtection::reason()));
        return nullptr;
    }
    if (!UTOfficeCompoundFile::isCompoundFile(data)) {
        // Some word processors save RTF, HTML or XML under the .doc name; those are read as what
        // they are.
        std::optional<PLAttributedString> text;
        if (PLRTFReader::isRTF(data))
            text = PLRTFReader::read(data);
        else if (isHTML(data))
            text = textOfHTML(data, QString());
        else if (const std::optional<QString> plain = textOfWordXML(data))
            text = PLAttributedString(*plain);
        if (!text && IXWordBinaryHeader::isWord2OrEarlier(data)) {
            PLSetError(error,
                       failure(olderVersion(
                           IXWordBinaryHeader::olderVersionName(IXWordBinaryHeader::fileFormat(data).value_or(0)))));
            return nullptr;
        }
        if (!text) {
            PLSetError(error, failure(QStringLiteral("The file is not a Word document (no compound file signature).")));
            return nullptr;
        }
        std::unique_ptr<IXWordBinaryDocumentImporter> importer(new IXWordBinaryDocumentImporter);
        importer->m_text = std::move(*text);
        return importer;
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
    // The tool's script reports a bad argument or file on its standard output.
    process.setStandardOutputFile(folder.filePath(QStringLiteral("messages.txt")));
    process.setStandardErrorFile(folder.filePath(QStringLiteral("errors.txt")));
    process.setChildProcessModifier([] {
        const rlimit memory {rlim_t(ToolMemoryLimit), rlim_t(ToolMemoryLimit)};
        const rlimit output {rlim_t(ToolOutputLimit), rlim_t(ToolOutputLimit)};
        setrlimit(RLIMIT_AS, &memory);
        setrlimit(RLIMIT_FSIZE, &output);
    });
    // UTF-8 whatever the document's code page: in the tool's choice for documents of 8-bit text
    // (ISO 8859-15), letters of other scripts are dropped.
    QStringList arguments {QStringLiteral("--charset=UTF-8"), QStringLiteral("--targetdir=") + folder.path(), input,
                           QStringLiteral("document.html")};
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
    const bool crashed = process.exitStatus() != QProcess::NormalExit;
    // A file of a version before Word 97 that the tool fails on, or reads as no text, is named
    // by its version.
    const QString older = IXWordBinaryHeader::olderVersionName(
        IXWordBinaryHeader::fileFormat(data).value_or(IXWordBinaryHeader::Word97Format));
    if (crashed || process.exitCode() != 0 || !html.open(QIODevice::ReadOnly) || html.size() > ToolOutputLimit) {
        const QString ending = crashed ? QStringLiteral("it stopped abnormally")
                                       : QStringLiteral("exit code %1").arg(process.exitCode());
        const bool died = crashed || diedOfSignal(process.exitCode(), QDir(folder.path()));
        const QString words = toolWords(QDir(folder.path()));
        // The tool's words for a document encrypted in a way the header did not show.
        const bool encrypted = words.contains(QLatin1String("this is an encrypted document"));
        // The tool's exit and words once, beneath the sentence that says what became of the file.
        const QString underlying
            = QStringLiteral("%1 (%2)%3")
                  .arg(toolName(), ending, words.isEmpty() ? QString() : QStringLiteral(":\n") + words);
        const QString unread = died ? QStringLiteral("The Word document could not be read: \u201c%1\u201d, the program "
                                                     "that reads it, crashed.")
            : process.exitCode() != 0 ? QStringLiteral("The Word document could not be read: \u201c%1\u201d, the "
                                                       "program that reads it, reported an error.")
                                      : QStringLiteral("The Word document could not be read: \u201c%1\u201d, the "
                                                       "program that reads it, gave no text.");
        const QString sentence = encrypted ? UTOfficePasswordProtection::reason()
            : older.isEmpty()              ? PLLocalizedStrings::string(unread).arg(toolName())
                                           : olderVersion(older);
        PLSetError(error, failure(sentence, underlying));
        return nullptr;
    }
    std::unique_ptr<IXWordBinaryDocumentImporter> importer(new IXWordBinaryDocumentImporter);
    importer->m_text = textOfHTML(html.readAll(), folder.path());
    if (!older.isEmpty() && importer->m_text.string().trimmed().isEmpty()) {
        PLSetError(error, failure(olderVersion(older)));
        return nullptr;
    }
    return importer;
}

PLAttributedString IXWordBinaryDocumentImporter::textOfHTML(const QByteArray& html, const QString& folder)
{
    QString text = decodedHTML(html);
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
