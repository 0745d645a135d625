/*
 * Resolves an export's file extension and moves its options between the document's package parts
 * and a run. Reading goes through storedOptions, which completes the set inside the document
 * before runOptions copies it, so even a read can change the document.
 */
#include "MapLayout/IXExporter.h"

#include "DocumentModel/IXDocumentNode.h"

QString IXExporter::extension(const QVariantMap& options) const
{
    if (extensionForOptions) return extensionForOptions(options);
    return extensions.value(0);
}

QVariantMap& IXExporter::storedOptions(IXDocumentNode& document) const
{
    // An export without a set never adds an empty one to the document.
    if (optionSet.name.isEmpty()) {
        // One scratch map serves every export without a set; clearing it on each call drops what
        // an earlier caller wrote through the reference.
        static QVariantMap none;
        none.clear();
        return none;
    }
    QVariantMap& set = document.packageParts().optionsForName(optionSet.name);
    // A fill function takes precedence and runs on every call, while defaults go only into an
    // empty set.
    if (optionSet.fill)
        optionSet.fill(set);
    else if (set.isEmpty() && optionSet.defaults)
        set = optionSet.defaults();
    return set;
}

QVariantMap IXExporter::runOptions(IXDocumentNode& document) const
{
    const QVariantMap& set = storedOptions(document);
    return optionSet.read ? optionSet.read(set) : set;
}

void IXExporter::fillStoredOptions(IXDocumentNode& document) const
{
    if (!optionSet.name.isEmpty()) storedOptions(document);
}

void IXExporter::storeOptions(IXDocumentNode& document, const QVariantMap& options) const
{
    if (!optionSet.name.isEmpty()) document.packageParts().optionsForName(optionSet.name) = options;
}
