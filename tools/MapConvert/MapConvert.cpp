// Converts a map file: IN is any type the editor opens (read as the editor reads it, through
// the same importers), OUT's extension picks the writer (".docx" the Word export, ".pptx" the
// PowerPoint export, ".ixd" the package), or "--type html" writes a site into the folder OUT
// (absent or empty) with a shipped template ("--template N", a number from 1 or a name; the
// first by default). Options of the exports: "--root N" (a root branch, from 1) and "--set
// Key=Value" over the document's stored option set (else its defaults); a writer that has
// none refuses them. Warnings of the read and progress go to stderr; a failure, or an
// interrupt of the site export, exits with 1 and its text, writing nothing.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXDocumentReading.h"
#include "DocumentModel/IXDocumentTypes.h"
#include "DocumentModel/IXWarning.h"
#include "HTMLExport/IXHTMLExport.h"
#include "HTMLExport/IXHTMLSiteWriter.h"
#include "HTMLExport/IXHTMLTemplateLibrary.h"
#include "MapLayout/IXExporters.h"
#include "MapLayout/IXMapPreview.h"
#include "MapLayout/IXStartupServices.h"
#include "MediaCatalog/IXMCStorage.h"
#include "Office/IXOfficeExporters.h"
#include "Office/IXPPTDocumentImporter.h"
#include "Office/IXWordBinaryDocumentImporter.h"
#include "Office/IXWordDocumentImporter.h"
#include "Platform/Core/PLError.h"
#include "Platform/System/PLOutput.h"
#include "WindowsProject/Import/IXWINDocumentImporter.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QSaveFile>
#include <QStringList>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "MapConvert: %s\n", qPrintable(message));
    return 1;
}

QString errorText(const PLError& error)
{
    const QString why = error.userInfo().value(PLError::UnderlyingErrorKey).toString();
    const QString reason = error.failureReason();
    QString text = error.localizedDescription();
    if (!reason.isEmpty() && !text.contains(reason)) text += QStringLiteral(": ") + reason;
    return text + (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
}

// Every warning of the document and its branches, walked without recursion.
void printWarnings(IXDocumentNode& document)
{
    std::vector<IXNode*> pending {&document};
    while (!pending.empty()) {
        IXNode* node = pending.back();
        pending.pop_back();
        for (const auto& warning : node->warnings())
            std::fprintf(stderr, "MapConvert: warning: %s\n", qPrintable(warning->message()));
        const auto& children = node->isDocument() ? static_cast<IXDocumentNode*>(node)->rootBranches()
                                                  : QList<std::shared_ptr<IXNode>>();
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(it->get());
        if (node->isBranch())
            for (auto it = static_cast<IXBranchNode*>(node)->branches().rbegin();
                 it != static_cast<IXBranchNode*>(node)->branches().rend(); ++it)
                pending.push_back(it->get());
    }
}

// Set by an interrupt: the site export stops at its next page and removes its folder.
std::atomic<bool> g_interrupted {false};

void interrupt(int)
{
    g_interrupted = true;
}

struct Options {
    QString in, out;
    QString type;
    QString templateName;
    std::optional<int> root;
    QMap<QString, QString> settings;
};

std::optional<Options> parse(const QStringList& arguments, QString* problem)
{
    Options options;
    QStringList files;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--root") && i + 1 < arguments.size()) {
            bool ok = false;
            const int root = arguments[++i].toInt(&ok);
            if (!ok || root < 1) {
                *problem = QStringLiteral("--root takes a root branch number from 1");
                return std::nullopt;
            }
            options.root = root;
        } else if (argument == QLatin1String("--type") && i + 1 < arguments.size()) {
            options.type = arguments[++i];
            if (options.type != QLatin1String("html")) {
                *problem = QStringLiteral("--type takes html");
                return std::nullopt;
            }
        } else if (argument == QLatin1String("--template") && i + 1 < arguments.size()) {
            options.templateName = arguments[++i];
        } else if (argument == QLatin1String("--set") && i + 1 < arguments.size()) {
            const QString pair = arguments[++i];
            const qsizetype equals = pair.indexOf(QLatin1Char('='));
            if (equals <= 0) {
                *problem = QStringLiteral("--set takes Key=Value");
                return std::nullopt;
            }
            options.settings.insert(pair.left(equals), pair.mid(equals + 1));
        } else if (argument.startsWith(QLatin1String("--"))) {
            *problem = QStringLiteral("unknown option %1").arg(argument);
            return std::nullopt;
        } else {
            files.append(argument);
        }
    }
    if (files.size() != 2) {
        *problem = QStringLiteral("usage: MapConvert [--root N] [--set Key=Value]... <in> <out.docx|out.pptx|out.ixd>\n"
                                  "       MapConvert <in> <out folder> --type html [--template N] [--root N]");
        return std::nullopt;
    }
    if (!options.templateName.isEmpty() && options.type.isEmpty()) {
        *problem = QStringLiteral("--template goes with --type html");
        return std::nullopt;
    }
    options.in = files[0];
    options.out = files[1];
    return options;
}

