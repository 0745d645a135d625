#pragma once

#include "HTMLExport/IXPageDefinitionGenerator.h"

#include "Platform/Core/PLError.h"

#include <QList>
#include <QVariantMap>

#include <memory>
#include <optional>

// The shipped page templates: the catalogue "TG" (categories of template records, "User
// Templates" last) and the files of each template in "TGTemplates" under its category path:
// N.tdf (the template) and N.opt (its customisation, replayed on loading). Files are
// untrusted: a template file beyond MaximumFileSize or that does not load is refused with the
// reason. The export dialog adds the user's own templates.
class IXHTMLTemplateLibrary {
public:
    static constexpr const char* UserTemplatesCategory = "User Templates";
    static constexpr qint64 MaximumFileSize = qint64(16) << 20;

    struct Record {
        QString name;
        QString readableName;
        QString category;
        QString folder;
    };
    // A template loaded with its own object manager.
    struct Loaded {
        std::unique_ptr<IXPersistentObjectManager> pom;
        std::shared_ptr<IXPageDefinitionGenerator> generator;
        QVariantMap customization;
    };

    // The catalogue's templates in its order; empty with the reason when it cannot be read.
    static QList<Record> predefinedTemplates(PLError* error = nullptr);
    // A record by its number (from 1) or its name.
    static std::optional<Record> find(const QString& numberOrName, PLError* error = nullptr);
    static std::optional<Loaded> load(const Record& record, PLError* error = nullptr);
};
