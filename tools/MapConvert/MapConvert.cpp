// Converts a map file: IN is any type the editor opens (read as the editor reads it, through
// the same importers); OUT's extension, or "--type NAME", picks the writer among the exporters
// installed (IXExporters: Word, PowerPoint, RTF and RTFD, the pictures, the Windows project
// file, Pack and Go, the site) and the package itself (".ixd"); "--type html" writes a site
// into the folder OUT (absent or empty) with a shipped template ("--template N", a number from
// 1 or a name; else the map's stored one, else the first). Options of the exports: "--root N"
// (a root branch, from 1) and "--set Key=Value" over the document's stored option set (else
// its defaults), or over the site template's own values ("HTMLTemplateOption_..."); a writer
// that has none refuses them, and so is a value not of its key's type, outside its key's list
// or naming another format than OUT's. Pictures show the view the map was saved in. "--help"
// lists the formats, their options and the templates. Warnings of the read and of the export,
// and progress, go to stderr; a failure, or an interrupt (SIGINT, SIGTERM or SIGHUP while it
// exports), exits with 1 and its text, writing nothing.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXDocumentReading.h"
#include "DocumentModel/IXDocumentTypes.h"
#include "DocumentModel/IXOptionSet.h"
#include "DocumentModel/IXOptionText.h"
#include "DocumentModel/IXWarning.h"
#include "HTMLExport/IXHTMLSiteWriter.h"
#include "HTMLExport/IXHTMLTemplateLibrary.h"
#include "HTMLExport/IXHTMLTemplateOptionText.h"
#include "HTMLExport/IXHTMLTemplateOptions.h"
#include "HTMLExport/IXSiteExport.h"
#include "MapLayout/IXDocumentOnlyController.h"
#include "MapLayout/IXExporters.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXMapPreview.h"
#include "MapLayout/IXStartupServices.h"
#include "MediaCatalog/IXMCStorage.h"
#include "Office/IXExportFileWriter.h"
#include "Office/IXOfficeExporters.h"
#include "Office/IXPPTDocumentImporter.h"
#include "Office/IXWordBinaryDocumentImporter.h"
#include "Office/IXWordDocumentImporter.h"
#include "Platform/Core/PLError.h"
#include "Platform/System/PLOutput.h"
#include "WindowsProject/Import/IXWINDocumentImporter.h"
#include "WindowsProject/PackAndGo/IXWindowsProjectExporters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <signal.h>