// A value of --set in the type of the default it replaces (numbers and YES/NO flags).
QVariant typedValue(const QVariant& model, const QString& text)
{
    if (model.typeId() == QMetaType::Bool)
        return text == QLatin1String("1") || text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0
            || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    if (model.typeId() == QMetaType::Int || model.typeId() == QMetaType::LongLong) return text.toInt();
    return text;
}

// The exporter's run over the document's stored options (the defaults give the keys --set may
// change and their types), with the map picture and the progress on stderr; the file is
// replaced only once the new one is whole.
bool writeExport(const IXExporter& exporter, IXDocumentNode& document, const std::shared_ptr<IXBranchNode>& root,
                 const QMap<QString, QString>& settings, const QString& out, QString* problem)
{
    QVariantMap options = exporter.runOptions(document);
    const QVariantMap defaults = exporter.optionSet.defaults ? exporter.optionSet.defaults() : QVariantMap();
    for (auto setting = settings.constBegin(); setting != settings.constEnd(); ++setting) {
        if (!defaults.contains(setting.key())) {
            *problem = QStringLiteral("the %1 export has no option %2").arg(exporter.name, setting.key());
            return false;
        }
        options.insert(setting.key(), typedValue(defaults.value(setting.key()), setting.value()));
    }
    // The map as its window showed it when it was saved.
    const IXMapPreview preview(std::static_pointer_cast<IXDocumentNode>(document.shared_from_this()),
                               IXMapPreview::storedLayout(document));
    IXExporter::Request request;
    request.document = &document;
    request.root = root;
    request.options = options;
    request.mapPicture = &preview;
    request.path = out;
    request.progress = [](const QString& label, double fraction) {
        std::fprintf(stderr, "MapConvert: %3d%% %s\n", int(fraction * 100), qPrintable(label));
        return true;
    };
    IXExportOutput output;
    PLError error;
    if (!exporter.write(request, &output, &error)) {
        *problem = errorText(error);
        return false;
    }
    const bool written
        = output.bytes ? PLOutput::write(out, *output.bytes, &error) : output.file && output.file->commit(&error);
    if (written) return true;
    *problem = PLOutput::systemText(error);
    return false;
}