namespace {

const std::vector<IXAnyOptionKey> NoKeys;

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

// Every warning of the document and its branches not printed yet, walked without recursion.
void printWarnings(IXDocumentNode& document, std::set<std::shared_ptr<IXWarning>>& printed)
{
    std::vector<IXNode*> pending {&document};
    while (!pending.empty()) {
        IXNode* node = pending.back();
        pending.pop_back();
        for (const auto& warning : node->warnings())
            if (printed.insert(warning).second)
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

// Set by an interrupt: the export stops at its next step and leaves nothing (a site removes
// its folder).
std::atomic<bool> g_interrupted {false};

void interrupt(int)
{
    g_interrupted = true;
}

// While an export runs, the signals that end a program from outside (Ctrl+C, a kill, a closed
// terminal) interrupt it instead; one the caller ignores (nohup) stays ignored.
class InterruptSignals {
public:
    InterruptSignals()
    {
        for (std::size_t i = 0; i < std::size(Signals); ++i) {
            struct sigaction current { };
            m_caught[i] = ::sigaction(Signals[i], nullptr, &current) == 0 && current.sa_handler != SIG_IGN;
            if (m_caught[i]) std::signal(Signals[i], interrupt);
        }
    }
    ~InterruptSignals()
    {
        for (std::size_t i = 0; i < std::size(Signals); ++i)
            if (m_caught[i]) std::signal(Signals[i], SIG_DFL);
    }
    InterruptSignals(const InterruptSignals&) = delete;
    InterruptSignals& operator=(const InterruptSignals&) = delete;

private:
    static constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};
    bool m_caught[std::size(Signals)] = {};
};

struct Options {
    QString in, out;
    QString type;
    QString templateName;
    std::optional<int> root;
    QMap<QString, QString> settings;
    // The settings' values in their keys' types (checked before the map is read).
    QVariantMap values;
    bool help = false;
};

const char* const Usage = "usage: MapConvert [--type NAME] [--root N] [--set Key=Value]... IN OUT\n"
                          "       MapConvert IN OUT-FOLDER --type html [--template N|NAME] [--root N]\n"
                          "       MapConvert --help";

// What --help prints: the formats the exporters installed write, with their options and
// defaults, and the shipped templates of the site.
QString helpText()
{
    QString text = QString::fromLatin1(Usage) + QStringLiteral("\n\n");
    text
        += QStringLiteral("Converts IN, any file the editor opens, into OUT in the format OUT's extension names, or\n"
                          "--type NAME names (one of the extensions below, or html for a site). --root N exports root\n"
                          "branch N (from 1, the first by default); --set Key=Value changes an option of the format\n"
                          "over the map's stored option set (its defaults when none is stored). Pictures of the map\n"
                          "show the layout the map was saved in (its stored view), the mind map where none is stored\n"
                          "or it was the outline or the print layout. Warnings go to stderr; a failure exits with 1,\n"
                          "its reason and no output.\n\nFormats:\n");
    text += QStringLiteral("  ixd: the map's own package (no options)\n");
    for (const IXExporter* exporter : IXExporters::all()) {
        // The site's line, with its templates, comes last.
        if (exporter->writesFolder) continue;
        QStringList extensions = exporter->extensions;
        if (extensions.contains(QLatin1String("tiff"))) extensions << QStringLiteral("tif");
        if (extensions.contains(QLatin1String("jpg"))) extensions << QStringLiteral("jpeg");
        text += QStringLiteral("  %1: %2").arg(extensions.join(QStringLiteral(", ")), exporter->name);
        const QVariantMap defaults = exporter->optionSet.defaults ? exporter->optionSet.defaults() : QVariantMap();
        const auto& keys = exporter->optionSet.keys ? exporter->optionSet.keys() : NoKeys;
        text += keys.empty() ? QStringLiteral(" (no options)\n") : QStringLiteral(", options:\n");
        // Each key with its default (none where the set leaves it out) and what it takes.
        for (const IXAnyOptionKey& key : keys) {
            const QString name = IXOptionSet::nameOf(key);
            const QString value
                = defaults.contains(name) ? QLatin1Char('=') + defaults.value(name).toString() : QString();
            text += QStringLiteral("      %1%2 (%3)\n").arg(name, value, IXOptionText::takes(key));
        }
    }
    text += QStringLiteral("  html: an HTML site in the folder OUT (absent or empty), --template N or NAME (the map's\n"
                           "      stored template by default, else the first):\n");
    const auto templates = IXHTMLTemplateLibrary::predefinedTemplates();
    for (qsizetype i = 0; i < templates.size(); ++i)
        text += QStringLiteral("      %1 %2 (%3)\n").arg(i + 1).arg(templates[i].name, templates[i].readableName);
    text += QStringLiteral("      options, over the template's own values:\n");
    for (const QString& key : IXHTMLTemplateOptions::keys())
        if (const QString takes = IXHTMLTemplateOptionText::takes(key); !takes.isEmpty())
            text += QStringLiteral("      %1 (%2)\n").arg(key, takes);
    return text;
}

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
        } else if (argument == QLatin1String("--help")) {
            options.help = true;
            return options;
        } else if (argument == QLatin1String("--type") && i + 1 < arguments.size()) {
            options.type = arguments[++i].toLower();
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
        *problem = QString::fromLatin1(Usage);
        return std::nullopt;
    }
    if (!options.templateName.isEmpty() && options.type != QLatin1String("html")) {
        *problem = QStringLiteral("--template goes with --type html");
        return std::nullopt;
    }
    options.in = files[0];
    options.out = files[1];
    return options;
}

QString refusal(const QString& key, const QString& takes, const QString& text)
{
    return QStringLiteral("%1 takes %2, not \u201c%3\u201d").arg(key, takes, text);
}

// The --set values of an export in their keys' types; nothing, with the reason, for a key the
// set has not, a value its key does not take, or one that writes another format than the
// extension asked for (a PDF into a ".png").
std::optional<QVariantMap> exportValues(const IXExporter& exporter, const QString& extension,
                                        const QMap<QString, QString>& settings, QString* problem)
{
    const auto& keys = exporter.optionSet.keys ? exporter.optionSet.keys() : NoKeys;
    QVariantMap values;
    for (auto setting = settings.constBegin(); setting != settings.constEnd(); ++setting) {
        const auto key = std::find_if(keys.begin(), keys.end(), [&](const IXAnyOptionKey& any) {
            return IXOptionSet::nameOf(any) == setting.key();
        });
        if (key == keys.end()) {
            *problem = QStringLiteral("the %1 export has no option %2").arg(exporter.name, setting.key());
            return std::nullopt;
        }
        const std::optional<QVariant> value = IXOptionText::value(*key, setting.value());
        if (!value) {
            *problem = refusal(setting.key(), IXOptionText::takes(*key), setting.value());
            return std::nullopt;
        }
        if (exporter.extensionForOptions && exporter.optionsForExtension) {
            QVariantMap probe = exporter.optionsForExtension({}, extension);
            probe.insert(setting.key(), *value);
            const QString written = exporter.extensionForOptions(probe);
            if (written != extension) {
                *problem = QStringLiteral("%1=%2 writes \u201c.%3\u201d files, not \u201c.%4\u201d")
                               .arg(setting.key(), setting.value(), written, extension);
                return std::nullopt;
            }
        }
        values.insert(setting.key(), *value);
    }
    return values;
}

// The --set values of the site: the template's options in the form they are set in.
std::optional<QVariantMap> templateValues(const QMap<QString, QString>& settings, QString* problem)
{
    QVariantMap values;
    for (auto setting = settings.constBegin(); setting != settings.constEnd(); ++setting) {
        const QString takes = IXHTMLTemplateOptionText::takes(setting.key());
        if (takes.isEmpty()) {
            *problem = QStringLiteral("the site export has no option %1").arg(setting.key());
            return std::nullopt;
        }
        const std::optional<QVariant> value = IXHTMLTemplateOptionText::value(setting.key(), setting.value());
        if (!value) {
            *problem = refusal(setting.key(), takes, setting.value());
            return std::nullopt;
        }
        values.insert(setting.key(), *value);
    }
    return values;
}

// The exporter that writes a folder (the site) for --type NAME.
const IXExporter* folderExporter(const QString& type)
{
    for (const IXExporter* exporter : IXExporters::all())
        if (exporter->writesFolder && exporter->extensions.contains(type, Qt::CaseInsensitive)) return exporter;
    return nullptr;
}

// The exporter's run over the document's stored options (the defaults give the keys --set may
// change and their types; a site's template name replaces the stored one), with the map
// picture and the progress on stderr; the file is replaced only once the new one is whole.
bool writeExport(const IXExporter& exporter, const QString& extension, IXDocumentNode& document,
                 const std::shared_ptr<IXBranchNode>& root, const Options& arguments, QString* problem)
{
    const QString& out = arguments.out;
    QVariantMap options = exporter.runOptions(document);
    if (!arguments.templateName.isEmpty()) {
        // By the template's own name, so that a user's template named like a number is not taken.
        PLError error;
        const auto record = IXHTMLTemplateLibrary::find(arguments.templateName, &error);
        if (!record) {
            *problem = errorText(error);
            return false;
        }
        IXOptionSet(options).setValue(IXSiteExport::TemplateFilePathKey, record->name);
    }
    // Where the option set chooses among the exporter's extensions (RTF or RTFD, the picture
    // formats), the options that give the one asked for.
    if (exporter.optionsForExtension) options = exporter.optionsForExtension(options, extension);
    if (exporter.writesFolder) {
        // The site's template replays the document's customisation.
        QVariantMap& customized = document.packageParts().optionsForName(IXSiteExport::CustomizeOptionSet);
        for (auto value = arguments.values.constBegin(); value != arguments.values.constEnd(); ++value)
            customized.insert(value.key(), value.value());
    } else {
        for (auto value = arguments.values.constBegin(); value != arguments.values.constEnd(); ++value)
            options.insert(value.key(), value.value());
    }
    // The map as its window showed it when it was saved.
    const IXMapPreview preview(std::static_pointer_cast<IXDocumentNode>(document.shared_from_this()),
                               IXMapPreview::storedLayout(document));
    IXExporter::Request request;
    request.document = &document;
    request.root = root;
    request.options = options;
    request.mapPicture = &preview;
    // The project writer lays the map out anew from a context of its own.
    IXDocumentOnlyController controller(std::static_pointer_cast<IXDocumentNode>(document.shared_from_this()));
    IXLayoutContext context(&controller, nullptr);
    request.layoutContext = &context;
    // A folder export writes the folder its chosen path names without the extension: OUT.
    request.path = exporter.writesFolder
        ? QDir::cleanPath(QFileInfo(out).absoluteFilePath()) + QLatin1Char('.') + exporter.extension(options)
        : out;
    request.progress = [](const QString& label, double fraction) {
        std::fprintf(stderr, "MapConvert: %3d%% %s\n", int(fraction * 100), qPrintable(label));
        return !g_interrupted;
    };
    // The RTF exporter reads its set from the document, as the panel stores it there.
    exporter.storeOptions(document, options);
    IXExportOutput output;
    PLError error;
    bool made = false;
    bool swapped = false;
    QString failure;
    {
        const InterruptSignals interrupts;
        made = exporter.write(request, &output, &error);
        context.invalidate();
        swapped = made && output.builtFolder && output.builtFolder->swapIn(request.progress, &failure);
    }
    if (!made) {
        *problem = errorText(error);
        return false;
    }
    if (output.builtFolder) {
        *problem = failure;
        return swapped;
    }
    if (output.writtenInPlace) return true;
    if (output.folder) {
        if (IXExportFileWriter::writeFolder(out, *output.folder, &error)) return true;
        *problem = errorText(error);
        return false;
    }
    const bool written
        = output.bytes ? PLOutput::write(out, *output.bytes, &error) : output.file && output.file->commit(&error);
    if (written) return true;
    *problem = PLOutput::systemText(error);
    return false;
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
    IXWindowsProjectExporters::install();
    IXSiteExport::installExporter();

    QString problem;
    const std::optional<Options> options = parse(application.arguments(), &problem);
    if (!options) return fail(problem);
    if (options->help) {
        std::fputs(qPrintable(helpText()), stdout);
        return 0;
    }

    const auto inType = IXDocumentTypes::typeForPath(options->in);
    if (!inType) return fail(options->in + QStringLiteral(": not a type the editor opens"));
    const bool site = options->type == QLatin1String("html");
    // A template that is not there is refused before the folder is looked at.
    PLError templateError;
    if (site
        && !IXHTMLTemplateLibrary::find(options->templateName.isEmpty() ? QStringLiteral("1") : options->templateName,
                                        &templateError))
        return fail(errorText(templateError));
    if (site && !IXHTMLSiteWriter::isAbsentOrEmptyFolder(options->out))
        return fail(options->out + QStringLiteral(": not an empty folder"));
    // The format: --type, else OUT's extension (the other spellings of two picture types too).
    QString outSuffix = options->type.isEmpty() ? QFileInfo(options->out).suffix().toLower() : options->type;
    if (outSuffix == QLatin1String("tif")) outSuffix = QStringLiteral("tiff");
    if (outSuffix == QLatin1String("jpeg")) outSuffix = QStringLiteral("jpg");
    const IXExporter* exporter = site ? folderExporter(outSuffix) : IXExporters::forExtension(outSuffix);
    if (outSuffix != QLatin1String("ixd") && !exporter)
        return fail(options->out + QStringLiteral(": no writer for \u201c.%1\u201d files").arg(outSuffix));
    // The native package is written whole: it has no export options.
    if (outSuffix == QLatin1String("ixd") && (options->root || !options->settings.isEmpty()))
        return fail(QStringLiteral("the \u201c.ixd\u201d writer takes no --root or --set options"));
    // Every value is checked before the map is read.
    std::optional<QVariantMap> values = QVariantMap();
    if (exporter)
        values = site ? templateValues(options->settings, &problem)
                      : exportValues(*exporter, outSuffix, options->settings, &problem);
    if (!values) return fail(problem);

    QFile file(options->in);
    if (!file.open(QIODevice::ReadOnly)) return fail(options->in + QStringLiteral(": ") + file.errorString());
    PLError error;
    const std::shared_ptr<IXDocumentNode> document = IXDocumentReading::documentNodeFromData(
        file.readAll(), inType->name, QFileInfo(options->in).absoluteFilePath(), &error);
    if (!document) return fail(options->in + QStringLiteral(": ") + errorText(error));
    // As the editor opens it: named after its file (what the exports call it).
    document->setWorkingPath(QFileInfo(options->in).absoluteFilePath());
    document->validateContent();
    // Each warning printed once: those of the read now, those of the export after it.
    std::set<std::shared_ptr<IXWarning>> printed;
    printWarnings(*document, printed);

    std::optional<QByteArray> bytes;
    if (exporter) {
        const auto& roots = document->rootBranches();
        const int index = options->root.value_or(1) - 1;
        const auto root = index < roots.size() ? std::dynamic_pointer_cast<IXBranchNode>(roots[index]) : nullptr;
        if (!root) return fail(QStringLiteral("the map has no root branch %1").arg(index + 1));
        Options arguments = *options;
        arguments.values = *values;
        const bool written = writeExport(*exporter, outSuffix, *document, root, arguments, &problem);
        printWarnings(*document, printed);
        if (!written) return fail(options->out + QStringLiteral(": ") + problem);
        return 0;
    }
    // With the pictures of the map that a save from the editor stores.
    IXMapPreview(document, IXMapPreview::storedLayout(*document)).storePreviewParts();
    bytes = document->zipData(&error);
    if (!bytes) return fail(options->out + QStringLiteral(": ") + errorText(error));
    PLError written;
    if (!PLOutput::write(options->out, *bytes, &written))
        return fail(options->out + QStringLiteral(": ") + PLOutput::systemText(written));
    return 0;
}