// The site of the root branch in the folder out (absent or empty), or the reason.
bool writeSite(IXDocumentNode& document, const std::shared_ptr<IXBranchNode>& root, const QString& templateName,
               const QString& out, QString* problem)
{
    PLError error;
    const auto record = IXHTMLTemplateLibrary::find(templateName.isEmpty() ? QStringLiteral("1") : templateName, &error);
    if (!record) {
        *problem = errorText(error);
        return false;
    }
    auto loaded = IXHTMLTemplateLibrary::load(*record, &error);
    if (!loaded) {
        *problem = record->name + QStringLiteral(": ") + errorText(error);
        return false;
    }
    IXHTMLExport htmlExport;
    htmlExport.setPageGenerator(loaded->generator);
    IXHTMLSiteWriter writer(out);
    const auto progress = [](const QString& label, double fraction) {
        std::fprintf(stderr, "MapConvert: %3d%% %s\n", int(fraction * 100), qPrintable(label));
        return !g_interrupted;
    };
    std::signal(SIGINT, interrupt);
    std::signal(SIGTERM, interrupt);
    const bool written
        = htmlExport.exportToHTML(IXMapPreview::storedLayout(document), root, writer, false, progress, &error);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    if (!written) {
        *problem = errorText(error);
        return false;
    }
    return writer.moveTo(out, problem);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    IXStartupServices::install();
    IXMCStorage::install();
    IXWINDocumentImporter::install();
    IXWordDocumentImporter::install();
    IXWordBinaryDocumentImporter::install();
    IXPPTDocumentImporter::install();
    IXOfficeExporters::install();

    QString problem;
    const std::optional<Options> options = parse(application.arguments(), &problem);
    if (!options) return fail(problem);

    const auto inType = IXDocumentTypes::typeForPath(options->in);
    if (!inType) return fail(options->in + QStringLiteral(": not a type the editor opens"));
    const bool site = options->type == QLatin1String("html");
    if (site && !IXHTMLSiteWriter::isAbsentOrEmptyFolder(options->out))
        return fail(options->out + QStringLiteral(": not an empty folder"));
    if (site && !options->settings.isEmpty()) return fail(QStringLiteral("the site export takes no --set options"));
    const QString outSuffix = QFileInfo(options->out).suffix().toLower();
    // The exports converted so far; the native package is written whole.
    const IXExporter* exporter = IXExporters::forExtension(outSuffix);
    if (exporter && exporter->name != QLatin1String("Word") && exporter->name != QLatin1String("PowerPoint"))
        exporter = nullptr;
    if (!site && outSuffix != QLatin1String("ixd") && !exporter)
        return fail(options->out + QStringLiteral(": no writer for \u201c.%1\u201d files").arg(outSuffix));
    // The native package is written whole: it has no export options.
    if (outSuffix == QLatin1String("ixd") && (options->root || !options->settings.isEmpty()))
        return fail(QStringLiteral("the \u201c.ixd\u201d writer takes no --root or --set options"));

    QFile file(options->in);
    if (!file.open(QIODevice::ReadOnly)) return fail(options->in + QStringLiteral(": ") + file.errorString());
    PLError error;
    const std::shared_ptr<IXDocumentNode> document = IXDocumentReading::documentNodeFromData(
        file.readAll(), inType->name, QFileInfo(options->in).absoluteFilePath(), &error);
    if (!document) return fail(options->in + QStringLiteral(": ") + errorText(error));
    // As the editor opens it: named after its file (what the exports call it).
    document->setWorkingPath(QFileInfo(options->in).absoluteFilePath());
    document->validateContent();
    printWarnings(*document);

    std::optional<QByteArray> bytes;
    if (site) {
        const auto& roots = document->rootBranches();
        const int index = options->root.value_or(1) - 1;
        const auto root = index < roots.size() ? std::dynamic_pointer_cast<IXBranchNode>(roots[index]) : nullptr;
        if (!root) return fail(QStringLiteral("the map has no root branch %1").arg(index + 1));
        if (!writeSite(*document, root, options->templateName, options->out, &problem))
            return fail(options->out + QStringLiteral(": ") + problem);
        return 0;
    }
    if (exporter) {
        const auto& roots = document->rootBranches();
        const int index = options->root.value_or(1) - 1;
        const auto root = index < roots.size() ? std::dynamic_pointer_cast<IXBranchNode>(roots[index]) : nullptr;
        if (!root) return fail(QStringLiteral("the map has no root branch %1").arg(index + 1));
        if (!writeExport(*exporter, *document, root, options->settings, options->out, &problem))
            return fail(options->out + QStringLiteral(": ") + problem);
        return 0;
    }
    // With the pictures of the map that a save from the editor stores.
    IXMapPreview(document, IXMapPreview::storedLayout(*document)).storePreviewParts();
    bytes = document->zipData(&error);
    if (!bytes) return fail(options->out + QStringLiteral(": ") + errorText(error));
    QSaveFile out(options->out);
    if (!out.open(QIODevice::WriteOnly) || out.write(*bytes) != bytes->size() || !out.commit())
        return fail(options->out + QStringLiteral(": ") + out.errorString());
    return 0;
}
